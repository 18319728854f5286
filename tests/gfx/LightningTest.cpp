// Bolts on small made-up maps: where the walk stops, what it answers, the jitter's draws and
// the neighbour order that one strike hands to the next.
#include "core/CoreFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/Lightning.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Shape.h"
#include "util/Rng.h"
#include "util/randomiseArray.h"

namespace {

using Map = Lightning::Map;

Map openMap(int w, int h) {
    return Map(static_cast<size_t>(h), std::vector<int32_t>(w, 0));
}

void wallAt(Map& m, int tx, int ty) {
    m[ty][tx] |= Collider::WALL;
}

// A bolt's picture on a bitmap the size of its map.
struct Bolt {
    bool reached = false;
    std::vector<uint32_t> pixels;
    bool operator==(const Bolt&) const = default;
};

class LightningTest : public CoreFixture {
  protected:
    Lightning lightning;

    Bolt strike(const Map& map, double x0, double y0, double x1, double y1) {
        Shape shape;
        Bolt b;
        b.reached = lightning.strike(shape.graphics, map, x0, y0, x1, y1);
        const int w = map.empty() ? 16 : static_cast<int>(map[0].size()) * 16;
        const int h = map.empty() ? 16 : static_cast<int>(map.size()) * 16;
        BitmapData bmp(w, h, true, 0);
        bmp.draw(shape);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.pixels.push_back(bmp.getPixel32(x, y));
        return b;
    }
    static bool litOutside(const Bolt& b, int w, int x0, int y0, int x1, int y1) {
        for (size_t i = 0; i < b.pixels.size(); ++i) {
            const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (b.pixels[i] != 0 && !inside) return true;
        }
        return false;
    }
};

TEST_F(LightningTest, EdgeCasesAnswerAsTheWalkEnds) {
    struct Case {
        const char* name;
        Map map;
        double x0, y0, x1, y1;
        bool reached;
    };
    Map walled = openMap(12, 6);
    for (int ty = 0; ty < 6; ++ty) {
        wallAt(walled, 5, ty);
        wallAt(walled, 6, ty);
    }
    // A step goes at most two cells across and three along: never out of the middle tile's ring.
    Map inWall = openMap(8, 4);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            wallAt(inWall, tx, ty);
    const std::vector<Case> cases = {
        {"one cell", openMap(8, 8), 41, 42, 43, 40, true},
        {"one cell, off every map", Map(), -1, -2, -3, -1, true},
        {"to the right edge", openMap(10, 6), 20, 40, 10 * 16, 50, false},
        {"to the bottom edge", openMap(10, 6), 20, 40, 60, 6 * 16, false},
        {"through a wall two tiles thick", walled, 20, 40, 170, 50, false},
        {"from inside a wall", inWall, 20, 20, 100, 50, false},
        {"on an empty map", Map(), 0, 0, 40, 40, false},
        {"from no number: from the left edge", openMap(8, 8), std::nan(""), 20, 100, 50, true},
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            game->random.r = seed;
            EXPECT_EQ(strike(c.map, c.x0, c.y0, c.x1, c.y1).reached, c.reached)
                << c.name << ", seed " << seed;
        }
}

TEST_F(LightningTest, WithinOneCellOnlyTheShuffleDrawsAndTheLinesStayInTheCell) {
    game->random.r = 77;
    Rng expected = game->random;
    expected.step(8);
    const Bolt b = strike(openMap(8, 8), 41, 42, 43, 40);
    EXPECT_TRUE(b.reached);
    EXPECT_EQ(game->random.r, expected.r);
    EXPECT_FALSE(litOutside(b, 128, 40, 40, 43, 43));
    EXPECT_EQ(b.pixels[42 * 128 + 41], 0xFFFFFFFFu); // the start point
}

TEST_F(LightningTest, OpenBoltsReachAndTheWallIsWhatStopsThem) {
    Map open = openMap(12, 6);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game->random.r = seed;
        EXPECT_TRUE(strike(open, 20, 40, 170, 50).reached) << seed;
    }
}

// The finish tile and the tile above it are walls; the first step, (1, 0) toward the finish,
// keeps its across and moves trunc(1.5 x (v4 - v3)) along, v3 and v4 being its last two
// draws after the eight of the shuffle. Landing on the finish itself counts though it is a
// wall; landing beside it in either wall does not.
TEST_F(LightningTest, ALandingOnTheFinishCountsEvenInAWall) {
    Map m = openMap(6, 6);
    wallAt(m, 2, 2);
    wallAt(m, 2, 1);
    // Start cell (7, 8), finish cell (8, 8): the top-left cell of tile (2, 2).
    int landed = 0, missed = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        game->random.r = seed;
        Rng copy = game->random;
        copy.step(10);
        const double v3 = copy.value(), v4 = copy.value();
        const int along = static_cast<int>(-1 * v3 * 1.5 + 1 * v4 * 1.5);
        const bool reached = strike(m, 7 * 4 + 1, 8 * 4 + 1, 8 * 4 + 3, 8 * 4 + 2).reached;
        EXPECT_EQ(reached, along == 0) << seed;
        (reached ? landed : missed) += 1;
    }
    EXPECT_GT(landed, 0);
    EXPECT_GT(missed, 0);
}

TEST_F(LightningTest, JitterDrawsAcrossThenAlongWithTheNewAcross) {
    struct Case {
        int dx, dy;
    };
    for (const Case c : {Case{1, 0}, Case{2, -1}, Case{-1, 1}, Case{0, -3}, Case{-4, 5}})
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            Rng random(seed), copy(seed);
            const double v1 = copy.value(), v2 = copy.value();
            const int across = static_cast<int>(c.dx + v1 * -c.dy * 1.5 + v2 * c.dy * 1.5);
            const double v3 = copy.value(), v4 = copy.value();
            const int along = static_cast<int>(c.dy + v3 * -across * 1.5 + v4 * across * 1.5);
            int dx = c.dx, dy = c.dy;
            Lightning::jitter(dx, dy, random);
            EXPECT_EQ(dx, across) << c.dx << "," << c.dy << " seed " << seed;
            EXPECT_EQ(dy, along) << c.dx << "," << c.dy << " seed " << seed;
            EXPECT_EQ(random.r, copy.r) << "four draws";
        }
}

TEST_F(LightningTest, AJitteredUnitStepStaysWithinTwoAcrossAndThreeAlong) {
    Rng random(4242);
    for (int ux = -1; ux <= 1; ++ux)
        for (int uy = -1; uy <= 1; ++uy) {
            if (ux == 0 && uy == 0) continue;
            for (int i = 0; i < 5000; ++i) {
                int dx = ux, dy = uy;
                Lightning::jitter(dx, dy, random);
                ASSERT_FALSE(dx == 0 && dy == 0);
                ASSERT_LE(std::abs(dx), 2);
                ASSERT_LE(std::abs(dy), 3);
            }
        }
}

TEST_F(LightningTest, TheNeighbourOrderCarriesOverFromStrikeToStrike) {
    Map m = openMap(12, 8);
    std::vector<Pixel> order = lightning.pos;
    for (uint32_t seed : {5u, 6u, 1234u}) {
        game->random.r = seed;
        Rng copy = game->random;
        randomiseArray(order, copy);
        strike(m, 20, 20, 150, 100);
        EXPECT_EQ(lightning.pos, order) << seed;
    }
}

TEST_F(LightningTest, TheSameStateAndOrderGiveTheSameBolt) {
    Map m = openMap(16, 10);
    wallAt(m, 7, 4);
    wallAt(m, 7, 5);
    Lightning other;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        game->random.r = seed;
        const Bolt a = strike(m, 20, 70, 230, 80);
        std::swap(lightning, other);
        game->random.r = seed;
        const Bolt b = strike(m, 20, 70, 230, 80);
        std::swap(lightning, other);
        EXPECT_EQ(a, b) << seed;
    }
}

// Random walls and ends on level-sized maps: every bolt ends inside a walk cap a twentieth
// and branch caps a hundredth as large as the real ones, so the caps never touch a real bolt.
TEST_F(LightningTest, RealBoltsEndFarBelowTheCap) {
    Rng layout(99);
    for (int level = 0; level < 20; ++level) {
        Map m = openMap(60, 40);
        for (auto& row : m)
            for (int32_t& t : row)
                if (layout.value() < 0.2) t |= Collider::WALL;
        for (int bolt = 0; bolt < 20; ++bolt) {
            const double x0 = layout.range(960), y0 = layout.range(640);
            const double x1 = layout.range(960), y1 = layout.range(640);
            const uint32_t seed = 1 + layout.rangeInt(1e6);
            Shape a, b;
            game->random.r = seed;
            const auto order = lightning.pos;
            lightning.walkLimit = Lightning::WALK_LIMIT / 20;
            lightning.branchLimit = Lightning::BRANCH_LIMIT / 100;
            const bool small = lightning.strike(a.graphics, m, x0, y0, x1, y1);
            const uint32_t after = game->random.r;
            game->random.r = seed;
            lightning.pos = order;
            lightning.walkLimit = Lightning::WALK_LIMIT;
            lightning.branchLimit = Lightning::BRANCH_LIMIT;
            EXPECT_EQ(lightning.strike(b.graphics, m, x0, y0, x1, y1), small);
            EXPECT_EQ(game->random.r, after) << "the same draws under either cap";
        }
    }
}

TEST_F(LightningTest, ACappedWalkAnswersFalse) {
    Map m = openMap(12, 6);
    game->random.r = 11;
    const auto order = lightning.pos;
    EXPECT_TRUE(strike(m, 20, 40, 170, 50).reached);
    lightning.pos = order;
    lightning.walkLimit = 3;
    game->random.r = 11;
    EXPECT_FALSE(strike(m, 20, 40, 170, 50).reached);
}

} // namespace
