#include "level/Map.h"

#include <algorithm>

#include "Game.h"
#include "engine/ChaosWall.h"
#include "engine/MapTileConverter.h"
#include "engine/Player.h"
#include "engine/Writing.h"
#include "level/Content.h"
#include "level/Room.h"

Game* Map::game = nullptr;
Renderer* Map::renderer = nullptr;
Rng Map::random(1);
uint32_t Map::seed = 0;

// A fixed stand-in plan (three dungeons levels, three sewers, two caves, then chaos;
// no traps; two secret walls) for a level built without a run, as in tests. With a run
// the run's content plan answers.
Map::Plan Map::plan = {
    [](int level, int) { return static_cast<uint32_t>(level) * 7919u + 1u; },
    [](int level) {
        if (level <= 3) return DUNGEONS;
        if (level <= 6) return SEWERS;
        if (level <= 8) return CAVES;
        return CHAOS;
    },
    [](int, int) { return 0; },
    [](int, int) { return 2; },
    [](int, int) { return false; },
    [](int, int) { return Amf3Value::array(); },
    [](int, int) { return 0; },
};

namespace {
Content* runContent() {
    return Map::game ? Map::game->content.get() : nullptr;
}
} // namespace

Map::Plan Map::currentPlan() {
    Content* c = runContent();
    return c ? planOf(*c) : plan;
}

Map::Plan Map::planOf(Content& run) {
    Content* c = &run;
    return {[c](int l, int t) { return c->getSeed(l, t); },
            [c](int l) { return c->getLevelZone(l); },
            [c](int l, int t) { return c->getTraps(l, t); },
            [c](int l, int t) { return c->getSecrets(l, t); },
            [c](int l, int t) { return c->getCleared(l, t); },
            [c](int l, int t) { return c->getPortals(l, t); },
            [c](int l, int t) { return c->getAltars(l, t); },
            [c](Map& m) {
                return c->populateLevel(m.type, m.level, *m.bitmap, m.layers, Map::random);
            }};
}

Map::Map(int level, int type) : level(level), type(type) {
    const Plan run = currentPlan();
    // The writings of the last level built go with it, whatever this level is.
    Writing::writings.clear();
    zone = (type == MAIN_DUNGEON || type == ITEM_DUNGEON) ? run.getLevelZone(level) : DUNGEONS;
    zone = std::clamp(zone, 0, ZONE_TOTAL - 1);
    if (type == MAIN_DUNGEON && level >= 1) {
        random.r = run.getSeed(level, MAIN_DUNGEON);
        generate(level);
    } else if (type == MAIN_DUNGEON) {
        createTestBed();
    } else if (type == ITEM_DUNGEON) {
        random.r = run.getSeed(level, ITEM_DUNGEON);
        generate(1 + level / 10);
    } else if (level == OVERWORLD) {
        createOverworld();
    } else {
        createUnderworld();
    }
    createBackground();
    clearAccessPointMarks();
}

void Map::generate(int layoutLevel) {
    const Plan run = currentPlan();
    const int lvl = level, t = type;
    MapBitmap::Counters counters{[run, lvl, t] { return run.getTraps(lvl, t); },
                                 [run, lvl, t] { return run.getSecrets(lvl, t); }};
    bitmap = std::make_shared<MapBitmap>(layoutLevel, type, zone, random, counters);

    // The order of assembly is part of what a seed means: each step that draws from the
    // run's generator draws after the steps before it. A layout with no cell left for an
    // access point starts again from the rooms, as the layout's own restarts do; the run
    // is already saved naming this level, so the build must finish.
    for (;;) {
        width = bitmap->width();
        height = bitmap->height();
        convertMapBitmap();
        if (createAccessPoints()) break;
        if (Game::trace)
            Game::trace("failed to create portal on " + label() + "; the layout starts again");
        forgetAccessPoints();
        ++accessPointRestarts;
        bitmap->restartFromRooms(++bitmap->layoutRestarts >= MapBitmap::layoutRestartLimit);
    }
    // The later steps read one fresh copy of the pixels, access-point marks included.
    const BitmapData& b = bitmap->bitmapData;
    pixels.assign(b.data(), b.data() + static_cast<size_t>(width) * height);
    if (!bitmap->gates.empty()) createGates();
    populate();
    createOtherTraps();
    if (type == MAIN_DUNGEON && level <= STORY_LEVELS) createWritings();
    createAltars();
    if (zone == DUNGEONS) createTorches();
    createDecor();
    createChaosWalls();
    createCritters();
    completionTotal = completionCount;
    cleared = run.getCleared(level, type);
    if (cleared) completionCount = completionTotal = 0;
}

void Map::convertMapBitmap() {
    layers.assign(LAYER_NUM, TileGrid());
    layers[ENTITIES] = createGrid(0, width, height);
    TileLayerBuilder::Layers built = TileLayerBuilder::convertMapBitmap(
        bitmap->bitmapData, [this](int x, int y) { createPitTrap(x, y); },
        [this](int x, int y) { createSecretWall(x, y); });
    // The pits and secret walls are already in the entity layer made before the passes.
    TileGrid entities = std::move(layers[ENTITIES]);
    layers = {std::move(built.background), std::move(built.blocks), std::move(entities)};
}

// The stored monsters, chests and quest gems, or in the areas the loose items and the
// overworld's chest.
void Map::populate() {
    const Plan run = currentPlan();
    if (run.populate) {
        completionCount += run.populate(*this);
        return;
    }
    completionCount += Content::placeLevelRecords({}, type, level, *bitmap, layers, random).count;
}

// The fixed hall the areas and the test bed start from: the area's layout, and tile layers
// with rock on the outer ring and open floor inside it.
void Map::buildHall(int areaLevel) {
    bitmap = std::make_shared<MapBitmap>(areaLevel, AREA, DUNGEONS, random);
    width = bitmap->width();
    height = bitmap->height();
    layers = {createGrid(0, width, height), createGrid(MapTileConverter::WALL, width, height),
              createGrid(0, width, height)};
    TileLayerBuilder::fill(0, 1, 1, width - 2, height - 2, layers[BLOCKS]);
    // No chaos walls here, and none left over from the last level.
    ChaosWall::init(width, height);
}

void Map::clearAccessPointMarks() {
    if (!bitmap) return;
    BitmapData& b = bitmap->bitmapData;
    auto clear = [&](const Pixel& p) {
        if (b.getPixel32(p.x, p.y) == MapBitmap::GATE) b.setPixel32(p.x, p.y, MapBitmap::EMPTY);
    };
    if (stairsDown) clear(*stairsDown);
    if (stairsUp) clear(*stairsUp);
    for (const Pixel& p : portals)
        clear(p);
}

std::string Map::label() const {
    const std::string name =
        type == MAIN_DUNGEON ? ZONE_NAMES[static_cast<size_t>(zone)] : getName(level, type);
    return name + " " + std::to_string(level);
}

std::string Map::getName(int level, int type) {
    if (type == MAIN_DUNGEON) {
        int z = currentPlan().getLevelZone(level);
        return z >= 0 && z < ZONE_TOTAL ? ZONE_NAMES[z] : "";
    }
    if (type == AREA) {
        if (level == OVERWORLD) return "overworld";
        if (level == UNDERWORLD) return "underworld";
        return "";
    }
    if (type == ITEM_DUNGEON) return "pocket";
    return "";
}

int Map::sortRoomsTopWards(const Room& a, const Room& b) {
    return Room::topWards(a, b);
}

int Map::sortRoomsBottomWards(const Room& a, const Room& b) {
    return Room::bottomWards(a, b);
}

void Map::sortRooms(std::vector<std::shared_ptr<Room>>& rooms,
                    int (*compare)(const Room&, const Room&)) {
    Room::sort(rooms, compare);
}

bool Map::isPortalToPreviousLevel(int, int, int type, int targetLevel, int targetType) {
    return Player::previousPortalType == type && Player::previousLevel == targetLevel &&
           Player::previousMapType == targetType;
}
