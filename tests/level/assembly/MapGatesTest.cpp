// Gates, the key and wall writings on small hand-drawn layouts.
#include <gtest/gtest.h>

#include <set>

#include "FixtureMap.h"
#include "MapFixture.h"
#include "engine/Gate.h"
#include "engine/Item.h"
#include "engine/Writing.h"
#include "level/Surface.h"

namespace {

class MapGates : public MapTest {};

// Two rooms joined by one corridor: the left room and the corridor up to the gate are the
// entrance side, eight floor cells that all lie near the start or the gate, so the key
// waits until the least distance has fallen to 3.
TEST_F(MapGates, LockGateOnTheChokeAndItsKeyOnTheEntranceSide) {
    const std::string room = "#.....#######................#";
    auto m = fixtureMap({std::string(30, '#'), room, room, room, "#" + std::string(28, '.') + "#",
                         std::string(30, '#')});
    ASSERT_EQ(m->bitmap->gates, std::vector<Pixel>{Pixel(9, 4)});
    m->start = Pixel(2, 4);
    const Rng before = Map::random;
    m->createGates();
    EXPECT_GT(drawsBetween(before, Map::random), 1 + 100 + 6 * 101);
    EXPECT_TRUE(m->bitmap->gates.empty()) << "the choke point leaves the sites";

    auto gate = std::dynamic_pointer_cast<Gate>(m->layers[Map::ENTITIES][4][9].object());
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->name, Gate::LOCK);
    EXPECT_FALSE(gate->active);
    EXPECT_EQ(gate->mapX, 9);
    EXPECT_FALSE(Surface::map[4][9]);

    int keys = 0;
    for (int x = 1; x <= 28; ++x)
        if (auto key = std::dynamic_pointer_cast<Item>(m->layers[Map::ENTITIES][4][x].object())) {
            ++keys;
            EXPECT_EQ(key->type, Item::KEY);
            EXPECT_EQ(key->location, Item::DROPPED);
            EXPECT_FALSE(key->active);
            EXPECT_TRUE(x == 5 || x == 6) << "key at " << x;
            EXPECT_FALSE(Surface::map[4][x]);
        }
    EXPECT_EQ(keys, 1);

    ASSERT_TRUE(Surface::fragmentationMap);
    const BitmapData& f = *Surface::fragmentationMap;
    EXPECT_EQ(Surface::entranceCol, 0xFF00FF00u) << "the start lies left of the gate";
    EXPECT_EQ(f.getPixel32(2, 1), Surface::entranceCol);
    EXPECT_EQ(f.getPixel32(9, 4), 0xFFFFFFFFu);
    EXPECT_EQ(f.getPixel32(20, 2), 0xFF0000FFu);
    EXPECT_EQ(f.getPixel32(8, 2), MapBitmap::WALL);
    for (const auto& s : Surface::surfaces)
        EXPECT_EQ(s->nearEntrance, s->x < 9) << s->x << "," << s->y;
}

// A site something already holds is dropped: no lock gate, no key, and no draw at all.
TEST_F(MapGates, TakenSitesDrawNothing) {
    const std::string room = "#.....#######................#";
    auto m = fixtureMap({std::string(30, '#'), room, room, room, "#" + std::string(28, '.') + "#",
                         std::string(30, '#')});
    m->start = Pixel(2, 4);
    m->addToEntityLayer(MapTileConverter::SKULL, 9, 4);
    const Rng before = Map::random;
    m->createGates();
    EXPECT_EQ(drawsBetween(before, Map::random), 0);
    EXPECT_TRUE(m->bitmap->gates.empty());
    EXPECT_FALSE(Surface::fragmentationMap);
    EXPECT_EQ(m->layers[Map::ENTITIES][4][9], MapCell(MapTileConverter::SKULL));
}

// Two corridors side by side: neither cuts the level, so no lock gate and no key; the
// extra gates are raise gates, or in the chaos zone raise or chaos gates by a coin flip.
TEST_F(MapGates, ExtraGatesByZone) {
    const std::string room = "#.....#######................#",
                      open = "#" + std::string(28, '.') + "#";
    const std::vector<std::string> rows = {std::string(30, '#'), room, open, room, open,
                                           std::string(30, '#')};
    std::set<int> kinds[2];
    int placed = 0;
    for (int zone : {Map::DUNGEONS, Map::CHAOS})
        for (uint32_t state = 1; state <= 60; ++state) {
            auto m = fixtureMap(rows);
            ASSERT_EQ(m->bitmap->gates.size(), 2u);
            m->zone = zone;
            m->start = Pixel(2, 4);
            Map::random.r = state * 7919u;
            m->createGates();
            EXPECT_FALSE(Surface::fragmentationMap);
            EXPECT_EQ(m->bitmap->gates.size(), 2u) << "sites stay for later tries";
            for (const Pixel& site : {Pixel(9, 2), Pixel(9, 4)})
                if (auto g = std::dynamic_pointer_cast<Gate>(
                        m->layers[Map::ENTITIES][site.y][site.x].object())) {
                    kinds[zone == Map::CHAOS].insert(g->name);
                    ++placed;
                }
        }
    EXPECT_EQ(kinds[0], std::set<int>{Gate::RAISE});
    EXPECT_EQ(kinds[1], (std::set<int>{Gate::RAISE, Gate::CHAOS}));
    EXPECT_GT(placed, 30);
}

// A count of two tries that draws the same site twice loses the second try.
TEST_F(MapGates, ASecondTryOnTheSameSiteIsLost) {
    const std::string room = "#.....#######................#",
                      open = "#" + std::string(28, '.') + "#";
    const std::vector<std::string> rows = {std::string(30, '#'), room, open, room, open,
                                           std::string(30, '#')};
    bool seen[2] = {false, false};
    for (uint32_t state = 1; state < 400 && !(seen[0] && seen[1]); ++state) {
        // The count and the two site draws, in the order the step makes them.
        Rng probe(1);
        probe.r = state * 48271u;
        if (probe.rangeInt(4) - 1 != 2) continue;
        const bool same = probe.rangeInt(2) == probe.rangeInt(2);
        auto m = fixtureMap(rows);
        m->start = Pixel(2, 4);
        Map::random.r = state * 48271u;
        m->createGates();
        int gates = 0;
        for (const Pixel& site : {Pixel(9, 2), Pixel(9, 4)})
            gates += std::dynamic_pointer_cast<Gate>(
                         m->layers[Map::ENTITIES][site.y][site.x].object()) != nullptr;
        EXPECT_EQ(gates, same ? 1 : 2) << state;
        seen[same] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

const std::vector<std::string> SHELF = {"#######", "#.....#", "#.....#", "#######"};

// A stretch five cells wide has three candidates, each beside the others, so one writing.
TEST_F(MapGates, OneWritingOnAShortShelf) {
    for (uint32_t state : {3u, 99u, 123456u}) {
        auto m = fixtureMap(SHELF, 1);
        Map::random.r = state;
        m->createWritings();
        ASSERT_EQ(Writing::writings.size(), 1u) << state;
        const auto& w = Writing::writings.front();
        EXPECT_TRUE(w->mapX >= 2 && w->mapX <= 4);
        EXPECT_EQ(w->mapY, 2);
        EXPECT_EQ(w->level, 0);
        EXPECT_EQ(w->text, Writing::story[0][static_cast<size_t>(w->index)]);
        EXPECT_EQ(w->rect.x, (w->mapX - 1) * 16);
        EXPECT_EQ(w->rect.width, 48);
        EXPECT_EQ(m->layers[Map::ENTITIES][2][w->mapX].object(), w);
        EXPECT_FALSE(Surface::map[2][w->mapX]);
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(m->pixels[static_cast<size_t>(w->mapX + dx + 2 * 7)], MapBitmap::GATE);
    }
}

// A candidate whose cell already holds something is spent like a marked one.
TEST_F(MapGates, WritingsPassOverHeldCells) {
    auto m = fixtureMap(SHELF, 1);
    for (int x = 2; x <= 4; ++x)
        m->addToEntityLayer(MapTileConverter::SKULL, x, 2);
    const Rng before = Map::random;
    m->createWritings();
    EXPECT_TRUE(Writing::writings.empty());
    // The count, the shuffle of the level's lines and up to three candidate draws.
    EXPECT_EQ(drawsBetween(before, Map::random), 1 + static_cast<int>(Writing::story[0].size()) +
                                                     std::min(3, 1 + Rng(before).rangeInt(3)));

    auto deep = fixtureMap(SHELF, 12);
    const Rng atDeep = Map::random;
    deep->createWritings();
    EXPECT_TRUE(Writing::writings.empty());
    EXPECT_EQ(drawsBetween(atDeep, Map::random), 0) << "no story below level 11";
}

// Every build starts the level's writings afresh, the areas and the test bed included.
TEST_F(MapGates, EveryBuildResetsTheWritings) {
    for (auto build :
         {+[] { Map(Map::OVERWORLD, Map::AREA); }, +[] { Map(Map::UNDERWORLD, Map::AREA); },
          +[] { Map(-1, Map::MAIN_DUNGEON); }, +[] { Map(14, Map::MAIN_DUNGEON); }}) {
        auto m = fixtureMap(SHELF, 1);
        m->createWritings();
        ASSERT_EQ(Writing::writings.size(), 1u);
        build();
        EXPECT_TRUE(Writing::writings.empty());
    }
}

} // namespace
