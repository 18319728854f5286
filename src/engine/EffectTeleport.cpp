/*
 * Moves a character to a given tile, or to one found by search when none is given, and brings its
 * tile position, collider and brain along. The search draws random tiles, relaxing its distance
 * rule as draws fail, then walks the map in order, and at last settles for the starting tile.
 * Landing holds the tests that both stages share, so a drawn tile and a scanned one differ only in
 * the distance and window rules applied to them.
 */
#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"

// Teleports: the move itself with its sparks and sounds, and the search for a landing tile.

namespace {
constexpr int SPARKS = 40;
constexpr int DRAWS_PER_LOOSENING = 100;

Rectangle bodyOf(const Collider& c) {
    return Rectangle(c.x, c.y, c.width, c.height);
}

void sparks(const Character& t, double vx, double vy) {
    if (Effect::renderer && t.collider)
        Effect::renderer->createSparkRect(bodyOf(*t.collider), SPARKS, vx, vy);
}

// The tests a landing tile must pass; minDist <= 0 passes any distance.
struct Landing {
    int startX, startY;
    // Both references borrow the caller's arguments, so a Landing must not outlive the call that
    // builds it.
    const std::vector<std::vector<int32_t>>& map;
    const Rectangle& mapRect;
    bool fragmentationCheck;

    bool inEntranceRegion(int x, int y) const {
        const auto& frag = Surface::fragmentationMap;
        return frag && frag->getPixel32(x, y) == Surface::entranceCol;
    }
    // Indexes map without a bounds check, so callers pass only tiles known to lie on it.
    bool passes(int x, int y, int minDist, bool windowTest) const {
        if (fragmentationCheck && !inEntranceRegion(x, y)) return false;
        // Near means near on both axes: with minDist 5, an offset of (4, 4) is refused but (5, 0)
        // passes.
        if (std::abs(x - startX) < minDist && std::abs(y - startY) < minDist) return false;
        if (map[size_t(y)][size_t(x)] & Collider::WALL) return false;
        return !windowTest || mapRect.contains((x + 0.5) * Tile::SCALE, (y + 0.5) * Tile::SCALE);
    }
    std::optional<Pixel> scan(bool windowTest) const {
        for (size_t y = 0; y < map.size(); ++y)
            for (size_t x = 0; x < map[y].size(); ++x)
                if (passes(int(x), int(y), 0, windowTest)) return Pixel(int(x), int(y));
        return std::nullopt;
    }
};
} // namespace

void Effect::teleportCharacter(Character& target, std::optional<Pixel> dest, bool silent) {
    if (target.collider) target.collider->divorce();
    if (!dest) {
        if (!game || !game->world || !game->mapTileManager) return;
        auto* rogue = dynamic_cast<Player*>(&target);
        const bool check = rogue && !rogue->keyItem && Surface::fragmentationMap;
        dest = getTeleportTarget(target.mapX, target.mapY, game->world->map,
                                 *game->mapTileManager->mapRect, check);
    }
    double vx = dest->x - target.mapX, vy = dest->y - target.mapY;
    // The offset becomes a unit direction, so (3, 4) turns into (0.6, 0.8). A zero offset, as when
    // the search stays put, is left alone to avoid dividing by zero.
    const double length = std::sqrt(vx * vx + vy * vy);
    if (length > 0) vx /= length, vy /= length;
    // These sparks read the collider's rectangle, so they must come before it moves, and the
    // arrival sparks after.
    if (!silent) {
        sparks(target, vx, vy);
        if (game) game->createDistSound(target.mapX, target.mapY, "teleportFrom", TELEPORT_SOUNDS);
    }
    target.mapX = dest->x;
    target.mapY = dest->y;
    if (target.collider) {
        Collider& c = *target.collider;
        // Centres the body on the tile and stands it on the tile's bottom edge: if SCALE were 16,
        // a 10 by 12 body sent to (3, 2) would get x 51 and y 36.
        c.x = (dest->x + 0.5) * Tile::SCALE - c.width * 0.5;
        c.y = (dest->y + 1) * Tile::SCALE - c.height;
    }
    if (target.brain && !dynamic_cast<PlayerBrain*>(target.brain.get())) target.brain->clear();
    if (target.type == Character::PLAYER) {
        if (EffectReach::blackOut) EffectReach::blackOut();
        if (EffectReach::snapCamera) EffectReach::snapCamera();
    }
    if (!silent) {
        sparks(target, -vx, -vy);
        if (game) game->createDistSound(dest->x, dest->y, "teleportTo", TELEPORT_SOUNDS);
    }
}

Pixel Effect::getTeleportTarget(int startX, int startY,
                                const std::vector<std::vector<int32_t>>& map,
                                const Rectangle& mapRect, bool fragmentationCheck) {
    const Landing landing{startX, startY, map, mapRect, fragmentationCheck};
    const int height = int(map.size());
    const int width = height ? int(map[0].size()) : 0;
    if (width == 0) return Pixel(startX, startY);
    // Draws are bounded by the first row's width, so the drawn row's own length has to be checked
    // before it is indexed.
    auto onMap = [&](int x, int y) {
        return y >= 0 && y < height && x >= 0 && x < int(map[size_t(y)].size());
    };
    int x = startX, y = startY;
    int minDist = MIN_TELEPORT_DIST;
    int countdown = DRAWS_PER_LOOSENING;
    for (int draws = 0; draws < TELEPORT_DRAW_LIMIT; ++draws) {
        if (onMap(x, y) && landing.passes(x, y, minDist, true)) return Pixel(x, y);
        x = game->random.rangeInt(width);
        y = game->random.rangeInt(height);
        if (countdown-- == 0) {
            countdown = DRAWS_PER_LOOSENING;
            --minDist;
        }
    }
    // The window rule is the first to be given up; walls and the entrance region still bind in the
    // second scan.
    if (auto found = landing.scan(true)) return *found;
    if (auto found = landing.scan(false)) return *found;
    if (Game::trace)
        Game::trace("no teleport target passes; staying at " + Pixel(startX, startY).toString());
    return Pixel(startX, startY);
}
