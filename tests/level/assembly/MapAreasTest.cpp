// The levels built by fixed code: the two areas and the editor's test bed. They take no
// seed and leave the run's generator to run on from whatever state it had.
#include <gtest/gtest.h>

#include "LevelText.h"
#include "MapFixture.h"
#include "engine/MapTileConverter.h"
#include "engine/Monster.h"
#include "engine/Portal.h"
#include "engine/Stone.h"
#include "level/Content.h"
#include "phys/Collider.h"

namespace {

// These tests build the two areas and the test bed and check the finished map: its size, layers,
// layout pixels, stairs, portals and completion counters. The fixture installs a plan whose
// answers would show up in the map if they were used, and the checks look both at the map and at
// the queries the plan recorded. Builds are repeated from different generator states, so equal
// maps show that the layout does not depend on the draws, while unequal end states show that the
// generator was not reset.
class MapFixedLevels : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        // A plan that would mark anything it is asked about cleared and in the chaos.
        plan.cleared = true;
        plan.traps = 10;
        plan.secrets = 2;
        // Answers the chaos for whatever level is asked about, so a map that comes out in the
        // dungeons, or in the zone of the editor's selection, cannot have taken its zone from
        // here.
        plan.zoneOf = [](int) { return Map::CHAOS; };
        use(plan);
    }
    RecordingPlan plan;

    // Reads the queries recorded on the plan, so call it after the map is built; `what` only
    // labels the failure message.
    void expectNoSeedOrCounters(const std::string& what) {
        for (const char* q : {"seed", "traps", "secrets", "cleared"})
            EXPECT_FALSE(plan.asked(q)) << what << " asked the plan for " << q;
    }
};

TEST_F(MapFixedLevels, AreasAreTheSameOnEveryBuild) {
    struct Row {
        int level, width, height;
    };
    const Row rows[] = {{Map::OVERWORLD, 25, 13}, {Map::UNDERWORLD, 20, 13}};
    for (const Row& r : rows) {
        Map::random.r = 7u;
        Map first(r.level, Map::AREA);
        // Saved before the state is overwritten for the second build; the comparison below needs
        // both end states.
        const uint32_t afterFirst = Map::random.r;
        Map::random.r = 1999999999u;
        Map second(r.level, Map::AREA);
        const uint32_t afterSecond = Map::random.r;
        const std::string what = Map::getName(r.level, Map::AREA);

        EXPECT_EQ(first.width, r.width) << what;
        EXPECT_EQ(first.height, r.height) << what;
        EXPECT_EQ(first.bitmap->width(), r.width) << what;
        EXPECT_EQ(first.bitmap->height(), r.height) << what;
        // The two maps own separate bitmaps, so the pixels are compared by content and not by
        // pointer.
        EXPECT_EQ(pixelsOf(first.bitmap->bitmapData), pixelsOf(second.bitmap->bitmapData)) << what;
        EXPECT_EQ(leveltext::layers(first), leveltext::layers(second)) << what;
        EXPECT_EQ(first.zone, Map::DUNGEONS) << what;
        EXPECT_EQ(first.level, r.level);
        EXPECT_EQ(first.type, Map::AREA);
        // Not re-seeded: where the generator ends depends on where it began.
        EXPECT_NE(afterFirst, afterSecond) << what;
        // Generation never marks an area cleared nor gives it anything to count.
        EXPECT_FALSE(first.cleared) << what;
        EXPECT_EQ(first.completionCount, 0) << what;
        EXPECT_EQ(first.completionTotal, 0) << what;
        expectNoSeedOrCounters(what);
    }
}

// The areas' walls: the outer columns and the bottom row are rock, the rows above the
// ground floor open across the whole width inside the walls.
TEST_F(MapFixedLevels, AreaLayersAreWalledHalls) {
    for (int level : {Map::OVERWORLD, Map::UNDERWORLD}) {
        Map m(level, Map::AREA);
        // An assertion, because the next line indexes the layers; a failure ends the test before
        // the remaining area is looked at.
        ASSERT_EQ(m.layers.size(), static_cast<size_t>(Map::LAYER_NUM));
        const Map::TileGrid& blocks = m.layers[Map::BLOCKS];
        ASSERT_EQ(blocks.size(), static_cast<size_t>(m.height));
        for (int y = 0; y < m.height; ++y) {
            ASSERT_EQ(blocks[y].size(), static_cast<size_t>(m.width));
            EXPECT_EQ(blocks[y][0], MapTileConverter::WALL) << level << " row " << y;
            EXPECT_EQ(blocks[y][m.width - 1], MapTileConverter::WALL) << level << " row " << y;
        }
        for (int x = 0; x < m.width; ++x)
            EXPECT_EQ(blocks[m.height - 1][x], MapTileConverter::WALL) << level << " col " << x;
        // With 13 rows this covers rows 1 to 9. Rows 10 and 11 are left out because the boat and
        // the stones put rock there, and the open row 0 is checked in the tests of each area.
        for (int y = 1; y <= m.height - 4; ++y)
            for (int x = 1; x <= m.width - 2; ++x)
                EXPECT_EQ(blocks[y][x], MapTileConverter::EMPTY) << level << " " << x << "," << y;
        // The layout is a ring of rock around open floor.
        const BitmapData& b = m.bitmap->bitmapData;
        // The layout's ring includes the top row, although the block layer is open there: the two
        // agree on the side columns and the bottom row but differ along row 0.
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                EXPECT_EQ(b.getPixel32(x, y), Map::onEdge(Pixel(x, y), m.width, m.height)
                                                  ? MapBitmap::WALL
                                                  : MapBitmap::EMPTY)
                    << level << " " << x << "," << y;
    }
}

TEST_F(MapFixedLevels, TestBedIsAnOpenRingWithAPortalBack) {
    // Zero and negative levels of the main dungeon all give the same test bed.
    for (int level : {0, -1, -7}) {
        Map::random.r = 31u;
        Map m(level, Map::MAIN_DUNGEON);
        const uint32_t afterFirst = Map::random.r;
        const std::string what = "test bed " + std::to_string(level);
        EXPECT_EQ(m.width, 25) << what;
        EXPECT_EQ(m.height, 13) << what;
        ASSERT_EQ(m.layers.size(), static_cast<size_t>(Map::LAYER_NUM));
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                // Unlike the areas, the test bed keeps its top row as rock in the block layer too,
                // so one ring test serves both the layer and the layout.
                const bool ring = Map::onEdge(Pixel(x, y), m.width, m.height);
                EXPECT_EQ(m.layers[Map::BLOCKS][y][x],
                          ring ? MapTileConverter::WALL : MapTileConverter::EMPTY)
                    << what << " " << x << "," << y;
                EXPECT_EQ(m.layers[Map::BACKGROUND][y][x], 0) << what;
                EXPECT_EQ(m.bitmap->bitmapData.getPixel32(x, y),
                          ring ? MapBitmap::WALL : MapBitmap::EMPTY)
                    << what << " " << x << "," << y;
            }
        }
        // One portal, at the middle column of the floor row, and it is where she enters.
        EXPECT_EQ(m.portals, std::vector<Pixel>{Pixel(12, 11)}) << what;
        // The start is optional, so it must be known to be set before it is dereferenced. Column
        // 12 is 25 / 2, and row 11 is the one just above the bottom rock.
        ASSERT_TRUE(m.start) << what;
        EXPECT_EQ(*m.start, Pixel(12, 11)) << what;
        EXPECT_FALSE(m.stairsUp);
        EXPECT_FALSE(m.stairsDown);
        EXPECT_EQ(m.completionCount, 0) << what;
        EXPECT_EQ(m.completionTotal, 0) << what;
        EXPECT_FALSE(m.cleared) << what;
        expectNoSeedOrCounters(what);

        // A different state from the 31 used above: equal layers then show that the draws do not
        // shape the room, and a different end state that no fixed seed was set.
        Map::random.r = 32u;
        Map again(level, Map::MAIN_DUNGEON);
        EXPECT_EQ(leveltext::layers(again), leveltext::layers(m)) << what;
        EXPECT_NE(Map::random.r, afterFirst) << what << " was re-seeded";
    }
}

// The test bed's zone is the editor's selected level divided into zones of three.
TEST_F(MapFixedLevels, TestBedZoneFromTheEditorsSelection) {
    struct Row {
        int selection, zone;
    };
    // Selections count from 0, so 2 / 3 gives 0 and 3 / 3 gives 1. The result is capped at the
    // last zone: 19 / 3 is 6, yet the zone is still the chaos.
    const Row rows[] = {{0, Map::DUNGEONS}, {2, Map::DUNGEONS}, {3, Map::SEWERS},
                        {5, Map::SEWERS},   {6, Map::CAVES},    {8, Map::CAVES},
                        {9, Map::CHAOS},    {10, Map::CHAOS},   {19, Map::CHAOS}};
    for (const Row& r : rows) {
        // A static that the constructor reads, so it has to be set before the map is made. The
        // level stays at -1 throughout, leaving the selection as the one thing that varies.
        Map::testBedSelection = r.selection;
        Map m(-1, Map::MAIN_DUNGEON);
        EXPECT_EQ(m.zone, r.zone) << "selection " << r.selection;
    }
}

} // namespace

namespace {

class MapAreaFixtures : public MapTest {
  protected:
    RecordingPlan plan;
    void withPortals(int n) {
        // Starts a new array on each call, so records from the previous pass of a test's loop do
        // not pile up.
        plan.portals = Amf3Value::array();
        // Target levels run 5, 6 and so on, which lets a test tell from a portal's target which
        // record it was made from.
        for (int i = 0; i < n; ++i)
            plan.portals.push(Content::portalXML(Portal::PORTAL, 5 + i, Map::MAIN_DUNGEON));
        use(plan);
    }
};

// What each area holds, with no, one and two stored portals (the second is never used).
TEST_F(MapAreaFixtures, OverworldStonesStairsAndOnePortal) {
    for (int n : {0, 1, 2}) {
        withPortals(n);
        Map m(Map::OVERWORLD, Map::AREA);
        const auto& blocks = m.layers[Map::BLOCKS];
        const auto& things = m.layers[Map::ENTITIES];
        for (int x = 1; x <= m.width - 2; ++x)
            EXPECT_EQ(blocks[0][x], MapCell(MapTileConverter::EMPTY)) << "the sky is open " << x;
        // A stone takes two layers: rock in the blocks, so its cell is solid, and its id among the
        // entities. Columns 1 and 23 are the first and last inside the walls.
        EXPECT_EQ(blocks[11][1], MapCell(MapTileConverter::WALL));
        EXPECT_EQ(things[11][1], MapCell(MapTileConverter::HEAL_STONE));
        EXPECT_EQ(blocks[11][23], MapCell(MapTileConverter::WALL));
        EXPECT_EQ(things[11][23], MapCell(MapTileConverter::GRIND_STONE));
        EXPECT_EQ(things[11][12], MapCell(MapTileConverter::STAIRS_DOWN));
        EXPECT_EQ(m.stairsDown, Pixel(12, 11));
        EXPECT_EQ(m.portals.size(), n ? 1u : 0u) << n;
        if (n) {
            // The portal is already an object in its cell, whereas the stones and stairs above are
            // still plain tile ids.
            auto p = std::dynamic_pointer_cast<Portal>(things[11][17].object());
            ASSERT_TRUE(p) << n;
            EXPECT_EQ(p->targetLevel, 5) << "the first record";
        }
        EXPECT_EQ(m.bitmap->bitmapData.getPixel32(12, 11), MapBitmap::EMPTY) << "marks cleared";
    }
}

TEST_F(MapAreaFixtures, UnderworldBoatPortalAndDeath) {
    for (int n : {0, 1, 2}) {
        withPortals(n);
        Map m(Map::UNDERWORLD, Map::AREA);
        const auto& blocks = m.layers[Map::BLOCKS];
        const auto& things = m.layers[Map::ENTITIES];
        for (int x = 1; x <= m.width - 2; ++x) {
            // The boat's range is half open: the minimum column belongs to the deck, the maximum
            // is the first one past it.
            const bool deck = x >= Map::UNDERWORLD_BOAT_MIN && x < Map::UNDERWORLD_BOAT_MAX;
            // The first and last deck columns also have rock one row higher, so the boat has a
            // raised end on both sides.
            const bool end = x == Map::UNDERWORLD_BOAT_MIN || x == Map::UNDERWORLD_BOAT_MAX - 1;
            EXPECT_EQ(blocks[11][x], MapCell(deck ? MapTileConverter::WALL : 0)) << x;
            EXPECT_EQ(blocks[10][x], MapCell(end ? MapTileConverter::WALL : 0)) << x;
            EXPECT_EQ(blocks[0][x], MapCell(0)) << x;
        }
        EXPECT_FALSE(m.stairsUp);
        EXPECT_FALSE(m.stairsDown);
        // The portal stands in row 10, directly above the deck's row; a second record adds no
        // second portal.
        EXPECT_EQ(m.portals, n ? std::vector<Pixel>{Pixel(13, 10)} : std::vector<Pixel>{});
        auto death = std::dynamic_pointer_cast<Stone>(things[11][10].object());
        ASSERT_TRUE(death);
        EXPECT_EQ(death->name, Stone::DEATH);
        EXPECT_FALSE(death->active);
        EXPECT_EQ(death->mapX, 10);
        EXPECT_EQ(death->mapY, 11);
    }
}

// The water puts a character back on the boat beside the portal; anything else stays.
TEST(UnderworldWater, CharactersStandAgainOnTheBoat) {
    Monster bat(nullptr, Character::KOBOLD, 1);
    // The box starts in column 2 (33 / 16) and row 11 (180 / 16), down in the water.
    bat.collider = std::make_shared<Collider>(33, 180, 10, 14);
    Map::underworldWaterCallback(bat);
    EXPECT_EQ(bat.mapX, 14);
    EXPECT_EQ(bat.mapY, 10);
    // The box is centred on column 14 with its feet on the top edge of row 11: centre 232 and
    // bottom 176, which for a 10 by 14 box means a corner at 227, 162.
    EXPECT_DOUBLE_EQ(bat.collider->x + bat.collider->width / 2, 14.5 * 16);
    EXPECT_DOUBLE_EQ(bat.collider->y + bat.collider->height, 11 * 16);

    // The item gets a map cell but no collider here, and the callback must leave that cell as it
    // was.
    Item sword(Item::SWORD, Item::WEAPON, 1);
    sword.mapX = 4;
    sword.mapY = 11;
    Map::underworldWaterCallback(sword);
    EXPECT_EQ(sword.mapX, 4) << "an item stays in the water";
    EXPECT_EQ(sword.mapY, 11);
}

} // namespace
