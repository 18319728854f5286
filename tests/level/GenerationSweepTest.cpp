/*
 * Builds every level of the sweep table and checks its size, its cell codes and wall ring, and
 * that its standable and climbable cells connect. A separate test checks that the table itself is
 * broad enough.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "LayoutCheck.h"
#include "LevelCases.h"

// The cases are split into slices so a sharded or parallel run spreads them.
class GenerationSweep : public ::testing::TestWithParam<int> {};

// Serves as both the stride and the number of slices, so each case runs exactly once: slice 3
// takes cases 3, 11, 19 and so on.
constexpr int SLICES = 8;

TEST_P(GenerationSweep, EveryCaseIsAWalkableWalledLevel) {
    std::vector<LevelCase> all = sweepCases();
    Rng random(1);
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += SLICES) {
        const LevelCase& c = all[i];
        MapBitmap layout = buildCase(c, random);
        const BitmapData& b = layout.bitmapData;
        ASSERT_GE(b.width(), 5) << c.name();
        ASSERT_GE(b.height(), 5) << c.name();
        ASSERT_EQ(layoutcheck::codesAndRing(b), "") << c.name();
        int total = 0;
        ASSERT_EQ(layoutcheck::unreachable(b, &total), 0) << c.name();
        // A layout with nowhere to stand or climb also has 0 unreachable cells, so the total must
        // be checked too.
        ASSERT_GT(total, 0) << c.name();
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, GenerationSweep, ::testing::Range(0, SLICES));

TEST(GenerationSweepTable, CoversEveryLevelTypeAndTheModulusSeeds) {
    std::vector<LevelCase> all = sweepCases();
    EXPECT_GE(all.size(), 2000u);
    // Indexed directly by level 1 to 20; entry 0 is not checked.
    bool levels[21] = {};
    bool pocket = false, over = false, under = false, s1 = false, s2 = false;
    for (auto& c : all) {
        if (c.type == MapBitmap::MAIN_DUNGEON) levels[c.level] = true;
        pocket |= c.type == MapBitmap::ITEM_DUNGEON;
        over |= c.type == MapBitmap::AREA && c.level == MapBitmap::OVERWORLD;
        under |= c.type == MapBitmap::AREA && c.level == MapBitmap::UNDERWORLD;
        // The second seed is twice the first, so both leave 0 modulo 2147483647.
        s1 |= c.seed == 2147483647u;
        s2 |= c.seed == 4294967294u;
    }
    for (int l = 1; l <= 20; ++l)
        EXPECT_TRUE(levels[l]) << l;
    EXPECT_TRUE(pocket && over && under && s1 && s2);
}
