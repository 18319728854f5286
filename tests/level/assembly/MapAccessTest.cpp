// Access points on small hand-drawn layouts and on whole levels: the cell rule, the rooms
// tried in turn, the marks, where the player enters when nothing matches, bad stored
// records, and the plain hall when no layout has room left.
#include <gtest/gtest.h>

#include "FixtureMap.h"
#include "MapFixture.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Surface.h"

namespace {

// Saves the player's static exit record for each test and puts it back afterwards, in the order
// type, level, map type; saved and TearDown must agree on it. The layout restart limit is static
// too and returns to its maximum, since one test lowers it.
class MapAccess : public MapTest {
  protected:
    void TearDown() override {
        Player::previousPortalType = saved[0];
        Player::previousLevel = saved[1];
        Player::previousMapType = saved[2];
        MapBitmap::layoutRestartLimit = MapBitmap::MAX_LAYOUT_RESTARTS;
        MapTest::TearDown();
    }
    int saved[3] = {Player::previousPortalType, Player::previousLevel, Player::previousMapType};

    static void cameFrom(int type, int level, int mapType) {
        Player::previousPortalType = type;
        Player::previousLevel = level;
        Player::previousMapType = mapType;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test; each hit
    // adds 1. Text after the prefix is free to vary.
    int tracesStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const std::string& t : traces)
            n += t.rfind(prefix, 0) == 0;
        return n;
    }
};

// Coordinates are column and row in the drawing. A good cell is open, has rock or, if allowed, a
// plain ledge below it, and has neither rock nor a secret wall at its sides. For example (12, 5)
// fails because of the rock at (12, 4), and (6, 2) stands on the ledge at (6, 3).
TEST_F(MapAccess, CellRule) {
    auto m = fixtureMap({"################", //
                         "#..............#", //
                         "#..............#", //
                         "#.....-T..H....#", //
                         "#...G.......#..#", //
                         "#......S......H#", //
                         "################"});
    struct Row {
        int x, y;
        bool ledges, good;
        const char* why;
    };
    const Row rows[] = {
        {2, 5, true, true, "open floor on rock"},
        {1, 5, true, false, "rock to the left"},
        {4, 5, true, false, "a reserved cell above"},
        {6, 5, true, false, "a secret wall to the right"},
        {8, 5, true, false, "a secret wall to the left"},
        {12, 5, true, false, "rock above"},
        {13, 5, true, true, "a ladder beside is no obstacle"},
        {14, 5, true, false, "a ladder cell itself"},
        {6, 2, true, true, "on a ledge, ledges allowed"},
        {6, 2, false, false, "on a ledge, ledges forbidden"},
        {7, 2, true, false, "on a ladder ledge"},
        {6, 3, true, false, "a ledge cell over open space"},
        {5, 3, true, false, "open space below"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(m->goodPortalPosition(r.x, r.y, r.ledges), r.good) << r.why;

    // From here on (2, 5), which passed above, is spoiled by one thing at a time. Each is cleared
    // before the next, so a failure can have only one cause. The portal at (3, 5) is a side
    // neighbour, the one at (3, 4) touches only at a corner.
    m->portals = {Pixel(3, 5)};
    EXPECT_FALSE(m->goodPortalPosition(2, 5)) << "beside a portal";
    m->portals = {Pixel(3, 4)};
    EXPECT_TRUE(m->goodPortalPosition(2, 5)) << "a diagonal neighbour is allowed";
    m->portals.clear();
    m->stairsDown = Pixel(2, 4);
    EXPECT_FALSE(m->goodPortalPosition(2, 5)) << "under the stairs";
    m->stairsDown.reset();
    // The room starts at (1, 1) and is 3 wide and 5 high, so it covers columns 1 to 3 and rows 1
    // to 5, with (2, 5) in its bottom row.
    m->bitmap->leftSecretRoom = std::make_shared<Room>(1, 1, 3, 5);
    EXPECT_FALSE(m->goodPortalPosition(2, 5)) << "inside a secret side room";
}

// The topmost room has no candidate: its draws are spent and the next room takes the stairs.
TEST_F(MapAccess, RoomsTriedInVainSpendTheirDraws) {
    // Room a is a shaft one column wide, so its only surface has rock on both sides. In room b,
    // columns 5 and 8 touch the side walls, which leaves 6 and 7.
    auto a = std::make_shared<Room>(2, 1, 1, 2), b = std::make_shared<Room>(5, 2, 4, 1);
    auto m = fixtureMap({"##########", //
                         "##.##....#", //
                         "##.##....#", //
                         "##########"},
                        2, {b, a});
    ASSERT_EQ(a->surfaces.size(), 1u);
    ASSERT_EQ(b->surfaces.size(), 4u);
    // A copy of the generator's state, so the draws made since can be counted. Levels depend on
    // the sequence of draws, and a change in their number shifts everything built afterwards.
    const Rng before = Map::random;
    ASSERT_TRUE(m->createAccessPoint(Portal::STAIRS, Map::sortRoomsTopWards));
    // One draw for a's surface, four for b's, and one more that the failing search at the end does
    // not make.
    EXPECT_EQ(drawsBetween(before, Map::random), 1 + 4 + 1);
    EXPECT_EQ(m->bitmap->rooms.front(), a) << "the list itself is sorted";
    ASSERT_TRUE(m->stairsUp);
    EXPECT_EQ(m->stairsUp->y, 2);
    EXPECT_TRUE(m->stairsUp->x == 6 || m->stairsUp->x == 7);
    EXPECT_EQ(m->layers[Map::ENTITIES][2][m->stairsUp->x], MapCell(MapTileConverter::STAIRS_UP));
    EXPECT_EQ(m->bitmap->bitmapData.getPixel32(m->stairsUp->x, 2), MapBitmap::GATE);
    EXPECT_FALSE(Surface::map[2][m->stairsUp->x]) << "its surface leaves the pool";
    EXPECT_EQ(b->surfaces.size(), 3u);

    // The other candidate now stands beside the stairs, and no other cell passes.
    const Rng again = Map::random;
    // The search now begins with b, which has three surfaces left, and then tries a's one. If the
    // stairs took column 6, column 7 is beside them, and 5 and 8 still touch rock.
    EXPECT_FALSE(m->createAccessPoint(Portal::STAIRS, Map::sortRoomsBottomWards));
    EXPECT_EQ(drawsBetween(again, Map::random), 3 + 1) << "one draw per surface looked at";
}

// setPortal does not apply the cell rule: the two portals stand side by side and both are stored.
// Only the mark differs, as the ledge pixel at (3, 2) keeps its value instead of turning into a
// gate.
TEST_F(MapAccess, PortalMarksOnlyOpenFloor) {
    auto m = fixtureMap({"#######", //
                         "#.....#", //
                         "#..-..#", //
                         "#######"});
    m->setPortal(2, 2, Content::portalXML(Portal::PORTAL, 4, Map::MAIN_DUNGEON));
    m->setPortal(3, 2, Content::portalXML(Portal::PORTAL, 5, Map::MAIN_DUNGEON));
    EXPECT_EQ(m->bitmap->bitmapData.getPixel32(2, 2), MapBitmap::GATE);
    EXPECT_EQ(m->bitmap->bitmapData.getPixel32(3, 2), MapBitmap::LEDGE);
    EXPECT_EQ(m->portals, (std::vector<Pixel>{Pixel(2, 2), Pixel(3, 2)}));
    auto p = std::dynamic_pointer_cast<Portal>(m->layers[Map::ENTITIES][2][3].object());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->targetLevel, 5);
    // The portal is built but not yet active, and its rectangle is already in pixels: column 3
    // gives x = 48.
    EXPECT_FALSE(p->active);
    EXPECT_EQ(p->state, Portal::OPEN);
    EXPECT_EQ(p->rect.x, 48);
    EXPECT_EQ(p->rect.width, 16);
}

// Where she enters when no access point leads back where she came from.
TEST_F(MapAccess, StartFallsBackToStairsUpThenFirstPortalThenStairsDown) {
    struct Row {
        int level, type, portals;
        const char* expected;
    };
    // Level 2 has both stairs up and a portal, so the first row shows which of them wins. The item
    // dungeon has no stairs up to fall back on; with no portals either, start stays empty and a
    // different trace is written.
    const Row rows[] = {{2, Map::MAIN_DUNGEON, 1, "stairs up"},
                        {7, Map::ITEM_DUNGEON, 2, "first portal"},
                        {7, Map::ITEM_DUNGEON, 0, "none"}};
    for (const Row& r : rows) {
        RecordingPlan plan;
        for (int i = 0; i < r.portals; ++i)
            plan.portals.push(Content::portalXML(Portal::PORTAL, 30 + i, Map::MAIN_DUNGEON));
        use(plan);
        // No access point here leads to level 999, so the fallback is taken every time.
        cameFrom(Portal::PORTAL, 999, Map::MAIN_DUNGEON);
        traces.clear();
        Map m(r.level, r.type);
        const std::string what = r.expected;
        if (what == "none") {
            EXPECT_FALSE(m.start);
            EXPECT_EQ(tracesStartingWith("no access point on pocket 7"), 1);
            continue;
        }
        ASSERT_TRUE(m.start) << what;
        EXPECT_EQ(*m.start, what == "stairs up" ? *m.stairsUp : m.portals.front()) << what;
        EXPECT_EQ(tracesStartingWith("no access point matches the last exit on "), 1) << what;
        // Exactly one room may carry the start flag; adding the flags up catches both none and
        // several.
        int flagged = 0;
        for (const auto& room : m.bitmap->rooms)
            flagged += room->start;
        EXPECT_EQ(flagged, 1) << what;
    }
}

TEST_F(MapAccess, BadPortalRecordsAreSkippedWithOneTraceLine) {
    // Builds a document with a single element and the given attributes. Values are passed as text,
    // so malformed numbers such as "one", "1.5" or an empty value can be written.
    auto record = [](const char* element, std::vector<std::pair<const char*, const char*>> attrs) {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node n = doc->append_child(element);
        for (auto& [k, v] : attrs)
            n.append_attribute(k) = v;
        return Amf3Value(doc);
    };
    const std::vector<std::pair<Amf3Value, const char*>> bad = {
        {record("item", {{"type", "1"}, {"targetLevel", "3"}, {"targetType", "0"}}), "element"},
        {Amf3Value(std::string("portal")), "not xml"},
        {record("portal", {{"type", "1"}, {"targetLevel", "3"}}), "missing"},
        {record("portal", {{"type", "one"}, {"targetLevel", "3"}, {"targetType", "0"}}), "text"},
        {record("portal", {{"type", "1"}, {"targetLevel", "1.5"}, {"targetType", "0"}}), "real"},
        {record("portal", {{"type", ""}, {"targetLevel", "3"}, {"targetType", "0"}}), "empty"},
        {record("portal", {{"type", "9"}, {"targetLevel", "3"}, {"targetType", "0"}}), "type"},
        {record("portal", {{"type", "-1"}, {"targetLevel", "3"}, {"targetType", "0"}}), "type"},
        {record("portal", {{"type", "1"}, {"targetLevel", "2"}, {"targetType", "2"}}), "area"},
        {record("portal", {{"type", "1"}, {"targetLevel", "-3"}, {"targetType", "1"}}), "pocket"},
        {record("portal", {{"type", "1"}, {"targetLevel", "3"}, {"targetType", "5"}}), "kind"},
    };
    for (const auto& [rec, why] : bad) {
        RecordingPlan plan;
        plan.portals.push(rec);
        // A good record follows each bad one, so a portal count of 1 shows that the bad record was
        // skipped without ending the list.
        plan.portals.push(Content::portalXML(Portal::PORTAL, 8, Map::MAIN_DUNGEON));
        use(plan);
        traces.clear();
        Map m(3, Map::MAIN_DUNGEON);
        EXPECT_EQ(m.portals.size(), 1u) << why << ": the rest builds";
        EXPECT_EQ(tracesStartingWith("skipped a portal record on dungeons 3: "), 1) << why;
        // The && stops at a null result, so xml() is not called on a record that gave no entity,
        // such as the plain string. The name test leaves out the "item" element, for which an
        // entity may be returned.
        EXPECT_FALSE(Content::XMLToEntity(1, 1, rec, 3, Map::MAIN_DUNGEON) &&
                     rec.xml().name() == std::string("portal"))
            << why;

        // An area's stored list: the first record that can be built is its portal.
        traces.clear();
        // The same plan serves a second map. The traces were cleared first, so the count of one
        // belongs to this map alone.
        Map under(Map::UNDERWORLD, Map::AREA);
        EXPECT_EQ(under.portals, std::vector<Pixel>{Pixel(13, 10)}) << why;
        EXPECT_EQ(tracesStartingWith("skipped a portal record on underworld 1: "), 1) << why;
    }
}

// More portals than any layout has room for: the layout starts again, and past the bound
// the level is the plain hall with as many access points as fit.
TEST_F(MapAccess, TooManyPortalsEndInThePlainHall) {
    // Sixty valid portals with targets 100 to 159, and at the end one whose target type is not
    // accepted.
    RecordingPlan plan;
    for (int i = 0; i < 60; ++i)
        plan.portals.push(Content::portalXML(Portal::PORTAL, 100 + i, Map::MAIN_DUNGEON));
    plan.portals.push(Content::portalXML(Portal::PORTAL, 7, 9));
    use(plan);
    // Two restarts are enough to reach the hall. The limit must be set before the map is
    // constructed, because the layout is built there.
    MapBitmap::layoutRestartLimit = 2;
    Map m(1, Map::MAIN_DUNGEON);
    EXPECT_TRUE(m.bitmap->hall);
    EXPECT_GE(m.accessPointRestarts, 1);
    EXPECT_GE(tracesStartingWith("failed to create portal on dungeons 1"), 1);
    EXPECT_EQ(tracesStartingWith("skipped a portal record on dungeons 1: "), 1)
        << "a bad record is traced once, however often the layout starts again";
    EXPECT_GE(tracesStartingWith("no cell for an access point on dungeons 1 in the hall"), 1);
    ASSERT_TRUE(m.stairsUp);
    EXPECT_FALSE(m.portals.empty());
    std::vector<Pixel> cells = m.portals;
    cells.push_back(*m.stairsUp);
    if (m.stairsDown) cells.push_back(*m.stairsDown);
    // Compares each pair of access points once. A distance of columns plus rows above 1 rules out
    // a shared cell and direct neighbours, while diagonal ones, at distance 2, are allowed, so the
    // cell rule also holds in the hall.
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT(std::abs(cells[i].x - cells[j].x) + std::abs(cells[i].y - cells[j].y), 1);
    EXPECT_TRUE(m.start);
}

} // namespace
