// Generating one level over 200 seeds: its layout bitmap and tile layers alone, and the
// whole level as the level model builds it. Reports the median and the worst case as
// counters.
#include <benchmark/benchmark.h>

#include <vector>

#include "StatTables.h"
#include "Time200.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "level/TileLayerBuilder.h"

namespace {

void generateLevel(uint32_t seed, int level, int zone, Rng& random) {
    random.r = seed;
    MapBitmap::Counters counters{[level] { return level % 7; }, [] { return 2; }};
    MapBitmap layout(level, MapBitmap::MAIN_DUNGEON, zone, random, counters);
    auto layers = TileLayerBuilder::convertMapBitmap(layout.bitmapData);
    benchmark::DoNotOptimize(layers.blocks.data());
}

// A whole level as the level model builds it on entry: layout, tile layers and every
// assembly step, from a plan with the seed, traps, secrets and two stored portals.
// Argument 0 is the pocket dungeon opened on level 10.
void BM_MapBuild200Seeds(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    const int level = arg == 0 ? 10 : arg, type = arg == 0 ? Map::ITEM_DUNGEON : Map::MAIN_DUNGEON;
    decodeStatTables();
    const Map::Plan saved = Map::plan;
    uint32_t seed = 0;
    Amf3Value portals = Amf3Value::array();
    portals.push(Content::portalXML(Portal::PORTAL, Map::UNDERWORLD, Map::AREA));
    portals.push(Content::portalXML(Portal::PORTAL, level + 3, Map::MAIN_DUNGEON));
    Map::plan = {
        [&](int, int) { return seed; },
        [](int l) {
            return l <= 3 ? Map::DUNGEONS : l <= 6 ? Map::SEWERS : l <= 8 ? Map::CAVES : Map::CHAOS;
        },
        [](int l, int) { return l % 7; },
        [](int, int) { return 2; },
        [](int, int) { return false; },
        [&](int, int) { return portals; },
        [](int l, int) { return l % 3; }};
    // She comes down the stairs, or into the pocket through its first portal.
    Player::previousPortalType = arg == 0 ? Portal::PORTAL : Portal::STAIRS;
    Player::previousLevel = arg == 0 ? Map::UNDERWORLD : level - 1;
    Player::previousMapType = arg == 0 || level == 1 ? Map::AREA : Map::MAIN_DUNGEON;
    time200(state, [&](uint32_t i) {
        seed = 1000003u * (i + 1);
        Map m(level, type);
        benchmark::DoNotOptimize(m.layers.data());
    });
    Map::plan = saved;
}

void BM_LevelGeneration200Seeds(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Rng random(1);
    time200(state, [&](uint32_t i) {
        generateLevel(1000003u * (i + 1), level, static_cast<int>(i % 4), random);
    });
}

} // namespace

// Level 1 is the smallest layout; 5 and 20 draw the largest sizes.
BENCHMARK(BM_LevelGeneration200Seeds)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapBuild200Seeds)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
