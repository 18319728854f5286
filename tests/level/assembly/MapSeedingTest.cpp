// Generated levels: the run's generator re-seeded per level, the pocket dungeon's size, the
// order in which the plan is asked, and the counts of things to deal with.
#include <gtest/gtest.h>

#include <set>

#include "LevelText.h"
#include "MapFixture.h"
#include "engine/MapTileConverter.h"

namespace {

struct Case {
    int level, type, zone;
    uint32_t seed;
    int traps, secrets;
    // The number the layout generator is given: the level, or the pocket dungeon's size.
    int layoutLevel;
};

std::string nameOf(const Case& c) {
    return "level " + std::to_string(c.level) + " type " + std::to_string(c.type) + " seed " +
           std::to_string(c.seed);
}

const Case CASES[] = {
    {1, Map::MAIN_DUNGEON, Map::DUNGEONS, 1u, 2, 2, 1},
    {2, Map::MAIN_DUNGEON, Map::SEWERS, 77u, 4, 2, 2},
    {4, Map::MAIN_DUNGEON, Map::CAVES, 123456789u, 6, 1, 4},
    {7, Map::MAIN_DUNGEON, Map::SEWERS, 2147483646u, 3, 2, 7},
    {12, Map::MAIN_DUNGEON, Map::CHAOS, 4294967294u, 8, 2, 12},
    {20, Map::MAIN_DUNGEON, Map::CHAOS, 31337u, 10, 0, 20},
    {0, Map::ITEM_DUNGEON, Map::DUNGEONS, 5u, 2, 2, 1},
    {9, Map::ITEM_DUNGEON, Map::CAVES, 999u, 4, 2, 1},
    {10, Map::ITEM_DUNGEON, Map::SEWERS, 1000u, 4, 2, 2},
    {19, Map::ITEM_DUNGEON, Map::CHAOS, 65537u, 6, 2, 2},
    {20, Map::ITEM_DUNGEON, Map::CAVES, 424242u, 6, 2, 3},
};

class MapSeeding : public MapTest {
  protected:
    RecordingPlan planFor(const Case& c) {
        RecordingPlan p;
        p.seed = c.seed;
        p.traps = c.traps;
        p.secrets = c.secrets;
        const int zone = c.zone;
        p.zoneOf = [zone](int) { return zone; };
        return p;
    }

    // Codes the finished layout may show either way at an access point.
    static std::vector<uint32_t> opened(std::vector<uint32_t> px) {
        for (uint32_t& c : px)
            if (c == MapBitmap::GATE) c = MapBitmap::EMPTY;
        return px;
    }
};

// The layout of a generated level is exactly the generator's, run from the level's seed
// with the plan's counters: the level model draws nothing before or inside it.
TEST_F(MapSeeding, LayoutIsTheGeneratorRunFromTheLevelsSeed) {
    for (const Case& c : CASES) {
        RecordingPlan p = planFor(c);
        use(p);
        Map::random.r = 55555u;
        Map m(c.level, c.type);

        Rng raw(3);
        raw.r = c.seed;
        std::vector<uint32_t> rawStateAtTraps;
        const int traps = c.traps, secrets = c.secrets;
        MapBitmap expected(c.layoutLevel, c.type, c.zone, raw,
                           {[&] {
                                rawStateAtTraps.push_back(raw.r);
                                return traps;
                            },
                            [secrets] { return secrets; }});

        ASSERT_TRUE(m.bitmap) << nameOf(c);
        EXPECT_EQ(m.bitmap->level, c.layoutLevel) << nameOf(c);
        EXPECT_EQ(m.bitmap->zone, c.zone) << nameOf(c);
        EXPECT_EQ(m.zone, c.zone) << nameOf(c);
        EXPECT_EQ(m.width, expected.width()) << nameOf(c);
        EXPECT_EQ(m.height, expected.height()) << nameOf(c);
        EXPECT_EQ(opened(pixelsOf(m.bitmap->bitmapData)), opened(pixelsOf(expected.bitmapData)))
            << nameOf(c);
        // The layout asks once; the other traps ask again later in the assembly.
        ASSERT_EQ(rawStateAtTraps.size(), 1u) << nameOf(c);
        ASSERT_EQ(p.stateAtTraps.size(), 2u) << nameOf(c);
        EXPECT_EQ(p.stateAtTraps.front(), rawStateAtTraps.front()) << nameOf(c);
    }
}

TEST_F(MapSeeding, SameSeedSameLevelWhateverTheGeneratorHeld) {
    for (const Case& c : CASES) {
        RecordingPlan p = planFor(c);
        use(p);
        Map::random.r = 1u;
        Map first(c.level, c.type);
        const uint32_t after = Map::random.r;
        Map::random.r = 2000000011u;
        Map::random.value();
        Map second(c.level, c.type);

        EXPECT_EQ(pixelsOf(first.bitmap->bitmapData), pixelsOf(second.bitmap->bitmapData))
            << nameOf(c);
        EXPECT_EQ(layersText(first), layersText(second)) << nameOf(c);
        EXPECT_EQ(first.pixels, second.pixels) << nameOf(c);
        EXPECT_EQ(first.completionCount, second.completionCount) << nameOf(c);
        EXPECT_EQ(first.completionTotal, second.completionTotal) << nameOf(c);
        EXPECT_EQ(first.portals, second.portals) << nameOf(c);
        // The plan's later draws continue from where the level left the generator.
        EXPECT_EQ(Map::random.r, after) << nameOf(c);
    }
}

TEST_F(MapSeeding, DifferentSeedsDifferentLayouts) {
    const uint32_t seeds[] = {11u, 2024u, 777777u, 3141592653u, 16807u, 99991u};
    for (const Case& c : CASES) {
        std::set<std::vector<uint32_t>> layouts;
        std::set<Map::TileGrid> blocks;
        for (uint32_t seed : seeds) {
            Case d = c;
            d.seed = seed;
            RecordingPlan p = planFor(d);
            use(p);
            Map m(c.level, c.type);
            layouts.insert(pixelsOf(m.bitmap->bitmapData));
            blocks.insert(m.layers[Map::BLOCKS]);
        }
        EXPECT_EQ(layouts.size(), std::size(seeds)) << nameOf(c);
        EXPECT_EQ(blocks.size(), std::size(seeds)) << nameOf(c);
    }
}

// Seeding overwrites the generator's state only; the recorded seed of the run stays.
TEST_F(MapSeeding, OnlyTheStateIsOverwritten) {
    for (const Case& c : CASES) {
        RecordingPlan p = planFor(c);
        use(p);
        Map::random = Rng(4242u);
        Map m(c.level, c.type);
        EXPECT_EQ(Map::random.seed, 4242u) << nameOf(c);
    }
}

// The plan is asked for the zone, then the seed, then the counters at the moment the
// generator cuts pits and adds secret rooms, the traps again for the other traps, the
// altars, and last whether the level was cleared. The pocket dungeon is asked with the
// level it was opened in, not with its size.
TEST_F(MapSeeding, PlanIsAskedInAssemblyOrder) {
    struct Row {
        int level, type;
    };
    const Row rows[] = {{5, Map::MAIN_DUNGEON},
                        {1, Map::MAIN_DUNGEON},
                        {10, Map::ITEM_DUNGEON},
                        {0, Map::ITEM_DUNGEON}};
    for (const Row& r : rows) {
        const std::string lt = std::to_string(r.level) + " " + std::to_string(r.type);
        const std::vector<std::string> questions = {"zone " + std::to_string(r.level),
                                                    "seed " + lt,
                                                    "traps " + lt,
                                                    "secrets " + lt,
                                                    "portals " + lt,
                                                    "traps " + lt,
                                                    "altars " + lt,
                                                    "cleared " + lt};
        RecordingPlan p;
        p.traps = 4;
        p.secrets = 2;
        use(p);
        Map m(r.level, r.type);
        EXPECT_EQ(p.log, questions) << "level " << r.level << " type " << r.type;
    }
}

TEST_F(MapSeeding, PocketDungeonSizeAndZone) {
    struct Row {
        int level, size;
    };
    const Row rows[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {15, 2}, {19, 2}, {20, 3}};
    for (const Row& r : rows) {
        RecordingPlan p;
        p.seed = 8675309u;
        // The zone is the one of the level it was opened in.
        p.zoneOf = [](int level) { return level >= 10 ? Map::CAVES : Map::SEWERS; };
        use(p);
        Map m(r.level, Map::ITEM_DUNGEON);
        EXPECT_EQ(m.level, r.level);
        EXPECT_EQ(m.type, Map::ITEM_DUNGEON);
        EXPECT_EQ(m.bitmap->level, r.size) << "opened at " << r.level;
        EXPECT_EQ(m.bitmap->size, r.size) << "opened at " << r.level;
        EXPECT_EQ(m.zone, r.level >= 10 ? Map::CAVES : Map::SEWERS) << "opened at " << r.level;
        EXPECT_FALSE(m.stairsUp);
        EXPECT_FALSE(m.stairsDown);
    }
}

// Every pit and secret pixel of the layout becomes a thing to deal with; the plan's counters
// decide how many there are.
TEST_F(MapSeeding, CountsArePitsAndSecretWalls) {
    struct Row {
        int traps, secrets;
    };
    const Row counters[] = {{0, 0}, {1, 0}, {6, 0}, {0, 1}, {0, 2}, {8, 2}, {20, 2}};
    const int levels[] = {3, 8, 14};
    const uint32_t seeds[] = {17u, 4000000001u, 271828u};
    int pitsMade = 0, secretsMade = 0;
    for (const Row& r : counters) {
        for (int level : levels) {
            for (uint32_t seed : seeds) {
                RecordingPlan p;
                p.seed = seed;
                p.traps = r.traps;
                p.secrets = r.secrets;
                p.zoneOf = [](int l) { return l % Map::ZONE_TOTAL; };
                use(p);
                Map m(level, Map::MAIN_DUNGEON);
                const std::string what =
                    "level " + std::to_string(level) + " seed " + std::to_string(seed) + " traps " +
                    std::to_string(r.traps) + " secrets " + std::to_string(r.secrets);
                const int pits = countCode(m.bitmap->bitmapData, MapBitmap::PIT);
                const int secrets = countCode(m.bitmap->bitmapData, MapBitmap::SECRET);
                EXPECT_EQ(pits, m.bitmap->pitTraps) << what;
                EXPECT_LE(pits, r.traps / 2) << what;
                EXPECT_LE(secrets, std::min(r.secrets, 2)) << what;
                // Pits, secret walls and the other traps placed, never more than planned.
                EXPECT_EQ(m.completionCount, countHazards(m)) << what;
                EXPECT_GE(m.completionCount, pits + secrets) << what;
                EXPECT_LE(m.completionCount, r.traps + secrets) << what;
                EXPECT_EQ(m.completionTotal, m.completionCount) << what;
                EXPECT_FALSE(m.cleared) << what;
                pitsMade += pits;
                secretsMade += secrets;
            }
        }
    }
    EXPECT_GT(pitsMade, 20);
    EXPECT_GT(secretsMade, 10);
}

// A level cleared on an earlier visit is built as stored but starts with nothing to do.
TEST_F(MapSeeding, ClearedLevelStartsWithNoCounts) {
    for (const Case& c : CASES) {
        RecordingPlan p = planFor(c);
        p.traps = 12;
        p.secrets = 2;
        use(p);
        Map open(c.level, c.type);
        const uint32_t after = Map::random.r;
        p.cleared = true;
        Map cleared(c.level, c.type);
        EXPECT_TRUE(cleared.cleared) << nameOf(c);
        EXPECT_EQ(cleared.completionCount, 0) << nameOf(c);
        EXPECT_EQ(cleared.completionTotal, 0) << nameOf(c);
        EXPECT_EQ(pixelsOf(cleared.bitmap->bitmapData), pixelsOf(open.bitmap->bitmapData))
            << nameOf(c);
        EXPECT_EQ(layersText(cleared), layersText(open)) << nameOf(c);
        EXPECT_EQ(Map::random.r, after) << nameOf(c);
        EXPECT_FALSE(open.cleared);
    }
}

// The tile layers follow the layout: three grids of its size, rock on the outer ring,
// ladders where it has ladders, and pits and secret walls shut until their objects act.
TEST_F(MapSeeding, LayersHaveTheLayoutsShape) {
    for (const Case& c : CASES) {
        RecordingPlan p = planFor(c);
        use(p);
        Map m(c.level, c.type);
        ASSERT_EQ(m.layers.size(), static_cast<size_t>(Map::LAYER_NUM)) << nameOf(c);
        for (const Map::TileGrid& g : m.layers) {
            ASSERT_EQ(g.size(), static_cast<size_t>(m.height)) << nameOf(c);
            for (const auto& row : g)
                ASSERT_EQ(row.size(), static_cast<size_t>(m.width)) << nameOf(c);
        }
        EXPECT_EQ(m.pixels.size(), static_cast<size_t>(m.width) * m.height) << nameOf(c);
        const BitmapData& b = m.bitmap->bitmapData;
        const Map::TileGrid& blocks = m.layers[Map::BLOCKS];
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const uint32_t code = b.getPixel32(x, y);
                const std::string at =
                    nameOf(c) + " at " + std::to_string(x) + "," + std::to_string(y);
                uint32_t want = 0;
                if (Map::onEdge(Pixel(x, y), m.width, m.height) || code == MapBitmap::PIT ||
                    code == MapBitmap::SECRET || code == MapBitmap::WALL)
                    want = MapTileConverter::WALL;
                else if (code == MapBitmap::LADDER)
                    want = MapTileConverter::LADDER;
                else
                    continue;
                EXPECT_EQ(blocks[y][x], static_cast<int>(want)) << at;
            }
        }
    }
}

} // namespace
