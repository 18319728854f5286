// The hazards and small life of a level: pit traps, secret walls, the other traps under a
// ceiling, chaos walls and critters, and the cell access they share.
#include <cmath>

#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/MapTileConverter.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "runtime/Sprite.h"

namespace {

using M = MapTileConverter;

// The empty display object a trap hangs its pictures on, at the tile's top-left pixel.
std::shared_ptr<Sprite> trapHolder(int x, int y) {
    auto holder = std::make_shared<Sprite>();
    holder->x = x * Tile::SCALE;
    holder->y = y * Tile::SCALE;
    return holder;
}

constexpr int CRITTER_TRIES = 1002;

} // namespace

const std::array<std::vector<int>, Map::ZONE_TOTAL> Map::ZONE_TRAPS = {{
    {Trap::TELEPORT_DART},
    {Trap::STUN_MUSHROOM, Trap::TELEPORT_DART, Trap::CONFUSION_MUSHROOM},
    {Trap::STUN_MUSHROOM, Trap::BLEED_DART, Trap::CONFUSION_MUSHROOM, Trap::FEAR_MUSHROOM},
    {Trap::MONSTER_PORTAL, Trap::STUN_MUSHROOM, Trap::BLEED_DART, Trap::TELEPORT_DART,
     Trap::CONFUSION_MUSHROOM, Trap::FEAR_MUSHROOM},
}};

const std::array<std::vector<int>, Map::ZONE_TOTAL> Map::ZONE_CRITTERS = {{
    {M::SPIDER, M::SPIDER, M::BAT, M::RAT},
    {M::RAT, M::RAT, M::RAT, M::RAT, M::SPIDER},
    {M::BAT, M::BAT, M::BAT, M::BAT, M::RAT, M::SPIDER},
    {M::COG, M::COG_RAT, M::COG_SPIDER, M::COG_BAT},
}};

void Map::setValue(int x, int y, int layer, const MapCell& value) {
    layers[static_cast<size_t>(layer)][static_cast<size_t>(y)][static_cast<size_t>(x)] = value;
}

const MapCell& Map::getValue(int x, int y, int layer) const {
    return layers[static_cast<size_t>(layer)][static_cast<size_t>(y)][static_cast<size_t>(x)];
}

// No step of assembly calls this. The monster waits parked in the cell, as the other objects
// of assembly do.
void Map::createCharacter(int x, int y, int race, int level) {
    const Amf3Value record = Content::characterXML(-1, race, Character::MONSTER, level);
    if (auto monster = Content::XMLToEntity(x, y, record)) park(monster, x, y);
}

uint32_t Map::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(x + y * width)];
}

bool Map::entityEmpty(int x, int y) const {
    return getValue(x, y, ENTITIES).empty();
}

bool Map::onWallFloor(const Surface& s) const {
    return s.properties == (Collider::SOLID | Collider::WALL);
}

// An object made by assembly waits in the entity cell of its tile, out of every list,
// until the live window reaches it.
void Map::park(const std::shared_ptr<Entity>& e, int x, int y) {
    parkIn(layers[ENTITIES], e, x, y);
}

void Map::parkIn(TileGrid& entities, const std::shared_ptr<Entity>& e, int x, int y) {
    e->active = false;
    e->mapX = e->initX = x;
    e->mapY = e->initY = y;
    e->mapZ = ENTITIES;
    entities[static_cast<size_t>(y)][static_cast<size_t>(x)].add(e);
}

void Map::createPitTrap(int x, int y) {
    placeTrap(x, y, Trap::PIT, std::nullopt);
}

// The side rooms lie beyond the layout's ends, so the wall's side is the half it is in.
void Map::createSecretWall(int x, int y) {
    const int side = x > width / 2 ? Collider::RIGHT : Collider::LEFT;
    auto wall = std::make_shared<Stone>(x * Tile::SCALE, y * Tile::SCALE, Stone::SECRET_WALL, side);
    wall->addToEntities = true;
    park(wall, x, y);
    ++completionCount;
}

// The first wall straight above a cell, passing through open cells, ledges, marks and
// secret walls; a ladder, a pit or the top row ends the search with none.
std::optional<Pixel> Map::ceilingAbove(int x, int y) const {
    for (int r = y; r > 0; --r) {
        const uint32_t p = pixelAt(x, r);
        if (p == MapBitmap::WALL) return Pixel(x, r);
        if (p == MapBitmap::LADDER || p == MapBitmap::LADDER_LEDGE || p == MapBitmap::PIT)
            return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<Surface>> Map::trapPositions() const {
    std::vector<std::shared_ptr<Surface>> out;
    for (const auto& s : Surface::surfaces)
        if (onWallFloor(*s) && entityEmpty(s->x, s->y) && ceilingAbove(s->x, s->y))
            out.push_back(s);
    return out;
}

void Map::placeTrap(int x, int y, int kind, std::optional<Pixel> dartPos) {
    auto trap = std::make_shared<Trap>(trapHolder(x, y), x, y, kind, dartPos);
    trap->addToEntities = true;
    park(trap, x, y);
    ++completionCount;
}

// Only traps actually placed count, so a level whose positions run out can still be
// cleared.
void Map::createOtherTraps() {
    int remaining = currentPlan().getTraps(level, type) - (bitmap ? bitmap->pitTraps : 0);
    if (remaining <= 0) return;
    std::vector<std::shared_ptr<Surface>> positions = trapPositions();
    const std::vector<int>& kinds = ZONE_TRAPS[static_cast<size_t>(zone)];
    while (remaining > 0 && !positions.empty()) {
        const size_t at = static_cast<size_t>(random.range(static_cast<double>(positions.size())));
        const int kind =
            kinds[static_cast<size_t>(random.rangeInt(static_cast<double>(kinds.size())))];
        const std::shared_ptr<Surface> s = positions[at];
        std::optional<Pixel> dart;
        if (kind != Trap::MONSTER_PORTAL) dart = ceilingAbove(s->x, s->y);
        placeTrap(s->x, s->y + 1, kind, dart);
        positions.erase(positions.begin() + static_cast<long>(at));
        Surface::removeSurface(s->x, s->y);
        --remaining;
    }
}

bool Map::chaosFree(int x, int y) const {
    return entityEmpty(x, y) && getValue(x, y, BLOCKS).empty();
}

void Map::placeChaosWall(int x, int y) {
    park(ChaosWall::create(x, y), x, y);
    setValue(x, y, BLOCKS, M::WALL);
}

// A run grows away from the wall it leans on, first found below, above, left, right.
void Map::chaosRun(int x, int y) {
    int dx = 0, dy = 0;
    if (pixelAt(x, y + 1) == MapBitmap::WALL)
        dy = -1;
    else if (pixelAt(x, y - 1) == MapBitmap::WALL)
        dy = 1;
    else if (pixelAt(x - 1, y) == MapBitmap::WALL)
        dx = 1;
    else if (pixelAt(x + 1, y) == MapBitmap::WALL)
        dx = -1;
    else
        return;
    placeChaosWall(x, y);
    for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
        if (cy <= 0 || cy >= height - 1) return;
        if (pixelAt(cx, cy) != MapBitmap::EMPTY || !chaosFree(cx, cy)) return;
        placeChaosWall(cx, cy);
    }
}

// The working copy stays as it is: later cells see open floor where a chaos wall
// stands, and only their free test sees the wall.
void Map::createChaosWalls() {
    ChaosWall::init(width, height);
    auto wall = [&](int x, int y) { return pixelAt(x, y) == MapBitmap::WALL; };
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            if (pixelAt(x, y) != MapBitmap::EMPTY) continue;
            if (zone == CHAOS && chaosFree(x, y) && random.value() < 0.4) {
                chaosRun(x, y);
                continue;
            }
            const bool acrossRows = wall(x - 1, y - 1) && wall(x, y - 1) && wall(x + 1, y - 1) &&
                                    wall(x - 1, y + 1) && wall(x, y + 1) && wall(x + 1, y + 1);
            const bool acrossCols = wall(x - 1, y - 1) && wall(x - 1, y) && wall(x - 1, y + 1) &&
                                    wall(x + 1, y - 1) && wall(x + 1, y) && wall(x + 1, y + 1);
            if ((acrossRows || acrossCols) && random.value() < 0.4 && chaosFree(x, y))
                placeChaosWall(x, y);
        }
    }
}

// Rats stand, spiders and bats hang from a ceiling that is no pit, cogs cling anywhere.
bool Map::critterHolds(int x, int y, int critter) const {
    const BitmapData& layout = bitmap->bitmapData;
    auto blockWall = [&](int cx, int cy) {
        return cy >= 0 && cy < height && cx >= 0 && cx < width &&
               getValue(cx, cy, BLOCKS).id() == M::WALL;
    };
    const bool hangs = blockWall(x, y - 1) && layout.getPixel32(x, y - 1) != MapBitmap::PIT;
    switch (critter) {
    case M::RAT:
    case M::COG_RAT: {
        const uint32_t below = layout.getPixel32(x, y + 1);
        return below == MapBitmap::LEDGE || below == MapBitmap::LADDER_LEDGE || blockWall(x, y + 1);
    }
    case M::COG:
        return hangs || blockWall(x, y + 1) || blockWall(x - 1, y) || blockWall(x + 1, y);
    default:
        return hangs;
    }
}

void Map::createCritters() {
    int remaining = static_cast<int>(std::sqrt(static_cast<double>(width) * height) * 1.25);
    const std::vector<int>& kinds = ZONE_CRITTERS[static_cast<size_t>(zone)];
    for (int tries = 0; remaining > 0 && tries < CRITTER_TRIES; ++tries) {
        const int y = 1 + static_cast<int>(random.range(height - 1));
        const int x = 1 + static_cast<int>(random.range(width - 1));
        const int critter =
            kinds[static_cast<size_t>(random.rangeInt(static_cast<double>(kinds.size())))];
        if (!entityEmpty(x, y) || getValue(x, y, BLOCKS).id() == M::WALL) continue;
        if (!critterHolds(x, y, critter)) continue;
        setValue(x, y, ENTITIES, critter);
        --remaining;
    }
}
