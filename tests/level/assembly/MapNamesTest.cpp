// The level model's vocabulary: map types, areas, zones, layers, names and the small helpers.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "engine/Player.h"
#include "level/Room.h"

namespace {

// Pins the level model's constants and small static helpers to literal values, mostly through
// tables of rows whose failures print the row's name or inputs. The name tests go through the
// MapTest fixture: they install a recording plan, ask Map::getName, and compare the answer and
// sometimes the plan's log. The helper tests use plain TEST and need no plan. The portal test
// alone writes to Player's static fields, so it saves and restores them.
TEST(MapConstants, TypesAreasZonesAndLayers) {
    struct Row {
        const char* name;
        int value, expected;
    };
    const Row rows[] = {
        {"MAIN_DUNGEON", Map::MAIN_DUNGEON, 0},
        {"ITEM_DUNGEON", Map::ITEM_DUNGEON, 1},
        {"AREA", Map::AREA, 2},
        {"OVERWORLD", Map::OVERWORLD, 0},
        {"UNDERWORLD", Map::UNDERWORLD, 1},
        {"DUNGEONS", Map::DUNGEONS, 0},
        {"SEWERS", Map::SEWERS, 1},
        {"CAVES", Map::CAVES, 2},
        {"CHAOS", Map::CHAOS, 3},
        {"LEVELS_PER_ZONE", Map::LEVELS_PER_ZONE, 3},
        {"ZONE_TOTAL", Map::ZONE_TOTAL, 4},
        {"BACKGROUND", Map::BACKGROUND, 0},
        {"BLOCKS", Map::BLOCKS, 1},
        {"ENTITIES", Map::ENTITIES, 2},
        {"LAYER_NUM", Map::LAYER_NUM, 3},
        {"BACKGROUND_WIDTH", Map::BACKGROUND_WIDTH, 8},
        {"BACKGROUND_HEIGHT", Map::BACKGROUND_HEIGHT, 8},
        {"UNDERWORLD_BOAT_MIN", Map::UNDERWORLD_BOAT_MIN, 8},
        {"UNDERWORLD_BOAT_MAX", Map::UNDERWORLD_BOAT_MAX, 17},
        {"UNDERWORLD_PORTAL_X", Map::UNDERWORLD_PORTAL_X, 13},
        {"OVERWORLD_STAIRS_X", Map::OVERWORLD_STAIRS_X, 12},
        {"OVERWORLD_PORTAL_X", Map::OVERWORLD_PORTAL_X, 17},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.value, r.expected) << r.name;
    // Order matters as much as spelling: a zone's value is used as the index into this array, so
    // CAVES, which is 2, must find "caves" in the third place.
    EXPECT_EQ(Map::ZONE_NAMES,
              (std::array<std::string, 4>{"dungeons", "sewers", "caves", "chaos"}));
}

using MapNames = MapTest;

// The type is decided first, and the level matters only for areas. Levels 0 to 20 are all "pocket"
// in an item dungeon, while an area level other than 0 or 1, or an unknown type, gives an empty
// name instead of failing.
TEST_F(MapNames, AreasPocketAndOtherTypes) {
    struct Row {
        int level, type;
        const char* name;
    };
    const Row rows[] = {
        {Map::OVERWORLD, Map::AREA, "overworld"},
        {Map::UNDERWORLD, Map::AREA, "underworld"},
        {2, Map::AREA, ""},
        {-1, Map::AREA, ""},
        {0, Map::ITEM_DUNGEON, "pocket"},
        {1, Map::ITEM_DUNGEON, "pocket"},
        {9, Map::ITEM_DUNGEON, "pocket"},
        {10, Map::ITEM_DUNGEON, "pocket"},
        {20, Map::ITEM_DUNGEON, "pocket"},
        {5, 3, ""},
        {5, -1, ""},
        {Map::OVERWORLD, 7, ""},
    };
    RecordingPlan p;
    // Every level answers sewers, so a name wrongly taken from the plan would show up as "sewers"
    // in these rows.
    p.zoneOf = [](int) { return Map::SEWERS; };
    use(p);
    for (const Row& r : rows)
        EXPECT_EQ(Map::getName(r.level, r.type), r.name)
            << "level " << r.level << " type " << r.type;
}

// Main-dungeon names follow the plan's zone and carry no number.
TEST_F(MapNames, MainDungeonNameIsThePlansZone) {
    struct Row {
        int level, zone;
        const char* name;
    };
    const Row rows[] = {{1, Map::DUNGEONS, "dungeons"},
                        {5, Map::SEWERS, "sewers"},
                        {7, Map::CAVES, "caves"},
                        {12, Map::CHAOS, "chaos"},
                        {20, Map::SEWERS, "sewers"}};
    for (const Row& r : rows) {
        RecordingPlan p;
        // Any level other than the row's own answers dungeons, so asking about the wrong level
        // gives the wrong name. The first row expects dungeons anyway, and there only the log
        // check would notice.
        p.zoneOf = [r](int level) { return level == r.level ? r.zone : Map::DUNGEONS; };
        use(p);
        EXPECT_EQ(Map::getName(r.level, Map::MAIN_DUNGEON), r.name) << "level " << r.level;
        // The plan is new for each row, so the log must hold exactly one question: the zone, asked
        // once, with no seed or counter requested.
        EXPECT_EQ(p.log, std::vector<std::string>{"zone " + std::to_string(r.level)});
    }
}

// Without a run the stand-in plan answers: three dungeons levels, three sewers, two caves.
TEST_F(MapNames, StandInPlanZones) {
    // The empty entry at index 0 is padding that lets the level index the array directly; the loop
    // starts at 1.
    const char* expected[] = {"",       "dungeons", "dungeons", "dungeons", "sewers",
                              "sewers", "sewers",   "caves",    "caves",    "chaos",
                              "chaos",  "chaos",    "chaos"};
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(Map::getName(level, Map::MAIN_DUNGEON), expected[level]) << level;
}

// Cells outside the grid count as edge too. With width 5 and height 4 the last column is 4 and the
// last row 3, so (3, 2) is inside, while (4, 1), (5, 2) and (-1, 2) are not.
TEST(MapHelpers, OnEdgeIsTheOuterRing) {
    struct Row {
        int x, y;
        bool edge;
    };
    // A 5 by 4 grid.
    const Row rows[] = {{0, 0, true},  {4, 3, true},  {0, 2, true},  {4, 1, true},  {2, 0, true},
                        {2, 3, true},  {1, 1, false}, {3, 2, false}, {-1, 2, true}, {5, 2, true},
                        {2, -1, true}, {2, 4, true},  {3, 1, false}};
    for (const Row& r : rows)
        EXPECT_EQ(Map::onEdge(Pixel(r.x, r.y), 5, 4), r.edge) << r.x << "," << r.y;
}

TEST(MapHelpers, CreateGridIsRowsOfCells) {
    // The arguments are value, width, height: three rows of five cells, each holding 7. Swapping
    // the sizes would fail the row count.
    Map::TileGrid g = Map::createGrid(7, 5, 3);
    ASSERT_EQ(g.size(), 3u);
    for (const auto& row : g)
        EXPECT_EQ(row, std::vector<MapCell>(5, MapCell(7)));
    EXPECT_TRUE(Map::createGrid(1, 0, 0).empty());
}

TEST(MapHelpers, RoomComparisonsByTopRow) {
    // The second argument is the top row: 2, 9 and 2. The rooms high and level differ in column
    // and size but must still compare equal.
    Room high(3, 2, 4, 3), low(1, 9, 4, 3), level(8, 2, 5, 5);
    EXPECT_EQ(Map::sortRoomsTopWards(high, low), -1);
    EXPECT_EQ(Map::sortRoomsTopWards(low, high), 1);
    EXPECT_EQ(Map::sortRoomsTopWards(high, level), 0) << "only the top row counts";
    EXPECT_EQ(Map::sortRoomsBottomWards(high, low), 1);
    EXPECT_EQ(Map::sortRoomsBottomWards(low, high), -1);
    EXPECT_EQ(Map::sortRoomsBottomWards(level, high), 0);

    // Top rows are 5, 1, 5 and 8, so a and c tie.
    auto a = std::make_shared<Room>(0, 5, 4, 3), b = std::make_shared<Room>(1, 1, 4, 3),
         c = std::make_shared<Room>(2, 5, 4, 3), d = std::make_shared<Room>(3, 8, 4, 3);
    std::vector<std::shared_ptr<Room>> rooms = {a, b, c, d};
    Map::sortRooms(rooms, Map::sortRoomsTopWards);
    EXPECT_EQ(rooms, (std::vector<std::shared_ptr<Room>>{b, a, c, d}));
    // This sort starts from b, a, c, d, the previous result. Simply reversing that would give d,
    // c, a, b, so the expected order shows that the sort is stable.
    Map::sortRooms(rooms, Map::sortRoomsBottomWards);
    EXPECT_EQ(rooms, (std::vector<std::shared_ptr<Room>>{d, a, c, b})) << "ties keep order";
}

TEST(MapHelpers, PortalToPreviousLevelComparesTheLastExit) {
    // These statics outlive the test, so they are put back at the end. The checks between are
    // EXPECT, which carries on after a failure and still reaches the restore.
    const int savedLevel = Player::previousLevel, savedType = Player::previousPortalType,
              savedMap = Player::previousMapType;
    Player::previousPortalType = 1;
    Player::previousLevel = 4;
    Player::previousMapType = Map::MAIN_DUNGEON;
    struct Row {
        int x, y, type, level, mapType;
        bool match;
    };
    // Each failing row changes just one of type, level and map type from the stored exit, so all
    // three must match.
    const Row rows[] = {
        {0, 0, 1, 4, Map::MAIN_DUNGEON, true},
        {99, -7, 1, 4, Map::MAIN_DUNGEON, true}, // the cell is not consulted
        {0, 0, 0, 4, Map::MAIN_DUNGEON, false},
        {0, 0, 1, 5, Map::MAIN_DUNGEON, false},
        {0, 0, 1, 4, Map::ITEM_DUNGEON, false},
        {0, 0, 1, 4, Map::AREA, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Map::isPortalToPreviousLevel(r.x, r.y, r.type, r.level, r.mapType), r.match)
            << r.type << " " << r.level << " " << r.mapType;
    Player::previousLevel = savedLevel;
    Player::previousPortalType = savedType;
    Player::previousMapType = savedMap;
}

} // namespace
