#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LightMapFixture.h"

namespace {

constexpr int ONE_PASS = 255 - 0x44;
constexpr int TWO_PASSES = 255 - 2 * 0x44;

using LightMapTest = LightMapFixture;

// The worked examples: each row computes its figures and names the ones it must give.
TEST_F(LightMapTest, WorkedExamples) {
    // Every target made full light, so a tile's drop from unseen counts the passes it took.
    auto passesInTheOpen = [&](int radius) {
        openField(41, 41);
        auto e = lightAt(20, 20, radius);
        std::fill(e->lightCols.begin(), e->lightCols.end(), 0u);
        update();
        return std::vector<int>{litAround(20, 20), tilesOfAlpha(TWO_PASSES),
                                tilesOfAlpha(ONE_PASS) - 1 /* the own tile */};
    };
    struct Example {
        std::string what;
        std::function<std::vector<int>()> got;
        std::vector<int> want;
    };
    const std::vector<Example> examples = {
        {"her light's alphas by distance 0 to 6",
         [&] {
             auto rogue = rogueAt(3, 3);
             std::vector<int> alphas;
             for (uint32_t c : rogue->lightCols)
                 alphas.push_back(int(c >> 24));
             return alphas;
         },
         {0, 0, 51, 102, 153, 204, 255}},
        {"a fully lit tile no light reaches, update by update",
         [&] {
             openField(10, 10);
             setAlpha(4, 4, 0);
             std::vector<int> alphas;
             for (int i = 0; i < 10; ++i) {
                 update();
                 alphas.push_back(alpha(4, 4));
             }
             return alphas;
         },
         {68, 118, 155, 182, 201, 215, 226, 234, 240, 255}},
        {"radius 5 in the open: cells lit, on two octants, on one",
         [&] { return passesInTheOpen(5); },
         {68, 28, 40}},
        {"radius 15 in the open: cells lit, on two octants, on one",
         [&] { return passesInTheOpen(15); },
         {696, 96, 600}},
    };
    for (const Example& e : examples) {
        owners.clear();
        EXPECT_EQ(e.got(), e.want) << e.what;
    }
}

// A tile at its target stays there; a darker one moves to the larger of the target and its
// faded alpha less one step.
TEST_F(LightMapTest, ATileSettlesAtItsTargetOnePassAtATime) {
    openField(20, 20);
    rogueAt(5, 10); // (9, 10) is at distance 4: target 153
    setAlpha(9, 10, 153);
    setAlpha(8, 10, 255); // distance 3, target 102, on the axis: two passes
    update();
    EXPECT_EQ(alpha(9, 10), 153);
    EXPECT_EQ(alpha(8, 10), TWO_PASSES);
    update();
    EXPECT_EQ(alpha(8, 10), 102) << "faded to 155, then a pass reaches the target";
    update(5);
    EXPECT_EQ(alpha(9, 10), 153);
    EXPECT_EQ(alpha(8, 10), 102);
}

// The light at (5, 5) of a radius-5 light; each row names tiles that must be seen and unseen.
TEST_F(LightMapTest, ShadowCases) {
    struct Case {
        std::string what;
        std::vector<std::string> map;
        std::vector<std::pair<int, int>> seen, unseen;
    };
    const std::vector<Case> cases = {
        {"a single wall two tiles to the right",
         {"...........", "...........", "...........", "...........", "...........", ".......#...",
          "...........", "...........", "...........", "...........", "..........."},
         {{7, 5}, {8, 4}, {8, 6}, {6, 5}},
         {{8, 5}, {9, 5}}},
        {"a straight wall across the way",
         {".......#...", ".......#...", ".......#...", ".......#...", ".......#...", ".......#...",
          ".......#...", ".......#...", ".......#...", ".......#...", ".......#..."},
         {{7, 5}, {7, 4}, {7, 6}, {7, 3}, {7, 7}},
         {{8, 5}, {8, 4}, {8, 6}, {9, 5}, {8, 3}, {8, 7}, {9, 2}}},
    };
    for (const Case& c : cases) {
        owners.clear();
        useMap(c.map);
        lightAt(5, 5, 5);
        update();
        for (auto [x, y] : c.seen)
            EXPECT_TRUE(lights->seen(x, y)) << c.what << ": (" << x << ", " << y << ")";
        for (auto [x, y] : c.unseen)
            EXPECT_FALSE(lights->seen(x, y)) << c.what << ": (" << x << ", " << y << ")";
    }
    // Beyond the straight wall nothing at all.
    for (int y = 0; y < 11; ++y)
        for (int x = 8; x < 11; ++x)
            EXPECT_FALSE(lights->seen(x, y)) << x << ", " << y;
}

// The map's edge stops the light exactly as a column of wall would, but is never lit.
TEST_F(LightMapTest, ACellOffTheMapStopsTheLightLikeAWall) {
    // The 9 x 11 tiles from column `left` after a radius-6 light standing in that column.
    auto litFrom = [&](const std::vector<std::string>& rows, int left) {
        owners.clear();
        useMap(rows);
        lightAt(left, 5, 6);
        update();
        std::vector<int> alphas;
        for (int y = 0; y < 11; ++y)
            for (int x = left; x < left + 9; ++x)
                alphas.push_back(alpha(x, y));
        return alphas;
    };
    EXPECT_EQ(litFrom(std::vector<std::string>(11, std::string(9, '.')), 0),
              litFrom(std::vector<std::string>(11, "#" + std::string(9, '.')), 1));
    // Two columns off the map, the column between stands in the way.
    owners.clear();
    openField(9, 11);
    lightAt(-2, 5, 6);
    update();
    EXPECT_EQ(litAround(-2, 5), 0);
}

// Her tile off the map: that tile is skipped; the light still reaches onto the map, and
// nothing off it is touched (the sanitiser build checks the reads).
TEST_F(LightMapTest, ALightStandingOffTheMapLightsOnlyTheMap) {
    openField(12, 12);
    lightAt(-1, 5, 5);
    lightAt(100, -40, 15);
    lightAt(-3, -3, 20);
    update();
    EXPECT_TRUE(lights->seen(0, 5));
    EXPECT_TRUE(lights->seen(2, 5));
    EXPECT_FALSE(lights->seen(11, 11));
    EXPECT_TRUE(lights->seen(-1, 5)) << "off the map counts as seen";
}

TEST_F(LightMapTest, WeakAndNarrowLights) {
    struct Case {
        std::string what;
        int radius, strength;
        int ownAlpha, litAround;
    };
    const std::vector<Case> cases = {
        {"radius 1 lights its own tile alone", 1, 255, ONE_PASS, 0},
        {"strength 0 lights nothing", 5, 0, 255, 0},
        {"a strength below the radius lights only the own tile", 5, 3, 252, 0},
        {"a radius-2 light reaches its eight neighbours", 2, 255, ONE_PASS, 8},
    };
    for (const Case& c : cases) {
        owners.clear();
        useMap({".....", ".#.#.", "##.##", ".#.#.", "....."});
        lightAt(2, 2, c.radius, c.strength);
        update();
        EXPECT_EQ(alpha(2, 2), c.ownAlpha) << c.what;
        EXPECT_EQ(litAround(2, 2), c.litAround) << c.what;
        // The own tile's wall neighbours, left and right, shine opaque whatever the light.
        for (int y = 32; y < 48; ++y) {
            EXPECT_EQ(screen(30, y), LightMap::EDGE_COL) << c.what;
            EXPECT_EQ(screen(31, y), LightMap::EDGE_COL) << c.what;
            EXPECT_EQ(screen(48, y), LightMap::EDGE_COL) << c.what;
            EXPECT_EQ(screen(49, y), LightMap::EDGE_COL) << c.what;
        }
        EXPECT_EQ(screen(29, 40), 0u) << c.what;
        EXPECT_EQ(screen(50, 40), 0u) << c.what;
    }
}

// Her own tile's strips come after the cast's: where the strip of a lit cell beside the wall
// meets hers, hers is on top, opaque.
TEST_F(LightMapTest, TheOwnTilesHighlightsAreDrawnLast) {
    useMap({".....", ".....", ".#...", ".....", "....."});
    lightAt(2, 2, 5);
    update();
    // (1, 1), lit above the wall at (1, 2), gives the wall's top strip its colour.
    const uint32_t top = LightMap::EDGE_COL - lights->darkImage->getPixel32(1, 1);
    ASSERT_NE(top, LightMap::EDGE_COL);
    EXPECT_EQ(screen(20, 32), top);
    EXPECT_EQ(screen(30, 32), LightMap::EDGE_COL) << "the corner both strips cover";
    EXPECT_EQ(screen(31, 33), LightMap::EDGE_COL);
    EXPECT_EQ(screen(31, 47), LightMap::EDGE_COL);
}

// Cast as fifteen, but the whole radius decides whether the light is cast at all.
TEST_F(LightMapTest, ARadiusAboveFifteenOverlapsByItsWholeRadius) {
    openField(80, 31);
    // 17 columns right of the 26-column window: a radius of 20 reaches it, 15 does not.
    auto wide = lightAt(26 + 17, 15, 20);
    EXPECT_EQ(wide->light, 20);
    EXPECT_EQ(wide->lightCols.size(), 17u) << "the table of a radius-15 light";
    update();
    EXPECT_EQ(litAround(43, 15), 696) << "cast whole, outside the window too";
    EXPECT_FALSE(lights->seen(43 + 15, 15));
    EXPECT_TRUE(lights->seen(43 + 14, 15));

    owners.clear();
    openField(80, 31);
    lightAt(26 + 17, 15, 15);
    update();
    EXPECT_EQ(litAround(43, 15), 0) << "a square that misses the window is not cast";
    EXPECT_FALSE(lights->seen(43, 15));
}

TEST_F(LightMapTest, ASleepingRogueCastsNoLightButKeepsIt) {
    openField(20, 20);
    auto rogue = rogueAt(5, 5);
    update();
    ASSERT_TRUE(lights->seen(5, 5));
    rogue->asleep = true;
    update(9);
    EXPECT_EQ(lights->entities.size(), 1u);
    EXPECT_FALSE(lights->seen(5, 5)) << "faded out";
    EXPECT_FALSE(lights->seen(6, 5));
    // Another light still reaches her tile while she sleeps.
    lightAt(7, 5, 5);
    update();
    EXPECT_TRUE(lights->seen(5, 5));
    rogue->asleep = false;
    update();
    EXPECT_EQ(alpha(5, 5), 0);
}

// Inactive and vanished owners leave the list; the rest are cast last to first, which the
// overlap shows: the weak light's pass first, then the strong one's.
TEST_F(LightMapTest, TheListIsWalkedLastToFirstDroppingWhatLeftPlay) {
    openField(20, 20);
    auto strong = lightAt(5, 5, 5); // (5, 6) at distance 1: target 0
    auto weak = lightAt(5, 10, 5);  // (5, 6) at distance 4: target 153
    update();
    // (5, 6) lies on an axis of both: the weak light's two passes stop at its target 153,
    // then the strong light takes two steps; the other way round it would stay at 119.
    EXPECT_EQ(alpha(5, 6), 153 - 2 * 0x44);
    auto parked = lightAt(15, 15, 3);
    parked->active = false;
    lightAt(15, 5, 3);
    owners.pop_back(); // its owner is gone
    update();
    ASSERT_EQ(lights->entities.size(), 2u);
    EXPECT_EQ(lights->entities[0].lock(), strong);
    EXPECT_EQ(lights->entities[1].lock(), weak);
    EXPECT_FALSE(lights->seen(15, 15));
}

TEST_F(LightMapTest, SetLightRegistersOnceAndRadiusZeroTakesItAway) {
    openField(10, 10);
    auto e = lightAt(3, 3, 4);
    lights->setLight(e, 6, 100);
    EXPECT_EQ(lights->entities.size(), 1u);
    EXPECT_EQ(e->lightCols.size(), 8u);
    EXPECT_EQ(e->lightCols[0], uint32_t(155) << 24);
    EXPECT_EQ(e->lightCols[7], 0xFF000000u);
    EXPECT_EQ(e->lightCols[6], uint32_t(255 - 16) << 24) << "step 100 / 6 = 16";
    lights->setLight(e, -2);
    EXPECT_EQ(e->light, 0);
    EXPECT_TRUE(lights->entities.empty());
    lights->setLight(e, 0);
    EXPECT_TRUE(lights->entities.empty());
    // Strengths past either end mean none or full.
    lights->setLight(e, 2, 400);
    EXPECT_EQ(e->lightCols[0], 0u);
    lights->setLight(e, 2, -9);
    EXPECT_EQ(e->lightCols[0], 0xFF000000u);
}

// Only the window fades and snaps; a tile seen there stays seen once the window moves on.
TEST_F(LightMapTest, FadeAndSnapOnlyInsideTheWindow) {
    openField(60, 40);
    for (auto [x, y] : {std::pair{0, 0}, {25, 20}, {26, 10}, {10, 21}, {59, 39}})
        setAlpha(x, y, 0);
    setAlpha(3, 3, 241);
    setAlpha(4, 3, 200);
    lights->darkImage->setPixel32(27, 3, 0xF5000000);
    update();
    EXPECT_EQ(alpha(0, 0), 68);
    EXPECT_EQ(alpha(25, 20), 68);
    EXPECT_EQ(alpha(26, 10), 0);
    EXPECT_EQ(alpha(10, 21), 0);
    EXPECT_EQ(alpha(59, 39), 0);
    EXPECT_EQ(alpha(3, 3), 255);
    EXPECT_EQ(alpha(4, 3), 215);
    EXPECT_EQ(lights->darkImage->getPixel32(27, 3), 0xF5000000u) << "no snap outside";
    placeWindow(34, 19);
    update();
    EXPECT_EQ(alpha(0, 0), 68) << "left as the window left it";
    EXPECT_EQ(alpha(59, 39), 68);
    EXPECT_EQ(lights->rect.x, 34);
    EXPECT_EQ(lights->rect.y, 19);
}

TEST_F(LightMapTest, BlackOutLeavesEveryTileUnseen) {
    openField(20, 20);
    rogueAt(5, 5);
    update();
    ASSERT_GT(litAround(5, 5), 0);
    lights->blackOut();
    EXPECT_EQ(tilesOfAlpha(255), 400);
    EXPECT_FALSE(lights->seen(5, 5));
    EXPECT_TRUE(lights->seen(20, 5)) << "off the map";
    update();
    EXPECT_TRUE(lights->seen(5, 5));
}

// The strip inside the wall that faces a cell the cast has just lit, in the colour of that
// cell's light: the lit cell (3, 3) lies two tiles from the light on the wall's far side.
TEST_F(LightMapTest, HighlightRectanglesAndColours) {
    struct Case {
        std::string what;
        int wx, wy;         // the wall, beside the lit cell
        int rx, ry, rw, rh; // the strip in level pixels
        double sx, sy;      // the screen bitmap's place
    };
    const std::vector<Case> cases = {
        {"left", 2, 3, 2 * 16 + 14, 48, 2, 16, 0, 0},
        {"up", 3, 2, 48, 2 * 16 + 14, 16, 2, 0, 0},
        {"right", 4, 3, 64, 48, 2, 16, 0, 0},
        {"down", 3, 4, 48, 64, 16, 2, 0, 0},
        {"left, the screen moved", 2, 3, 2 * 16 + 14, 48, 2, 16, 5, 3},
    };
    for (const Case& c : cases) {
        owners.clear();
        std::vector<std::string> rows(8, std::string(8, '.'));
        rows[size_t(c.wy)][size_t(c.wx)] = '#';
        useMap(rows);
        placeScreen(c.sx, c.sy);
        lightAt(3 - 2 * (c.wx - 3), 3 - 2 * (c.wy - 3), 5);
        update();
        ASSERT_EQ(alpha(3, 3), TWO_PASSES) << c.what;
        const uint32_t colour = 0x88DDDDDD; // EDGE_COL less the cell's darkness
        ASSERT_EQ(colour, LightMap::EDGE_COL - lights->darkImage->getPixel32(3, 3));
        // Its two ends may lie under the strips of the wall's other sides.
        const int x0 = c.rx - int(c.sx), y0 = c.ry - int(c.sy);
        const int alongX = c.rw == 16 ? 2 : 0, alongY = c.rh == 16 ? 2 : 0;
        for (int y = y0 + alongY; y < y0 + c.rh - alongY; ++y)
            for (int x = x0 + alongX; x < x0 + c.rw - alongX; ++x)
                EXPECT_EQ(screen(x, y), colour) << c.what << " at " << x << ", " << y;
        // Nothing two pixels further in from the strip, where no other strip reaches.
        const int inX = c.rw == 2 ? (c.rx % 16 == 0 ? x0 + 2 : x0 - 1) : x0 + 8;
        const int inY = c.rh == 2 ? (c.ry % 16 == 0 ? y0 + 2 : y0 - 1) : y0 + 8;
        EXPECT_EQ(screen(inX, inY), 0u) << c.what;
    }
}

// Highlights exist only where a pass lit the cell this update: (3, 1), four tiles from the
// light, is lit toward 153 from unseen, but a fade that leaves it at 68 is already lighter.
TEST_F(LightMapTest, ACellLighterThanItsTargetDrawsNoHighlight) {
    const std::vector<std::string> rows = {"...#...", ".......", ".......",
                                           ".......", ".......", "......."};
    for (int start : {255, 0}) {
        owners.clear();
        useMap(rows);
        lights->darkImage->fillRect(lights->darkImage->rect(), uint32_t(start) << 24);
        lightAt(3, 5, 5);
        update();
        const uint32_t strip = screen(56, 15); // the wall's bottom strip, facing (3, 1)
        if (start == 255) {
            EXPECT_EQ(alpha(3, 1), 153);
            EXPECT_EQ(strip, 0x66DDDDDDu);
        } else {
            EXPECT_EQ(alpha(3, 1), 68);
            EXPECT_EQ(strip, 0u);
        }
    }
}

TEST_F(LightMapTest, OnlyHerLightWritesTheMinimapWhereItChangedTheDarkness) {
    useMap({"..........", "..........", ".....#....", "..........", ".........."});
    auto mini = makeMiniMap();
    BitmapData& seen = *mini->bitmapData;
    lightAt(2, 2, 5);
    update();
    EXPECT_EQ(seen.getColorBoundsRect(0xFFFFFFFF, 0, false).width, 0) << "a torch writes nothing";

    owners.clear();
    useMap({"..........", "..........", ".....#....", "..........", ".........."});
    mini = makeMiniMap();
    BitmapData& hers = *mini->bitmapData;
    rogueAt(2, 2);
    // Distance 3, target 102: the fade leaves it at 68, lighter than her light makes it.
    setAlpha(5, 0, 0);
    hers.setPixel32(5, 0, 0x12345678);
    update();
    EXPECT_EQ(hers.getPixel32(3, 2), LightMap::MINIMAP_EMPTY_COL);
    EXPECT_EQ(hers.getPixel32(5, 2), LightMap::MINIMAP_WALL_COL);
    EXPECT_EQ(hers.getPixel32(6, 2), 0u) << "behind the wall";
    EXPECT_EQ(hers.getPixel32(2, 2), 0u) << "her own tile is lit without a minimap mark";
    EXPECT_EQ(hers.getPixel32(5, 0), 0x12345678u) << "its darkness was not changed";
    EXPECT_EQ(alpha(5, 0), 68);
}

TEST_F(LightMapTest, SeenAsksTheDarknessAndCountsOffTheMapAsSeen) {
    openField(4, 3);
    EXPECT_FALSE(lights->seen(0, 0));
    lights->darkImage->setPixel32(1, 1, 0xFE000000);
    EXPECT_TRUE(lights->seen(1, 1));
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}})
        EXPECT_TRUE(lights->seen(x, y)) << x << ", " << y;
}

TEST_F(LightMapTest, TheTablesHoldEveryOffsetsDistanceAndSlopes) {
    ASSERT_EQ(lights->dists.size(), 31u * 31u);
    auto at = [](int dx, int dy) { return size_t((15 + dy) * 31 + 15 + dx); };
    EXPECT_EQ(lights->dists[at(3, 4)], 5);
    EXPECT_EQ(lights->dists[at(-15, -15)], 21);
    EXPECT_EQ(lights->dists[at(1, 1)], 1);
    EXPECT_DOUBLE_EQ(lights->lSlopes[at(-2, -3)], -2.5 / -2.5);
    EXPECT_DOUBLE_EQ(lights->rSlopes[at(-2, -3)], -1.5 / -3.5);
    EXPECT_DOUBLE_EQ(lights->rSlopes[at(0, 0)], -1.0);
}

} // namespace
