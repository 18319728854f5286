#include <gtest/gtest.h>

#include "Fixture.h"
#include "LayoutCheck.h"
#include "LevelCases.h"
#include "geom/Tile.h"
#include "level/Surface.h"
#include "phys/Collider.h"

namespace {
MapBitmap::Counters fixed(int traps, int secrets) {
    return {[traps] { return traps; }, [secrets] { return secrets; }};
}
} // namespace

// The test's own search must catch what it is there for.
TEST(LayoutCheck, FindsAStepWithoutLadderAndAcceptsOneWithIt) {
    std::vector<std::string> step = {"########", "#......#", "#......#",
                                     "#...####", "#...####", "########"};
    EXPECT_GT(layoutcheck::unreachable(fromRows(step)), 0);
    step[3][3] = 'T';
    step[4][3] = 'H';
    EXPECT_EQ(layoutcheck::unreachable(fromRows(step)), 0);
    EXPECT_NE(layoutcheck::codesAndRing(fromRows({"###", "#.#", "#.#"})), "");
    EXPECT_NE(layoutcheck::codesAndRing(fromRows({"###", "#x#", "###"})), "");
}

TEST(LayoutGenerator, SameSeedSameLayout) {
    for (const LevelCase& c : {LevelCase{77, 5, 0, 1, 4, 2}, LevelCase{4294967294u, 12, 0, 3, 3, 2},
                               LevelCase{9, 2, 1, 2, 2, 2}}) {
        Rng a(1), b(1);
        MapBitmap first = buildCase(c, a), second = buildCase(c, b);
        EXPECT_EQ(toRows(first.bitmapData), toRows(second.bitmapData)) << c.name();
        ASSERT_EQ(first.rooms.size(), second.rooms.size());
        for (size_t i = 0; i < first.rooms.size(); ++i) {
            EXPECT_EQ(first.rooms[i]->x, second.rooms[i]->x);
            EXPECT_EQ(first.rooms[i]->y, second.rooms[i]->y);
        }
        EXPECT_EQ(a.r, b.r) << "both left the generator in one state";
    }
}

// Seeds that are multiples of the modulus are mended to state 1 and give seed 1's level.
TEST(LayoutGenerator, ModulusSeedsGiveTheLevelOfSeedOne) {
    Rng a(1), b(1), c(1);
    LevelCase base{1, 7, 0, 2, 2, 2};
    MapBitmap one = buildCase(base, a);
    base.seed = 2147483647u;
    MapBitmap two = buildCase(base, b);
    base.seed = 4294967294u;
    MapBitmap three = buildCase(base, c);
    EXPECT_EQ(toRows(one.bitmapData), toRows(two.bitmapData));
    EXPECT_EQ(toRows(one.bitmapData), toRows(three.bitmapData));
}

TEST(LayoutGenerator, SizeDrawOnlyPastLevelThree) {
    // Level 3 makes no size draw: its first dig equals a hand-sized dig of size 3.
    for (int level : {3, 4, 9}) {
        Rng random(1);
        random.r = 555;
        MapBitmap m(level, MapBitmap::MAIN_DUNGEON, MapBitmap::DUNGEONS, random);
        if (level == 3)
            EXPECT_EQ(m.size, 3);
        else {
            EXPECT_GE(m.size, 3);
            EXPECT_LE(m.size, level >= 5 ? 5 : 4);
        }
    }
    Rng probe(1);
    probe.r = 555;
    double v = probe.value();
    Rng random(1);
    random.r = 555;
    MapBitmap four(4, MapBitmap::MAIN_DUNGEON, MapBitmap::DUNGEONS, random);
    int expected = static_cast<int>(1 + v * 4);
    EXPECT_EQ(four.size, expected < 3 ? 3 : expected);
}

TEST(LayoutGenerator, SiblingCountsByZone) {
    for (int zone = 0; zone < 4; ++zone) {
        for (uint32_t seed : {3u, 40u, 500u}) {
            Rng random(1);
            random.r = seed;
            MapBitmap m(6, MapBitmap::MAIN_DUNGEON, zone, random);
            for (auto& r : m.rooms) {
                if (zone == MapBitmap::SEWERS) {
                    EXPECT_GE(r->siblings.size(), 1u);
                    EXPECT_LE(r->siblings.size(), 3u);
                } else {
                    EXPECT_EQ(r->siblings.size(), 1u);
                }
                for (auto& s : r->siblings)
                    EXPECT_NE(s.lock(), r) << "never its own sibling";
            }
        }
    }
}

// A plan that fails is retried; past the bound the layout is dug again from the rooms,
// with the same generator, and the level still comes out walkable and the same each time.
TEST(LayoutGenerator, BoundedRoutePlanningRestartsFromTheRooms) {
    // Find a case whose first plan fails.
    std::vector<LevelCase> all = sweepCases();
    Rng random(1);
    const LevelCase* hard = nullptr;
    for (const LevelCase& c : all) {
        if (c.type == MapBitmap::AREA) continue;
        if (buildCase(c, random).routeAttempts > 1) {
            hard = &c;
            break;
        }
    }
    ASSERT_NE(hard, nullptr);
    MapBitmap::routeAttemptLimit = 1;
    Rng a(1), b(1);
    MapBitmap first = buildCase(*hard, a);
    MapBitmap second = buildCase(*hard, b);
    MapBitmap::routeAttemptLimit = MapBitmap::MAX_ROUTE_ATTEMPTS;
    EXPECT_GE(first.layoutRestarts, 1);
    EXPECT_EQ(toRows(first.bitmapData), toRows(second.bitmapData));
    EXPECT_EQ(layoutcheck::codesAndRing(first.bitmapData), "");
    EXPECT_EQ(layoutcheck::unreachable(first.bitmapData), 0);
}

// With every plan refused, the restarts end in the plain hall: generation still ends.
TEST(LayoutGenerator, EndlessRefusalEndsInAWalkableHall) {
    MapBitmap::routeAttemptLimit = 0;
    Rng random(1);
    LevelCase c{2024, 9, 0, MapBitmap::CAVES, 4, 2};
    MapBitmap m = buildCase(c, random);
    MapBitmap::routeAttemptLimit = MapBitmap::MAX_ROUTE_ATTEMPTS;
    EXPECT_EQ(m.layoutRestarts, MapBitmap::MAX_LAYOUT_RESTARTS);
    ASSERT_EQ(m.rooms.size(), 1u);
    EXPECT_EQ(layoutcheck::codesAndRing(m.bitmapData), "");
    EXPECT_EQ(layoutcheck::unreachable(m.bitmapData), 0);
}

// Route planning on a layout without any cliff has no node to draw a root from; it
// makes no such draw and still plans the flat room.
TEST(RoutePlanning, NoNodeMeansNoRootDraw) {
    std::vector<std::string> flat = {"#######", "#.....#", "#.....#", "#######"};
    Rng random(1);
    MapBitmap m = fixtureLayout(flat, random);
    random.r = 12345;
    // Stubs beside the two walls of row 2 (two draws) and ladder trees on the floor
    // cells whose cell above is open (five draws at most): no more.
    Rng count(1);
    count.r = 12345;
    EXPECT_TRUE(m.createRoutes());
    int draws = 0;
    while (count.r != random.r && draws < 100) {
        count.value();
        ++draws;
    }
    EXPECT_LE(draws, 2 + 2 * 2 + 5 * 3);
    EXPECT_EQ(layoutcheck::codesAndRing(m.bitmapData), "");
}

TEST(RoutePlanning, OneCellStepInTheTreeGetsALadderLedge) {
    // A high floor on the left and a floor one cell lower on the right: two nodes,
    // one link, always in the tree.
    std::vector<std::string> step = {"##########", "#........#", "#........#",
                                     "#........#", "#####....#", "##########"};
    for (uint32_t seed : {1u, 99u, 4242u}) {
        Rng random(1);
        MapBitmap m = fixtureLayout(step, random);
        random.r = seed;
        bool ok = false;
        for (int i = 0; i < 50 && !ok; ++i)
            ok = m.createRoutes();
        ASSERT_TRUE(ok);
        EXPECT_TRUE(m.bitmapData.getPixel32(5, 4) == MapBitmap::LADDER_LEDGE ||
                    m.bitmapData.getPixel32(5, 4) == MapBitmap::LEDGE)
            << "the lower floor's last cell takes the ladder top (or a shifted ledge)";
        EXPECT_EQ(layoutcheck::unreachable(m.bitmapData), 0);
    }
}

TEST(RoutePlanning, FailedAttemptLeavesTheLayoutUntouched) {
    Rng random(1);
    random.r = 31337;
    MapBitmap m(8, MapBitmap::MAIN_DUNGEON, MapBitmap::CAVES, random);
    // Dig once more and plan until one fails; the layout then holds rock and open only.
    for (int tries = 0; tries < 200; ++tries) {
        if (!m.createRoomsAndTunnels()) continue;
        std::vector<std::string> before = toRows(m.bitmapData);
        if (!m.createRoutes()) {
            EXPECT_EQ(toRows(m.bitmapData), before);
            return;
        }
    }
    GTEST_SKIP() << "no failing plan met";
}

TEST(PitTraps, HalfTheTrapsTruncatedAndShaftsToOpenSpace) {
    std::vector<std::string> rows = {"########", "#......#", "#......#", "####.###",
                                     "####.###", "#......#", "#......#", "########"};
    {
        Rng random(1);
        MapBitmap m = fixtureLayout(rows, random, 2, fixed(1, 0));
        uint32_t before = random.r;
        m.createPits();
        EXPECT_EQ(m.pitTraps, 0);
        EXPECT_EQ(random.r, before) << "one trap halves to no pit and no draw";
    }
    Rng random(1);
    MapBitmap m = fixtureLayout(rows, random, 2, fixed(4, 0));
    m.createPits();
    // Candidates are the rock cells of row 3 under the upper floor (columns 1 to 3 and
    // 5 to 6) with open space further down the column.
    EXPECT_EQ(m.pitTraps, 2);
    int pits = 0;
    for (int x = 0; x < m.width(); ++x) {
        if (m.bitmapData.getPixel32(x, 3) != MapBitmap::PIT) continue;
        ++pits;
        EXPECT_EQ(m.bitmapData.getPixel32(x, 4), MapBitmap::EMPTY) << "shaft dug";
    }
    EXPECT_EQ(pits, 2);
}

TEST(SecretRooms, SideRoomsBoundsAndAdjustedRect) {
    Rng random(1);
    int made = 0;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        LevelCase c{seed * 7919u, 6, 0, static_cast<int>(seed % 4), 0, 2};
        MapBitmap m = buildCase(c, random);
        int added = 0;
        if (m.leftSecretRoom) {
            ++made;
            const Room& r = *m.leftSecretRoom;
            EXPECT_EQ(r.x, 1);
            EXPECT_GE(r.y, 1);
            EXPECT_LE(r.y + r.height, m.height() - 1) << "never on the bottom border row";
            EXPECT_LE(r.height, m.height() - 2);
            EXPECT_EQ(m.adjustedMapRect.x, m.leftSecretWidth);
            added += static_cast<int>(m.leftSecretWidth / Tile::SCALE);
        } else {
            EXPECT_EQ(m.adjustedMapRect.x, 0);
        }
        if (m.rightSecretRoom) {
            const Room& r = *m.rightSecretRoom;
            EXPECT_EQ(r.x + r.width, m.width() - 1);
            added += static_cast<int>(m.rightSecretWidth / Tile::SCALE);
        }
        EXPECT_EQ(m.adjustedMapRect.width, (m.width() - added) * Tile::SCALE) << c.name();
        int secrets = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                secrets += m.bitmapData.getPixel32(x, y) == MapBitmap::SECRET;
        EXPECT_EQ(secrets, (m.leftSecretRoom ? 1 : 0) + (m.rightSecretRoom ? 1 : 0));
    }
    EXPECT_GT(made, 20);
}

TEST(GateSites, MiddleOfARockLinedCorridor) {
    std::vector<std::string> five = {"###############", "#...#######...#", "#...........#.#",
                                     "#...#######...#", "###############"};
    Rng random(1);
    MapBitmap m = fixtureLayout(five, random, 2);
    m.createGates();
    // Passage cells: columns 5 to 9 of row 2 (rock above and below on three cells,
    // open left and right), all allowed (between 2 and 13).
    ASSERT_EQ(m.gates.size(), 1u);
    EXPECT_EQ(m.gates[0].x, 7);
    EXPECT_EQ(m.gates[0].y, 2);

    std::vector<std::string> four = {"##############", "#...######...#", "#............#",
                                     "#...######...#", "##############"};
    MapBitmap n = fixtureLayout(four, random, 2);
    n.createGates();
    ASSERT_EQ(n.gates.size(), 1u);
    EXPECT_EQ(n.gates[0].x, 6) << "the left of the two middles of 5..8";

    MapBitmap first = fixtureLayout(five, random, 1);
    first.createGates();
    EXPECT_TRUE(first.gates.empty()) << "level 1 has no gate sites";
}

TEST(SurfacePool, PropertiesRoomsAndRemoval) {
    std::vector<std::string> rows = {"#########", "#.......#", "#...H...#", "#.--T...#",
                                     "#...H...#", "##P######", "#########"};
    Rng random(1);
    MapBitmap m = fixtureLayout(rows, random);
    m.rooms = {std::make_shared<Room>(1, 1, 3, 2), std::make_shared<Room>(5, 1, 3, 2)};
    m.createSurfaces();
    using S = Surface;
    ASSERT_TRUE(S::map[2][2]) << "on a ledge";
    EXPECT_EQ(S::map[2][2]->properties, Collider::UP | Collider::LEDGE);
    EXPECT_FALSE(S::map[4][2]) << "standing on a pit is no surface";
    ASSERT_TRUE(S::map[2][4]) << "a ladder above a ladder ledge";
    EXPECT_EQ(S::map[2][4]->properties, Collider::UP | Collider::LEDGE | Collider::LADDER);
    EXPECT_FALSE(S::map[1][4]) << "open above a plain ladder holds nothing";
    ASSERT_TRUE(S::map[4][1]);
    EXPECT_EQ(S::map[4][1]->properties, Collider::SOLID | Collider::WALL);
    // The room above owns the cells in its columns down to the first rock.
    EXPECT_EQ(S::map[2][2]->room.lock(), m.rooms[0]);
    EXPECT_EQ(S::map[4][1]->room.lock(), m.rooms[0]);
    EXPECT_EQ(S::map[4][6]->room.lock(), m.rooms[1]);
    // A ladder in mid-air is in the pool with the ladder bit alone.
    std::vector<std::string> air = {"#####", "#.H.#", "#...#", "#####"};
    MapBitmap a = fixtureLayout(air, random);
    a.createSurfaces();
    ASSERT_TRUE(S::map[1][2]);
    EXPECT_EQ(S::map[1][2]->properties, Collider::LADDER);

    m.createSurfaces();
    auto s = S::map[4][1];
    ASSERT_TRUE(s);
    auto room = s->room.lock();
    size_t pool = S::surfaces.size();
    S::removeSurface(3, 0); // no surface there
    EXPECT_EQ(S::surfaces.size(), pool);
    S::removeSurface(1, 4);
    EXPECT_FALSE(S::map[4][1]);
    EXPECT_EQ(S::surfaces.size(), pool - 1);
    ASSERT_TRUE(room);
    for (auto& r : room->surfaces)
        EXPECT_NE(r, s);
}

TEST(SurfacePool, AreasHaveFloorSurfacesWithoutRooms) {
    Rng random(1);
    MapBitmap m(MapBitmap::UNDERWORLD, MapBitmap::AREA, 0, random);
    EXPECT_EQ(m.width(), 20);
    EXPECT_EQ(m.height(), 13);
    EXPECT_EQ(Surface::surfaces.size(), 18u);
    for (auto& s : Surface::surfaces) {
        EXPECT_EQ(s->y, 11);
        EXPECT_FALSE(s->room.lock());
    }
    EXPECT_EQ(random.r, 1u) << "the areas draw nothing";
}

TEST(Rooms, StableSortKeepsTiesInOrder) {
    std::vector<std::shared_ptr<Room>> rooms;
    const int ys[] = {5, 2, 5, 2, 9, 5};
    for (int i = 0; i < 6; ++i)
        rooms.push_back(std::make_shared<Room>(i, ys[i], 4, 3));
    auto top = rooms;
    Room::sort(top, Room::topWards);
    std::vector<int> order;
    for (auto& r : top)
        order.push_back(r->x);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2, 5, 4}));
    auto bottom = rooms;
    Room::sort(bottom, Room::bottomWards);
    order.clear();
    for (auto& r : bottom)
        order.push_back(r->x);
    EXPECT_EQ(order, (std::vector<int>{4, 0, 2, 5, 1, 3}));
}

// A passed dig is trimmed to its open cells: a ring of rock, open cells on the rows and
// columns next to the ring, every room open and inside.
TEST(RoomsAndTunnels, TrimmedDigTouchesItsRing) {
    for (int zone = 0; zone < 4; ++zone) {
        for (uint32_t seed : {5u, 6000u, 777777u}) {
            Rng random(1);
            random.r = seed;
            MapBitmap m(7, MapBitmap::MAIN_DUNGEON, zone, random);
            bool dug = false;
            for (int i = 0; i < 100 && !dug; ++i)
                dug = m.createRoomsAndTunnels();
            ASSERT_TRUE(dug);
            const BitmapData& b = m.bitmapData;
            const int w = b.width(), h = b.height();
            bool row1 = false, rowLast = false, col1 = false, colLast = false;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint32_t c = b.getPixel32(x, y);
                    ASSERT_TRUE(c == MapBitmap::WALL || c == MapBitmap::EMPTY);
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                        ASSERT_EQ(c, MapBitmap::WALL);
                    }
                    bool open = c == MapBitmap::EMPTY;
                    row1 |= open && y == 1;
                    rowLast |= open && y == h - 2;
                    col1 |= open && x == 1;
                    colLast |= open && x == w - 2;
                }
            }
            EXPECT_TRUE(row1 && rowLast && col1 && colLast) << "zone " << zone << " seed " << seed;
            for (auto& r : m.rooms) {
                EXPECT_TRUE(r->x >= 1 && r->y >= 1 && r->x + r->width <= w - 1 &&
                            r->y + r->height <= h - 1);
                EXPECT_EQ(b.getPixel32(r->x, r->y), MapBitmap::EMPTY);
            }
        }
    }
}

// Each door was drawn away from the doors its room had before it: never next to one on
// its row or column (falling on the same cell is allowed).
TEST(RoomsAndTunnels, DoorsKeepClearOfEarlierDoors) {
    for (int zone = 0; zone < 4; ++zone) {
        for (uint32_t seed : {8u, 90u, 1234567u}) {
            Rng random(1);
            random.r = seed;
            MapBitmap m(9, MapBitmap::MAIN_DUNGEON, zone, random);
            size_t doors = 0;
            for (auto& r : m.rooms) {
                doors += r->doors.size();
                for (size_t k = 1; k < r->doors.size(); ++k) {
                    Room before = *r;
                    before.doors.resize(k);
                    EXPECT_FALSE(before.touchesDoors(r->doors[k])) << "zone " << zone;
                }
            }
            size_t links = 0;
            for (auto& r : m.rooms)
                links += r->siblings.size();
            EXPECT_EQ(doors, 2 * links) << "an exit and an entrance for every tunnel";
        }
    }
}
