// Where a teleport lands: random draws first, then, when they keep failing, the map in order.
#include <cstdlib>

#include "Game.h"
#include "engine/Effect.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Rectangle.h"

namespace {

// Draws past this many, the search stops guessing: by then the distance has loosened to 0.
constexpr int MAX_DRAWS = 2000;
constexpr int DRAWS_PER_LOOSENING = 100;

// Borrows one search's arguments by reference, so it must stay inside the call that made it. All
// rules meet in fails, which both the random draws and the scan ask.
struct Search {
    int startX, startY;
    const std::vector<std::vector<int32_t>>& map;
    const Rectangle& mapRect;
    bool fragmentationCheck;

    int rows() const { return int(map.size()); }
    int cols() const { return map.empty() ? 0 : int(map[0].size()); }

    // Off the map counts as wall, so a column drawn from the first row's width is refused when its
    // own row is shorter.
    bool walled(int x, int y) const {
        if (y < 0 || y >= rows() || x < 0 || x >= int(map[size_t(y)].size())) return true;
        return (map[size_t(y)][size_t(x)] & Collider::WALL) != 0;
    }
    bool outsideEntranceRegion(int x, int y) const {
        if (!fragmentationCheck || !Surface::fragmentationMap) return false;
        return Surface::fragmentationMap->getPixel32(x, y) != Surface::entranceCol;
    }
    bool outsideWindow(int x, int y) const {
        return !mapRect.contains((x + 0.5) * Tile::SCALE, (y + 0.5) * Tile::SCALE);
    }
    bool tooClose(int x, int y, int minDist) const {
        return std::abs(x - startX) < minDist && std::abs(y - startY) < minDist;
    }
    bool fails(int x, int y, int minDist, bool windowTest = true) const {
        return outsideEntranceRegion(x, y) || tooClose(x, y, minDist) || walled(x, y) ||
               (windowTest && outsideWindow(x, y));
    }
    // The first passing tile in reading order, or false.
    bool scan(bool windowTest, Pixel& out) const {
        for (int y = 0; y < rows(); ++y)
            for (int x = 0; x < int(map[size_t(y)].size()); ++x)
                if (!fails(x, y, 0, windowTest)) {
                    // Written only on success, so the caller's candidate is untouched after a
                    // failed scan.
                    out = Pixel(x, y);
                    return true;
                }
        return false;
    }
};

} // namespace

Pixel Effect::getTeleportTarget(int startX, int startY,
                                const std::vector<std::vector<int32_t>>& map,
                                const Rectangle& mapRect, bool fragmentationCheck) {
    const Search s{startX, startY, map, mapRect, fragmentationCheck};
    Pixel candidate(startX, startY);
    int minDist = MIN_TELEPORT_DIST, counter = DRAWS_PER_LOOSENING;
    // The start tile is tested first, but it is too close to itself while minDist is above 0, so
    // the loop then goes on to draw.
    for (int draws = 0; s.fails(candidate.x, candidate.y, minDist); ++draws) {
        // An empty map or a missing game skips the draws, which need both a size and a generator.
        // On an empty map the scans find nothing either, and the start tile is returned.
        if (draws >= MAX_DRAWS || !game || s.rows() == 0 || s.cols() == 0) {
            if (s.scan(true, candidate) || s.scan(false, candidate)) return candidate;
            if (Game::trace)
                Game::trace("no tile to teleport to from " + Pixel(startX, startY).toString() +
                            "; staying there");
            return Pixel(startX, startY);
        }
        candidate = Pixel(game->random.rangeInt(s.cols()), game->random.rangeInt(s.rows()));
        // The counter is read before it is lowered, so a count of 100 lasts 101 draws: the 101st
        // sees 0, refills it and takes one off minDist.
        if (counter-- <= 0) {
            counter = DRAWS_PER_LOOSENING;
            --minDist;
        }
    }
    return candidate;
}
