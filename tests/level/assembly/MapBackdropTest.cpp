// The picture behind the tiles: pieces of the zone, the areas' own pictures, and the
// sewers' pipes that join across the picture's edges.
#include <gtest/gtest.h>

#include "FeatureChecks.h"
#include "Library.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"

namespace {

constexpr int W = Map::BACKGROUND_WIDTH, H = Map::BACKGROUND_HEIGHT;
constexpr int UP = Collider::UP, RIGHT = Collider::RIGHT, DOWN = Collider::DOWN,
              LEFT = Collider::LEFT;

using featurechecks::samePixels;

class MapBackdrop : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        use(plan);
    }
    RecordingPlan plan;
};

TEST_F(MapBackdrop, ZonePieceLists) {
    const auto lists = Renderer::zoneBackgroundPieces(*Library::sharedAssets());
    EXPECT_EQ(lists[Map::DUNGEONS].size(), 4u);
    EXPECT_EQ(lists[Map::SEWERS].size(), 4u);
    EXPECT_EQ(lists[Map::CAVES].size(), 4u);
    ASSERT_EQ(lists[Map::CHAOS].size(), 8u);
    // The chaos takes the dungeons' four, then the sewers'.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lists[Map::CHAOS][i], lists[Map::DUNGEONS][i]);
        EXPECT_EQ(lists[Map::CHAOS][i + 4], lists[Map::SEWERS][i]);
    }
}

// Every 2 x 2-tile square of a dungeon, cave or chaos backdrop is one of its zone's pieces,
// one draw a square; the test bed's follows the zone chosen in the editor.
TEST_F(MapBackdrop, PiecedFromTheZone) {
    const auto lists = Renderer::zoneBackgroundPieces(*Library::sharedAssets());
    for (int selection : {0, 7, 10}) {
        Map::testBedSelection = selection;
        Map m(0, Map::MAIN_DUNGEON);
        const int zone = m.zone;
        Rng before = Map::random;
        m.createBackground();
        before.step(16);
        EXPECT_EQ(Map::random.r, before.r) << selection;
        ASSERT_TRUE(m.background);
        EXPECT_EQ(m.background->width(), 128);
        EXPECT_EQ(m.background->height(), 128);
        for (int y = 0; y < 128; y += 32)
            for (int x = 0; x < 128; x += 32) {
                bool found = false;
                for (const auto& piece : lists[static_cast<size_t>(zone)])
                    found = found || samePixels(*m.background, x, y, *piece);
                EXPECT_TRUE(found) << "zone " << zone << " at " << x << "," << y;
            }
    }
}

// The areas take their own pictures whole and draw nothing from the run's generator.
TEST_F(MapBackdrop, AreasDrawNothing) {
    for (int level : {Map::OVERWORLD, Map::UNDERWORLD}) {
        Map m(level, Map::AREA);
        const uint32_t before = Map::random.r;
        m.createBackground();
        EXPECT_EQ(Map::random.r, before) << level;
        featurechecks::checkAreaBackdrop(m, "area " + std::to_string(level));
    }
}

TEST_F(MapBackdrop, EveryPipeBitIsAnswered) {
    featurechecks::Tally t;
    for (uint32_t n = 1; n <= 300; ++n) {
        Map m(0, Map::MAIN_DUNGEON);
        BitmapData picture(128, 128, true, 0);
        Map::random.r = n * 2654435761u;
        m.createPipes(picture);
        featurechecks::checkPipes(m, "draw " + std::to_string(n), t);
    }
    EXPECT_GT(t.pipeCells, 300 * 8);
}

// A pipe with a turn counter of 2 runs straight through two cells and bends on the third.
TEST_F(MapBackdrop, TurnCounterOfTwo) {
    // Moving right (second of four), counter 2 (a draw below a quarter), from row 3.
    Rng probe(1);
    uint32_t state = 1;
    for (;; ++state) {
        probe.r = state;
        const double dir = probe.value(), turn = probe.value(), row = probe.value();
        if (static_cast<int>(dir * 4) == 1 && turn < 0.25 && static_cast<int>(row * 8) == 3) break;
    }
    Map m(0, Map::MAIN_DUNGEON);
    m.pipeMap = {};
    Map::random.r = state;
    m.layPipe();
    EXPECT_EQ(m.pipeMap[3][0], LEFT | RIGHT);
    EXPECT_EQ(m.pipeMap[3][1], LEFT | RIGHT);
    const int bend = m.pipeMap[3][2];
    EXPECT_TRUE(bend == (LEFT | UP) || bend == (LEFT | DOWN)) << bend;
}

// A pipe that starts up a column no other pipe reaches is carried on from the top edge
// down until it meets it, so the column joins across the top and the bottom.
TEST_F(MapBackdrop, LonePipeIsCarriedAcrossTheEdge) {
    Map m(0, Map::MAIN_DUNGEON);
    m.pipeMap = {};
    // Up column 5 from the bottom edge, bending left at row 3 out of the left edge.
    for (int y = 7; y >= 4; --y)
        m.pipeMap[y][5] = UP | DOWN;
    m.pipeMap[3][5] = DOWN | LEFT;
    for (int x = 0; x <= 4; ++x)
        m.pipeMap[3][x] = LEFT | RIGHT;
    m.joinPipeEdges();
    for (int y = 0; y <= 2; ++y)
        EXPECT_EQ(m.pipeMap[y][5], UP | DOWN) << y;
    EXPECT_EQ(m.pipeMap[3][5], UP | DOWN | LEFT | RIGHT);
    EXPECT_EQ(m.pipeMap[3][6], LEFT | RIGHT);
    EXPECT_EQ(m.pipeMap[3][7], LEFT | RIGHT);
    int cells = 0;
    for (const auto& row : m.pipeMap)
        for (int bits : row)
            cells += bits != 0;
    EXPECT_EQ(cells, 4 + 1 + 5 + 3 + 2);
}

// Two builds of one sewer level have one network; only the straight pieces' variants,
// drawn from the general generator, may differ.
TEST_F(MapBackdrop, SameSeedSamePipes) {
    plan.zoneOf = [](int) { return Map::SEWERS; };
    plan.seed = 5150u;
    Map a(4, Map::MAIN_DUNGEON);
    Map b(4, Map::MAIN_DUNGEON);
    EXPECT_EQ(a.pipeMap, b.pipeMap);
    int pipes = 0;
    for (const auto& row : a.pipeMap)
        for (int bits : row)
            pipes += bits != 0;
    EXPECT_GT(pipes, 0);
    // Other zones lay no pipes.
    plan.zoneOf = [](int) { return Map::CAVES; };
    Map c(4, Map::MAIN_DUNGEON);
    for (const auto& row : c.pipeMap)
        for (int bits : row)
            EXPECT_EQ(bits, 0);
}

} // namespace
