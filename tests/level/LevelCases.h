#pragma once
// The table of generation cases shared by the level tests, and an independent check of
// what a finished layout must be.
#include <cstdint>
#include <string>
#include <vector>

#include "level/MapBitmap.h"

struct LevelCase {
    uint32_t seed;
    int level;
    int type;
    int zone;
    int traps;
    int secrets;
    std::string name() const {
        return "seed " + std::to_string(seed) + " level " + std::to_string(level) + " type " +
               std::to_string(type) + " zone " + std::to_string(zone);
    }
};

// A run-like zone plan: the first three zones in a seed-dependent order with 3, 3 and 2
// levels, chaos from level 9 on.
inline int planZone(uint32_t seed, int level) {
    static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                     {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int* order = orders[seed % 6];
    if (level <= 3) return order[0];
    if (level <= 6) return order[1];
    if (level <= 8) return order[2];
    return MapBitmap::CHAOS;
}

// Builds a layout the way the level model does: the state of the generator becomes the
// level's seed, the pocket dungeon gets its size in place of the level.
inline MapBitmap buildCase(const LevelCase& c, Rng& random) {
    random.r = c.seed;
    int traps = c.traps, secrets = c.secrets;
    MapBitmap::Counters counters{[traps] { return traps; }, [secrets] { return secrets; }};
    return MapBitmap(c.level, c.type, c.zone, random, counters);
}

// 100 seeds (the two seeds that are multiples of the modulus among them) over levels 1
// to 20, the pocket dungeon at its three sizes in every zone, and the two areas.
inline std::vector<LevelCase> sweepCases() {
    std::vector<uint32_t> seeds = {1u,          2u,          2147483647u, 4294967294u,
                                   4294967295u, 2147483646u, 16807u,      123456789u};
    uint32_t s = 987654321u;
    while (seeds.size() < 100) {
        s = s * 1664525u + 1013904223u;
        seeds.push_back(s);
    }
    std::vector<LevelCase> cases;
    for (uint32_t seed : seeds) {
        for (int level = 1; level <= 20; ++level) {
            int traps = static_cast<int>((seed / 7 + level) % 7);
            int secrets = static_cast<int>(seed % 5 == 0 ? 1 : 2);
            cases.push_back(
                {seed, level, MapBitmap::MAIN_DUNGEON, planZone(seed, level), traps, secrets});
        }
        for (int size = 1; size <= 3; ++size)
            cases.push_back({seed, size, MapBitmap::ITEM_DUNGEON, static_cast<int>(seed % 4),
                             static_cast<int>(seed % 4), 2});
    }
    cases.push_back({1, MapBitmap::OVERWORLD, MapBitmap::AREA, MapBitmap::DUNGEONS, 0, 0});
    cases.push_back({1, MapBitmap::UNDERWORLD, MapBitmap::AREA, MapBitmap::DUNGEONS, 0, 0});
    return cases;
}

// The golden catalogues' table: seven seeds (two at the modulus) over levels 1 to 20 and
// the pocket dungeon's three sizes, then the two areas.
inline std::vector<LevelCase> goldenCases() {
    std::vector<LevelCase> cases;
    for (uint32_t seed : {1u, 2u, 42u, 2147483647u, 4294967294u, 123456789u, 3000000000u}) {
        for (int level = 1; level <= 20; ++level)
            cases.push_back({seed, level, MapBitmap::MAIN_DUNGEON, planZone(seed, level),
                             static_cast<int>((seed / 7 + level) % 7), 2});
        for (int size = 1; size <= 3; ++size)
            cases.push_back(
                {seed, size, MapBitmap::ITEM_DUNGEON, static_cast<int>(seed % 4), 2, 2});
    }
    cases.push_back({1, MapBitmap::OVERWORLD, MapBitmap::AREA, 0, 0, 0});
    cases.push_back({1, MapBitmap::UNDERWORLD, MapBitmap::AREA, 0, 0, 0});
    return cases;
}
