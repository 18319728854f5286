// The picture behind the tiles: an area's own backdrop, or 8 x 8 tiles laid from the
// zone's pieces, with endless pipes over it in the sewers.
#include "Library.h"
#include "engine/MapTileConverter.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"

namespace {

using M = MapTileConverter;
// A piece covers two by two tiles, so a picture of 8 x 8 tiles takes 4 x 4 pieces.
constexpr int PIECE = 32;
constexpr int TILE = 16;
constexpr int PIPES = 3;
constexpr int DIRECTIONS[4] = {Collider::UP, Collider::RIGHT, Collider::DOWN, Collider::LEFT};

bool sideways(int dir) {
    return dir == Collider::LEFT || dir == Collider::RIGHT;
}

// The side of the next cell a pipe moving in dir comes in by.
int entrySide(int dir) {
    switch (dir) {
    case Collider::UP:
        return Collider::DOWN;
    case Collider::DOWN:
        return Collider::UP;
    case Collider::RIGHT:
        return Collider::LEFT;
    default:
        return Collider::RIGHT;
    }
}

// The renderer's lists serve once its first zone has pieces. Otherwise the lists are built from
// the shared assets on the first such call and kept, since a static is initialised once.
const Renderer::PieceLists& pieceLists() {
    if (Map::renderer && !Map::renderer->zoneBackgroundBitmaps[0].empty())
        return Map::renderer->zoneBackgroundBitmaps;
    static const Renderer::PieceLists shared =
        Renderer::zoneBackgroundPieces(*Library::sharedAssets());
    return shared;
}

} // namespace

void Map::createBackground() {
    if (type == AREA) {
        background = Library::sharedAssets()->newBitmapData(level == OVERWORLD ? "OverworldB"
                                                                               : "UnderworldB");
    } else {
        background = std::make_shared<BitmapData>(TILE * BACKGROUND_WIDTH, TILE * BACKGROUND_HEIGHT,
                                                  true, 0);
        const auto& pieces = pieceLists()[static_cast<size_t>(zone)];
        for (int row = 0; row < TILE * BACKGROUND_HEIGHT / PIECE; ++row) {
            for (int col = 0; col < TILE * BACKGROUND_WIDTH / PIECE; ++col) {
                // The draw comes before the empty check, so the generator is called once for each
                // place even when the zone has no pieces.
                const int at = random.rangeInt(static_cast<double>(pieces.size()));
                if (pieces.empty()) continue;
                const BitmapData& piece = *pieces[static_cast<size_t>(at)];
                background->copyPixels(piece, Rectangle(0, 0, piece.width(), piece.height()),
                                       Point(PIECE * col, PIECE * row));
            }
        }
        if (zone == SEWERS) createPipes(*background);
    }
    if (renderer) renderer->backgroundBitmapData = background;
}

// Walks one pipe in from a random edge, wrapping at the borders, until it meets a taken cell, its
// own trail included. Each step before that fills an empty cell, so the walk must end. A cell
// holds its open sides as bits, and 0 means no pipe.
void Map::layPipe() {
    int dir = DIRECTIONS[random.rangeInt(4)];
    int turns = static_cast<int>(random.range(4) + 2);
    int x = 0, y = 0;
    if (dir == Collider::UP || dir == Collider::DOWN) {
        x = static_cast<int>(random.range(BACKGROUND_WIDTH));
        y = dir == Collider::UP ? BACKGROUND_HEIGHT - 1 : 0;
    } else {
        y = static_cast<int>(random.range(BACKGROUND_HEIGHT));
        x = dir == Collider::RIGHT ? 0 : BACKGROUND_WIDTH - 1;
    }
    for (;;) {
        int& cell = pipeMap[static_cast<size_t>(y)][static_cast<size_t>(x)];
        // The taken cell opens on the side the pipe arrives by: moving RIGHT adds LEFT. If the
        // start cell itself is taken, that opening lies on the picture's edge and joinPipeEdges
        // carries it on.
        if (cell != 0) {
            cell |= entrySide(dir);
            return;
        }
        cell = sideways(dir) ? (Collider::LEFT | Collider::RIGHT) : (Collider::UP | Collider::DOWN);
        // With turns at 2 the pipe runs straight through two cells and bends in the third, then
        // the count is drawn anew.
        if (turns-- <= 0) {
            turns = static_cast<int>(random.range(4) + 2);
            const int turned = sideways(dir)
                                   ? (random.coinFlip() ? Collider::UP : Collider::DOWN)
                                   : (random.coinFlip() ? Collider::RIGHT : Collider::LEFT);
            // The side ahead is closed and the new one opened: moving RIGHT and turning UP leaves
            // LEFT and UP.
            cell = (cell & ~dir) | turned;
            dir = turned;
        }
        // The width is added first because % keeps a negative sign: a step left from column 0
        // gives the last column.
        x = (x + (dir == Collider::RIGHT) - (dir == Collider::LEFT) + BACKGROUND_WIDTH) %
            BACKGROUND_WIDTH;
        y = (y + (dir == Collider::DOWN) - (dir == Collider::UP) + BACKGROUND_HEIGHT) %
            BACKGROUND_HEIGHT;
    }
}

// A pipe leaving the picture by one edge is carried on from the opposite edge until it
// meets a pipe, so the repeated picture never shows a cut.
void Map::joinPipeEdges() {
    constexpr int W = BACKGROUND_WIDTH, H = BACKGROUND_HEIGHT;
    auto at = [&](int x, int y) -> int& {
        return pipeMap[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    // Walks from (x, y) by (dx, dy): empty cells get the straight piece, the first
    // taken cell the end that faces the walk.
    auto carry = [&](int x, int y, int dx, int dy, int straight, int end) {
        // In an otherwise empty line the walk comes round to the cell whose opening started it, so
        // it joins a pipe there at the latest.
        for (; x >= 0 && x < W && y >= 0 && y < H; x += dx, y += dy) {
            if (at(x, y) == 0) {
                at(x, y) = straight;
                continue;
            }
            at(x, y) |= end;
            return;
        }
    };
    const int across = Collider::LEFT | Collider::RIGHT, upright = Collider::UP | Collider::DOWN;
    for (int y = 0; y < H; ++y) {
        if (at(0, y) & Collider::LEFT) carry(W - 1, y, -1, 0, across, Collider::RIGHT);
        if (at(W - 1, y) & Collider::RIGHT) carry(0, y, 1, 0, across, Collider::LEFT);
    }
    // This pass cannot undo the one over the rows: it fills empty cells with upright pieces and
    // adds only UP or DOWN, so no new opening appears on the left or right edge.
    for (int x = 0; x < W; ++x) {
        if (at(x, 0) & Collider::UP) carry(x, H - 1, 0, -1, upright, Collider::DOWN);
        if (at(x, H - 1) & Collider::DOWN) carry(x, 0, 0, 1, upright, Collider::UP);
    }
}

void Map::createPipes(BitmapData& backdrop) {
    pipeMap = {};
    for (int i = 0; i < PIPES; ++i)
        layPipe();
    joinPipeEdges();
    // The tile for a set of sides is picked with Content's generator, passed in here, and not
    // through the map's random.
    Rng& general = Content::generalRng();
    for (int y = 0; y < BACKGROUND_HEIGHT; ++y) {
        for (int x = 0; x < BACKGROUND_WIDTH; ++x) {
            const int dirs = pipeMap[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (dirs == 0) continue;
            const int id = M::getPipeTileIndex(dirs, general);
            if (id <= 0 || static_cast<size_t>(id) >= M::ID_TO_GRAPHIC.size()) continue;
            const M::Graphic& g = M::ID_TO_GRAPHIC[static_cast<size_t>(id)];
            if (!g.bitmap) continue;
            backdrop.copyPixels(*g.bitmap, Rectangle(0, 0, g.bitmap->width(), g.bitmap->height()),
                                Point(TILE * x + g.offsetX, TILE * y + g.offsetY), true);
        }
    }
}
