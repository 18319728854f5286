// The dressing of a dungeon level: altars on open floor, torches in the dungeons' rooms
// and the decor of the background layer.
#include "Game.h"
#include "Library.h"
#include "engine/Altar.h"
#include "engine/MapTileConverter.h"
#include "engine/Torch.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/Room.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/DisplayObject.h"

namespace {

using M = MapTileConverter;

// A fresh clip of a library class, from the game's library or, without a game, from the
// shared assets.
std::shared_ptr<DisplayObject> newClip(const std::string& name, int x, int y) {
    std::shared_ptr<DisplayObject> clip = Map::game && Map::game->library
                                              ? Map::game->library->newClip(name)
                                              : Library::sharedAssets()->newClipOrPlaceholder(name);
    if (clip) {
        clip->x = x * Tile::SCALE;
        clip->y = y * Tile::SCALE;
    }
    return clip;
}

} // namespace

// Floor cells inside the level's rows with floor on both sides, each side still a free
// surface, and rock or ledges under all three: where an altar or a writing can stand.
std::vector<std::shared_ptr<Surface>> Map::floorCandidates() const {
    std::vector<std::shared_ptr<Surface>> out;
    auto solidBelow = [&](int x, int y) {
        const uint32_t p = pixelAt(x, y + 1);
        return p == MapBitmap::WALL || p == MapBitmap::LEDGE;
    };
    auto hasSurface = [&](int x, int y) {
        return x >= 0 && x < width && Surface::map[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    for (const auto& s : Surface::surfaces) {
        const int i = s->x + s->y * width, x = s->x, y = s->y;
        if (!onWallFloor(*s) || i <= width + 1 || i >= (height - 1) * width - 1) continue;
        if (!solidBelow(x - 1, y) || !solidBelow(x, y) || !solidBelow(x + 1, y)) continue;
        if (pixelAt(x - 1, y) != MapBitmap::EMPTY || pixelAt(x, y) != MapBitmap::EMPTY ||
            pixelAt(x + 1, y) != MapBitmap::EMPTY)
            continue;
        if (hasSurface(x - 1, y) && hasSurface(x + 1, y)) out.push_back(s);
    }
    return out;
}

// A candidate that fails its last tests still uses up an altar.
void Map::createAltars() {
    const Plan run = currentPlan();
    int altars = run.getAltars ? run.getAltars(level, type) : 0;
    if (altars <= 0) return;
    std::vector<std::shared_ptr<Surface>> candidates = floorCandidates();
    while (altars > 0 && !candidates.empty()) {
        const size_t at =
            static_cast<size_t>(random.rangeInt(static_cast<double>(candidates.size())));
        const std::shared_ptr<Surface> s = candidates[at];
        candidates.erase(candidates.begin() + static_cast<long>(at));
        --altars;
        const int x = s->x, y = s->y;
        if (pixelAt(x - 1, y) != MapBitmap::EMPTY || pixelAt(x, y) != MapBitmap::EMPTY ||
            pixelAt(x + 1, y) != MapBitmap::EMPTY || !entityEmpty(x - 1, y) ||
            !entityEmpty(x + 1, y))
            continue;
        auto altar = std::make_shared<Altar>(newClip("AltarMC", x, y), x, y);
        park(altar, x, y);
        Surface::removeSurface(x, y);
    }
}

// One drawn surface a room; a room whose surface is taken gets no torch and no retry.
void Map::createTorches() {
    for (const auto& room : bitmap->rooms) {
        if (room->surfaces.empty()) continue;
        const size_t at =
            static_cast<size_t>(random.rangeInt(static_cast<double>(room->surfaces.size())));
        const std::shared_ptr<Surface> s = room->surfaces[at];
        if (pixelAt(s->x, s->y) != MapBitmap::EMPTY || !entityEmpty(s->x, s->y)) continue;
        auto torch = std::make_shared<Torch>(newClip("TorchMC", s->x, s->y), s->x, s->y);
        park(torch, s->x, s->y);
        Surface::removeSurface(s->x, s->y);
    }
}

// A pillar stands from a ceiling down to rock, a chain hangs down to a ledge; under a
// ceiling with rock just below, a single pillar. Taken, the rule ends the cell's decor.
void Map::dungeonPillarOrChain(int x, int y) {
    TileGrid& back = layers[BACKGROUND];
    const uint32_t below = pixelAt(x, y + 1);
    if (below == MapBitmap::WALL) {
        if (random.value() < 0.4)
            back[y][x] = random.coinFlip() ? M::PILLAR_SINGLE1 : M::PILLAR_SINGLE2;
        return;
    }
    if (below != MapBitmap::EMPTY) return;
    int bottom = y + 1;
    while (pixelAt(x, bottom + 1) == MapBitmap::EMPTY)
        ++bottom;
    const uint32_t end = pixelAt(x, bottom + 1);
    if (end == MapBitmap::WALL) {
        back[y][x] = M::PILLAR_TOP;
        back[bottom][x] = M::PILLAR_BOTTOM;
        for (int r = bottom - 1; r > y; --r)
            back[r][x] = random.coinFlip() ? M::PILLAR_MID1 : M::PILLAR_MID2;
    } else if (end == MapBitmap::LEDGE) {
        back[y][x] = M::CHAIN_TOP;
        back[bottom][x] = M::CHAIN_BOTTOM;
        for (int r = bottom - 1; r > y; --r)
            back[r][x] = M::CHAIN_MID;
    }
}

// The rules of the cell's zone in order; a rule draws only once its tests on the cells
// above and below hold, and its later tests can still waste the draw.
void Map::placeDecor(int x, int y) {
    MapCell& cell = layers[BACKGROUND][y][x];
    const uint32_t above = pixelAt(x, y - 1), below = pixelAt(x, y + 1);
    const bool floorBelow = below == MapBitmap::WALL || below == MapBitmap::LEDGE;
    Rng& general = Content::generalRng();
    auto piece = [&](int first, int count) { return first + general.rangeInt(count); };
    auto chance = [&](bool before, double p) { return before && random.value() < p; };
    switch (zone) {
    case DUNGEONS:
        if (chance(above == MapBitmap::WALL, 0.4)) {
            dungeonPillarOrChain(x, y);
        } else if (chance(floorBelow, 0.01)) {
            if (cell.empty()) cell = M::SKULL;
        } else if (chance(true, 0.05)) {
            if (cell.empty() && below != MapBitmap::GATE) cell = M::RECESS;
        }
        break;
    case SEWERS:
        if (chance(floorBelow, 0.01))
            cell = M::SKULL;
        else if (chance(below == MapBitmap::WALL, 0.05))
            cell = M::DRAIN;
        else if (chance(above == MapBitmap::WALL, 0.05))
            cell = M::OUTLET;
        break;
    case CAVES:
        if (chance(true, 0.01)) {
            if (cell.empty()) cell = piece(M::CRACK1, 3);
        } else if (chance(floorBelow, 0.01)) {
            cell = M::SKULL;
        } else if (chance(below == MapBitmap::WALL, 0.4)) {
            cell = piece(M::STALAGMITE1, 4);
        } else if (chance(above == MapBitmap::WALL, 0.4)) {
            cell = piece(M::STALAGTITE1, 4);
        }
        break;
    default:
        if (chance(floorBelow, 0.01))
            cell = M::SKULL;
        else if (chance(below == MapBitmap::WALL, 0.5))
            cell = piece(M::GROWTH1, 6);
        else if (chance(above == MapBitmap::WALL, 0.5))
            cell = piece(M::GROWTH1 + 6, 6);
        break;
    }
}

void Map::createDecor() {
    for (int y = 1; y < height - 1; ++y)
        for (int x = 0; x < width; ++x)
            if (pixelAt(x, y) == MapBitmap::EMPTY) placeDecor(x, y);
    if (stairsUp) layers[BACKGROUND][stairsUp->y][stairsUp->x] = M::STAIRS_UP_GFX;
    if (stairsDown) layers[BACKGROUND][stairsDown->y][stairsDown->x] = M::STAIRS_DOWN_GFX;
}
