// Traps, secret walls, altars, torches, decor, chaos walls and critters on small drawn
// levels, where each rule's edge shows.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "MapFixture.h"
#include "engine/Altar.h"
#include "engine/ChaosWall.h"
#include "engine/Torch.h"
#include "level/Fixture.h"
#include "level/Room.h"
#include "level/Surface.h"
#include "phys/Collider.h"

namespace {

using M = MapTileConverter;
using Draw = std::function<bool(double)>;

bool below(double v, double p) {
    return v < p;
}

// A generator state whose next draws pass the given tests, in order.
uint32_t stateFor(const std::vector<Draw>& draws) {
    for (uint32_t s = 1;; ++s) {
        Rng r(s);
        bool ok = true;
        for (const Draw& d : draws)
            if (!d(r.value())) {
                ok = false;
                break;
            }
        if (ok) return s;
    }
}

// Generator states far apart for a run of small numbers: a small state's first draws are
// all small.
uint32_t spread(uint32_t n) {
    return n * 2654435761u;
}

template <class T> std::vector<std::shared_ptr<T>> objectsOf(const Map& m) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& row : m.layers[Map::ENTITIES])
        for (const MapCell& cell : row)
            for (const MapCell::Thing& v : cell.things())
                if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&v))
                    if (auto t = std::dynamic_pointer_cast<T>(*e)) out.push_back(t);
    return out;
}

class MapFeatures : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        use(plan);
    }
    RecordingPlan plan;

    // A level drawn by hand, as a level 2 of the zone: the layers and the working copy
    // made as assembly makes them, the rooms given their surfaces.
    Map drawn(const std::vector<std::string>& rows, int zone, const std::vector<Room>& rooms = {}) {
        Map m(0, Map::MAIN_DUNGEON);
        m.bitmap = std::make_shared<MapBitmap>(fixtureLayout(rows, Map::random));
        for (const Room& r : rooms)
            m.bitmap->rooms.push_back(std::make_shared<Room>(r));
        m.bitmap->zone = zone;
        m.bitmap->createSurfaces();
        m.level = 2;
        m.zone = zone;
        m.width = m.bitmap->width();
        m.height = m.bitmap->height();
        m.start.reset();
        m.portals.clear();
        m.completionCount = 0;
        m.convertMapBitmap();
        m.pixels = pixelsOf(m.bitmap->bitmapData);
        return m;
    }
};

TEST_F(MapFeatures, SecretWallSideIsTheHalfItStandsIn) {
    struct Row {
        int x, side;
    };
    // Ten columns: half the width is 5, which still counts as the left.
    const Row rows[] = {{1, Collider::LEFT},
                        {4, Collider::LEFT},
                        {5, Collider::LEFT},
                        {6, Collider::RIGHT},
                        {8, Collider::RIGHT}};
    for (const Row& r : rows) {
        std::string mid = "#.........";
        mid[static_cast<size_t>(r.x)] = 'S';
        mid.back() = '#';
        Map m = drawn({"##########", mid, "##########"}, Map::DUNGEONS);
        auto walls = objectsOf<Stone>(m);
        ASSERT_EQ(walls.size(), 1u) << r.x;
        const Stone& w = *walls[0];
        EXPECT_EQ(w.side, r.side) << r.x;
        EXPECT_EQ(w.name, Stone::SECRET_WALL);
        EXPECT_EQ(w.mapX, r.x);
        EXPECT_EQ(w.mapY, 1);
        EXPECT_EQ(w.mapZ, Map::ENTITIES);
        // Parked: waiting in its cell, joining the entity list only once it is live.
        EXPECT_FALSE(w.active);
        EXPECT_TRUE(w.addToEntities);
        EXPECT_EQ(m.getValue(r.x, 1, Map::BLOCKS), M::WALL);
        EXPECT_EQ(m.completionCount, 1);
    }
}

// Three planned traps with one pit cut by the layout: the pit and two others, three to
// deal with; the others stand on rock floors under a ceiling, one tile below the floor
// cell, with their dart guns in that ceiling.
TEST_F(MapFeatures, TrapsAndAPitOnTheCount) {
    plan.traps = 3;
    const std::vector<std::string> rows = {"##########", //
                                           "#........#", //
                                           "#.-......#", //
                                           "#........#", //
                                           "###P######", //
                                           "#........#", //
                                           "##########"};
    for (uint32_t seed : {1u, 77u, 4000u}) {
        Map m = drawn(rows, Map::DUNGEONS);
        m.bitmap->pitTraps = 1;
        Map::random.r = spread(seed);
        m.createOtherTraps();
        auto traps = objectsOf<Trap>(m);
        ASSERT_EQ(traps.size(), 3u) << seed;
        int pits = 0;
        for (const auto& t : traps) {
            EXPECT_FALSE(t->active);
            EXPECT_TRUE(t->addToEntities);
            if (t->name == Trap::PIT) {
                ++pits;
                EXPECT_EQ(t->mapX, 3);
                EXPECT_EQ(t->mapY, 4);
                EXPECT_FALSE(t->dartPos);
                continue;
            }
            EXPECT_EQ(t->name, Trap::TELEPORT_DART) << "the dungeons have darts only";
            EXPECT_EQ(m.getValue(t->mapX, t->mapY, Map::BLOCKS), M::WALL);
            ASSERT_TRUE(t->dartPos);
            EXPECT_EQ(t->dartPos->x, t->mapX);
            // The ledge above a floor cell is passed through on the way to the ceiling.
            EXPECT_EQ(t->dartPos->y, t->mapY == 4 ? 0 : 4) << t->mapX << "," << t->mapY;
            EXPECT_FALSE(Surface::map[t->mapY - 1][t->mapX]) << "the trap's floor left the pool";
        }
        EXPECT_EQ(pits, 1);
        EXPECT_EQ(m.completionCount, 3) << seed;
    }
}

// Floors under a ladder, and floors with no ceiling before the top row, hold no trap;
// a count beyond the positions stops when they run out, and only traps placed count.
TEST_F(MapFeatures, TrapPositionsNeedACeiling) {
    plan.traps = 1000;
    // Column 1 is open up to the top row, column 5 has a ladder over its floor, column 2
    // is a ladder: none of them holds a trap.
    Map m = drawn({"########", //
                   "#.######", //
                   "#.H#.H.#", //
                   "#.H....#", //
                   "########"},
                  Map::CHAOS);
    m.createOtherTraps();
    std::set<std::pair<int, int>> at;
    for (const auto& t : objectsOf<Trap>(m)) {
        at.insert({t->mapX, t->mapY});
        EXPECT_EQ(t->dartPos.has_value(), t->name != Trap::MONSTER_PORTAL);
    }
    const std::set<std::pair<int, int>> expected = {{3, 4}, {4, 4}, {6, 4}};
    EXPECT_EQ(at, expected);
    EXPECT_EQ(m.completionCount, 3);
}

TEST_F(MapFeatures, ChaosTrapsAreOftenMonsterPortals) {
    plan.traps = 1000;
    int portals = 0, all = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Map m = drawn({"############", "############", "#..........#", "############"}, Map::CHAOS);
        Map::random.r = spread(seed);
        m.createOtherTraps();
        for (const auto& t : objectsOf<Trap>(m)) {
            ++all;
            portals += t->name == Trap::MONSTER_PORTAL;
        }
    }
    EXPECT_EQ(all, 60 * 10);
    EXPECT_NEAR(portals / static_cast<double>(all), 1.0 / 6, 0.05);
}

// Two planned altars and two candidates, one of them beside a quest gem's cell: whichever
// is drawn first, the one beside the gem uses up an altar and places nothing.
TEST_F(MapFeatures, FailedAltarCandidateUsesUpAnAltar) {
    plan.altars = 2;
    const std::vector<std::string> rows = {"######", "#....#", "######"};
    for (uint32_t seed : {3u, 5u, 1234u, 99999u}) {
        Map m = drawn(rows, Map::DUNGEONS);
        m.setValue(4, 1, Map::ENTITIES, M::RAT);
        Map::random.r = spread(seed);
        Rng twoDraws = Map::random;
        twoDraws.step(2);
        m.createAltars();
        auto altars = objectsOf<Altar>(m);
        ASSERT_EQ(altars.size(), 1u) << seed;
        EXPECT_EQ(altars[0]->mapX, 2) << "never at a floor's edge, nor beside the gem";
        EXPECT_FALSE(altars[0]->active);
        EXPECT_TRUE(altars[0]->gfx);
        EXPECT_EQ(Map::random.r, twoDraws.r) << seed;
        EXPECT_FALSE(Surface::map[1][2]);
    }
}

TEST_F(MapFeatures, HugeAltarCountsStopWhenCandidatesRunOut) {
    plan.altars = 500;
    Map m = drawn({"##########", "#........#", "##########"}, Map::DUNGEONS);
    Rng sixDraws = Map::random;
    sixDraws.step(6);
    m.createAltars();
    // Six candidates (columns 2 to 7), each drawn once; one drawn beside an altar already
    // placed is used up, so two or three stand and never side by side.
    EXPECT_EQ(Map::random.r, sixDraws.r);
    std::set<int> columns;
    for (const auto& a : objectsOf<Altar>(m))
        columns.insert(a->mapX);
    EXPECT_GE(columns.size(), 2u);
    EXPECT_LE(columns.size(), 3u);
    for (int x : columns)
        EXPECT_FALSE(columns.count(x + 1)) << x;
}

// A room whose drawn surface is a ladder cell gets no torch, and no second surface is
// tried: one draw a room with surfaces, none for a room without.
TEST_F(MapFeatures, TorchRoomsTryOnce) {
    const std::vector<std::string> rows = {"#######", //
                                           "#H#...#", //
                                           "#H#...#", //
                                           "#######"};
    Map m = drawn(rows, Map::DUNGEONS, {Room(1, 1, 1, 2), Room(3, 1, 3, 2), Room(5, 0, 1, 1)});
    ASSERT_EQ(m.bitmap->rooms[0]->surfaces.size(), 2u);
    ASSERT_TRUE(m.bitmap->rooms[2]->surfaces.empty());
    Rng twoDraws = Map::random;
    twoDraws.step(2);
    m.createTorches();
    EXPECT_EQ(Map::random.r, twoDraws.r);
    auto torches = objectsOf<Torch>(m);
    ASSERT_EQ(torches.size(), 1u);
    EXPECT_GE(torches[0]->mapX, 3);
    EXPECT_EQ(torches[0]->mapY, 2);
    EXPECT_FALSE(torches[0]->active);
    EXPECT_TRUE(torches[0]->gfx);
}

// The dungeons' first rule under a ceiling: a pillar down to rock, a chain down to a
// ledge, nothing down to a ladder ledge; a single pillar or nothing with rock right below.
TEST_F(MapFeatures, PillarAndChain) {
    struct Row {
        std::string name;
        std::vector<std::string> rows;
        std::vector<Draw> draws;
        std::vector<std::vector<int>> column; // ids of column 1, rows 1 down, by alternative
    };
    const Draw yes = [](double v) { return below(v, 0.4); };
    const Draw no = [](double v) { return !below(v, 0.4); };
    const Row rows[] = {
        {"pillar",
         {"###", "#.#", "#.#", "#.#", "#.#", "###"},
         {yes},
         {{M::PILLAR_TOP, M::PILLAR_MID1, M::PILLAR_MID1, M::PILLAR_BOTTOM},
          {M::PILLAR_TOP, M::PILLAR_MID1, M::PILLAR_MID2, M::PILLAR_BOTTOM},
          {M::PILLAR_TOP, M::PILLAR_MID2, M::PILLAR_MID1, M::PILLAR_BOTTOM},
          {M::PILLAR_TOP, M::PILLAR_MID2, M::PILLAR_MID2, M::PILLAR_BOTTOM}}},
        {"two-cell pillar",
         {"###", "#.#", "#.#", "###"},
         {yes},
         {{M::PILLAR_TOP, M::PILLAR_BOTTOM}}},
        {"chain",
         {"###", "#.#", "#.#", "#.#", "#-#", "###"},
         {yes},
         {{M::CHAIN_TOP, M::CHAIN_MID, M::CHAIN_BOTTOM, 0}}},
        {"ladder ledge",
         {"###", "#.#", "#.#", "#T#", "###"},
         {yes, [](double v) { return !below(v, 0.05); }},
         {{0, 0, 0}}},
        {"single pillar",
         {"###", "#.#", "###"},
         {yes, yes},
         {{M::PILLAR_SINGLE1}, {M::PILLAR_SINGLE2}}},
        {"no single pillar", {"###", "#.#", "###"}, {yes, no}, {{0}}},
        {"skull once the first rule fails",
         {"###", "#.#", "###"},
         {no, [](double v) { return below(v, 0.01); }},
         {{M::SKULL}}},
        {"recess",
         {"###", "#.#", "###"},
         {no, [](double v) { return !below(v, 0.01); }, [](double v) { return below(v, 0.05); }},
         {{M::RECESS}}},
    };
    for (const Row& r : rows) {
        Map m = drawn(r.rows, Map::DUNGEONS);
        Map::random.r = stateFor(r.draws);
        m.createDecor();
        std::vector<int> column;
        for (int y = 1; y < m.height - 1; ++y)
            column.push_back(m.getValue(1, y, Map::BACKGROUND).id());
        bool matched = false;
        for (const auto& alt : r.column)
            matched = matched || alt == column;
        EXPECT_TRUE(matched) << r.name;
    }
}

// No decor lands on a marked cell, nor a recess right above one.
TEST_F(MapFeatures, MarkedCellsKeepClearOfDecor) {
    int recesses = 0;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        Map m = drawn({"#####", "#...#", "#...#", "#.G.#", "#####"}, Map::DUNGEONS);
        Map::random.r = spread(seed);
        m.createDecor();
        EXPECT_TRUE(m.getValue(2, 3, Map::BACKGROUND).empty());
        EXPECT_NE(m.getValue(2, 2, Map::BACKGROUND), M::RECESS);
        recesses += m.getValue(1, 3, Map::BACKGROUND) == M::RECESS;
    }
    EXPECT_GT(recesses, 0);
}

// The sewer's plugs fall only in one-tile corridors and leave the working copy alone.
TEST_F(MapFeatures, PlugsOnlyInNarrowCorridors) {
    const std::vector<std::string> rows = {"##########", //
                                           "#..#######", //
                                           "#........#", //
                                           "#..#######", //
                                           "##########"};
    int plugs = 0;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        Map m = drawn(rows, Map::SEWERS);
        const std::vector<uint32_t> before = m.pixels;
        Map::random.r = spread(seed);
        m.createChaosWalls();
        EXPECT_EQ(m.pixels, before);
        for (const auto& w : objectsOf<ChaosWall>(m)) {
            ++plugs;
            EXPECT_EQ(w->mapY, 2);
            EXPECT_GE(w->mapX, 4);
            EXPECT_LE(w->mapX, 8);
            EXPECT_FALSE(w->active);
            EXPECT_EQ(m.getValue(w->mapX, w->mapY, Map::BLOCKS), M::WALL);
            EXPECT_EQ(ChaosWall::chaosWalls[2][static_cast<size_t>(w->mapX)].lock(), w);
        }
    }
    EXPECT_NEAR(plugs / (50.0 * 5), 0.4, 0.08);
}

// A chaos growth on a floor with a wall to its left grows up, not right, and stops at the
// top row.
TEST_F(MapFeatures, ChaosGrowthRunsUpFromAFloor) {
    Map m = drawn({"####", //
                   "#.##", //
                   "#..#", //
                   "####"},
                  Map::CHAOS);
    const Draw grow = [](double v) { return below(v, 0.4); };
    const Draw still = [](double v) { return !below(v, 0.4); };
    Map::random.r = stateFor({still, grow, still});
    m.createChaosWalls();
    std::set<std::pair<int, int>> at;
    for (const auto& w : objectsOf<ChaosWall>(m))
        at.insert({w->mapX, w->mapY});
    const std::set<std::pair<int, int>> expected = {{1, 1}, {1, 2}};
    EXPECT_EQ(at, expected);
}

// An upward run stops below a ledge, a ladder, a mark or anything placed.
TEST_F(MapFeatures, UpwardRunStopsAtWhatIsInTheWay) {
    const Draw yes = [](double v) { return below(v, 0.4); };
    const Draw no = [](double v) { return !below(v, 0.4); };
    const Draw any = [](double) { return true; };
    struct Row {
        const char* name;
        std::string middle;
        bool object;
        std::vector<Draw> draws;
    };
    // The top cell is a one-tile corridor (a plug draw); an open middle cell holding an
    // object is not free, so it makes only its plug draw.
    const Row rows[] = {{"ledge", "#-#", false, {no, no, yes}},
                        {"ladder", "#H#", false, {no, no, yes}},
                        {"mark", "#G#", false, {no, no, yes}},
                        {"object", "#.#", true, {no, no, any, yes}}};
    for (const Row& r : rows) {
        Map m = drawn({"###", "#.#", r.middle, "#.#", "###"}, Map::CHAOS);
        if (r.object) m.setValue(1, 2, Map::ENTITIES, M::RAT);
        Map::random.r = stateFor(r.draws);
        m.createChaosWalls();
        std::set<std::pair<int, int>> at;
        for (const auto& w : objectsOf<ChaosWall>(m))
            at.insert({w->mapX, w->mapY});
        const std::set<std::pair<int, int>> expected = {{1, 3}};
        EXPECT_EQ(at, expected) << r.name;
    }
}

// The chaos-wall grid is new on every build, sized to the level.
TEST_F(MapFeatures, ChaosWallGridIsResetEachBuild) {
    ChaosWall::init(3, 3);
    ChaosWall::chaosWalls[1][1] = std::make_shared<ChaosWall>(1, 1);
    Map m = drawn({"#####", "#...#", "#####"}, Map::DUNGEONS);
    m.createChaosWalls();
    ASSERT_EQ(ChaosWall::chaosWalls.size(), 3u);
    ASSERT_EQ(ChaosWall::chaosWalls[0].size(), 5u);
    EXPECT_TRUE(ChaosWall::chaosWalls[1][1].expired());
}

// A level of 40 by 30 tiles asks for 43 critters; where every open cell gives a hold they
// all come, where few do the 1002 tries of three draws run out first.
TEST_F(MapFeatures, CritterCountExample) {
    std::vector<std::string> striped, sparse;
    for (int y = 0; y < 30; ++y) {
        std::string row(40, '#');
        if (y % 2 == 1 && y < 29)
            for (int x = 1; x < 39; ++x)
                row[static_cast<size_t>(x)] = '.';
        striped.push_back(row);
        std::string room(40, '#');
        if (y > 0 && y < 4) room.replace(1, 3, "...");
        sparse.push_back(room);
    }
    Map full = drawn(striped, Map::SEWERS);
    full.createCritters();
    int placed = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const int id = full.getValue(x, y, Map::ENTITIES).id();
            if (id < M::RAT || id > M::COG_BAT) continue;
            ++placed;
            EXPECT_NE(y, full.height - 1);
            EXPECT_NE(x, full.width - 1);
        }
    EXPECT_EQ(placed, 43);

    // Rock but for one small room: most tries hit rock, and every try draws three times.
    Map few = drawn(sparse, Map::SEWERS);
    Rng allTries = Map::random;
    allTries.step(3 * 1002);
    few.createCritters();
    EXPECT_EQ(Map::random.r, allTries.r);
    int fewPlaced = 0;
    for (int y = 0; y < few.height; ++y)
        for (int x = 0; x < few.width; ++x)
            fewPlaced += few.getValue(x, y, Map::ENTITIES).id() != 0;
    EXPECT_GT(fewPlaced, 0);
    EXPECT_LE(fewPlaced, 9);
}

// Each kind's hold, read from the layout (a pit above is no ceiling) and the block layer
// (a chaos wall below is a floor).
TEST_F(MapFeatures, CrittersHaveAHold) {
    struct Row {
        std::vector<std::string> rows;
        std::set<int> holds, fails;
    };
    const Row rows[] = {
        // Under a pit's trap door no spider or bat hangs; a rat stands on the pit.
        {{"###", "#P#", "#.#", "###"}, {M::RAT}, {M::SPIDER, M::BAT}},
        // Over a ledge a rat stands, under rock a spider hangs; on the ledge nothing holds.
        {{"###", "#.#", "#-#", "#.#", "###"}, {M::RAT, M::SPIDER}, {}},
    };
    for (const Row& r : rows) {
        std::set<int> placed;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Map m = drawn(r.rows, Map::DUNGEONS);
            Map::random.r = spread(seed);
            m.createCritters();
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (int id = m.getValue(x, y, Map::ENTITIES).id()) placed.insert(id);
            EXPECT_TRUE(m.getValue(1, 2, Map::ENTITIES).empty() || r.rows[2] != "#-#");
        }
        for (int id : r.holds)
            EXPECT_TRUE(placed.count(id)) << id;
        for (int id : r.fails)
            EXPECT_FALSE(placed.count(id)) << id;
    }
}

} // namespace
