// The two areas and the editor's test bed: fixed layouts with their stones, stairs, portal,
// the underworld's boat, water and Death.
#include <algorithm>

#include "Game.h"
#include "engine/Character.h"
#include "engine/ColliderEntitySensor.h"
#include "engine/Effect.h"
#include "engine/MapTileConverter.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "geom/Tile.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {
// Where the water puts back whoever falls in: on the boat beside the portal.
const Pixel WATER_TARGET(Map::UNDERWORLD_PORTAL_X + 1, MapBitmap::UNDERWORLD_HEIGHT - 3);
} // namespace

// Walls on the outer columns and the bottom row; the top row stays open.
void Map::createOverworld() {
    buildHall(OVERWORLD);
    TileLayerBuilder::fill(0, 1, 0, width - 2, height - 1, layers[BLOCKS]);
    const int floor = height - 2;
    layers[BLOCKS][floor][1] = MapTileConverter::WALL;
    addToEntityLayer(MapTileConverter::HEAL_STONE, 1, floor);
    layers[BLOCKS][floor][width - 2] = MapTileConverter::WALL;
    addToEntityLayer(MapTileConverter::GRIND_STONE, width - 2, floor);
    placeAreaPortal(OVERWORLD_PORTAL_X, floor);
    setStairsDown(OVERWORLD_STAIRS_X, floor);
    populate();
    chooseFallbackStart();
}

void Map::createUnderworld() {
    buildHall(UNDERWORLD);
    TileLayerBuilder::fill(0, 1, 0, width - 2, height - 1, layers[BLOCKS]);
    // The boat: a deck with raised ends.
    TileLayerBuilder::fill(MapTileConverter::WALL, UNDERWORLD_BOAT_MIN, height - 2,
                           UNDERWORLD_BOAT_MAX - UNDERWORLD_BOAT_MIN, 1, layers[BLOCKS]);
    layers[BLOCKS][height - 3][UNDERWORLD_BOAT_MIN] = MapTileConverter::WALL;
    layers[BLOCKS][height - 3][UNDERWORLD_BOAT_MAX - 1] = MapTileConverter::WALL;
    placeAreaPortal(UNDERWORLD_PORTAL_X, height - 3);
    populate();
    createWater();
    createDeath();
    chooseFallbackStart();
}

// An area keeps one portal at most; the first record that can be built is it.
void Map::placeAreaPortal(int x, int y) {
    const std::vector<Amf3Value>& stored = storedPortals();
    if (!stored.empty()) setPortal(x, y, stored.front());
}

// The lowest 3 pixels of the row above the bottom row, inside the outer columns. The
// sensor is stepped with the level's entities.
void Map::createWater() {
    const double s = Tile::SCALE;
    const Rectangle rect(s, s * (height - 1) - 3, s * (width - 2), 3);
    auto water = std::make_shared<ColliderEntitySensor>(
        rect, [](Entity& touched) { underworldWaterCallback(touched); });
    if (game) game->entities.push_back(water);
}

void Map::createDeath() {
    const double s = Tile::SCALE;
    auto death =
        std::make_shared<Stone>(s * (UNDERWORLD_PORTAL_X - 3), s * (height - 2), Stone::DEATH);
    death->mapX = 10;
    death->mapY = height - 2;
    death->mapZ = ENTITIES;
    death->active = false;
    addToEntityLayer(death, death->mapX, death->mapY);
}

// Items are never offered: they live in the item list, which the sensor does not walk, so
// one that falls in stays in the water until the next visit puts it on the boat.
void Map::underworldWaterCallback(Entity& colliderEntity) {
    if (auto* c = dynamic_cast<Character*>(&colliderEntity))
        Effect::teleportCharacter(*c, WATER_TARGET);
}

// The editor's bed: the overworld's hall, open inside its ring, and one portal back to
// the bed itself, which is where the player enters.
void Map::createTestBed() {
    zone = std::clamp(testBedSelection / LEVELS_PER_ZONE, static_cast<int>(DUNGEONS),
                      static_cast<int>(CHAOS));
    buildHall(OVERWORLD);
    const int x = width / 2, y = height - 2;
    setPortal(x, y, Content::portalXML(Portal::PORTAL, -1, MAIN_DUNGEON));
    start = Pixel(x, y);
}
