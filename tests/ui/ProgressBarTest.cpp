// Values, glow and fades of the HUD bars.
#include "ui/ProgressBar.h"

#include <gtest/gtest.h>

namespace {
class ProgressBarTest : public ::testing::Test {
  protected:
    // The glow table and counter are static, shared by all bars, so the counter is set to 0 before
    // each test.
    void SetUp() override {
        ProgressBar::initGlowTable();
        ProgressBar::glowCount = 0;
    }
    // Counts bar-coloured pixels along row 1, leaving out the border column at each end; a bar 27
    // wide can therefore give at most 25.
    static int filled(const ProgressBar& bar) {
        int n = 0;
        const BitmapData& b = *bar.bitmap->bitmapData;
        for (int x = 1; x < b.width() - 1; x++)
            if (b.getPixel32(x, 1) == bar.barCol) n++;
        return n;
    }
};
} // namespace

// Entry i is the sine of i * 12 degrees, as 30 entries make a full turn: entry 1 is sin 12 =
// 0.2079 and entry 7 is sin 84 = 0.9945. Entry 15 is compared with a tolerance because the sine of
// a rounded pi is not exactly 0.
TEST_F(ProgressBarTest, GlowTableIsOneSineCycle) {
    ASSERT_EQ(ProgressBar::glowTable.size(), 30u);
    EXPECT_DOUBLE_EQ(ProgressBar::glowTable[0], 0);
    EXPECT_NEAR(ProgressBar::glowTable[1], 0.2079, 1e-4);
    EXPECT_NEAR(ProgressBar::glowTable[7], 0.9945, 1e-4);
    EXPECT_NEAR(ProgressBar::glowTable[15], 0, 1e-9);
    EXPECT_NEAR(ProgressBar::glowTable[16], -0.2079, 1e-4);
}

TEST_F(ProgressBarTest, ValuesAndFillWidths) {
    struct Case {
        double n, total, value;
        int fill;
    } cases[] = {
        {5, 10, 0.5, 12},  // half of 25, truncated
        {0.4, 1, 0.4, 10}, // a total of 1 uses n unchanged
        {3, 2, 1, 25},     // clamped
        {-1, 4, 0, 0},     {0, 10, 0, 0},
        {3, 0, 0, 0}, // no total: an empty bar, not a division by zero
        {3, -5, 0, 0},
    };
    for (const Case& c : cases) {
        ProgressBar bar(0, 0, 27, 5);
        bar.barCol = 0xFFCCCCCC;
        bar.setValue(c.n, c.total);
        EXPECT_DOUBLE_EQ(bar.value, c.value) << c.n << "/" << c.total;
        // The computed width and the pixels really drawn are checked apart, so a drawing slip
        // shows even when the arithmetic is right.
        EXPECT_EQ(bar.fillWidth(), c.fill);
        EXPECT_EQ(filled(bar), c.fill);
    }
}

TEST_F(ProgressBarTest, PixelsOfAnEmptyBarWithAndWithoutGlow) {
    ProgressBar plain(0, 0, 27, 17);
    plain.setValue(0, 1);
    EXPECT_EQ(plain.bitmap->bitmapData->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(plain.bitmap->bitmapData->getPixel32(5, 5), 0xFF000000u);
    // The glow ratio and colour are what differ here: the empty inside is then transparent instead
    // of opaque black.
    ProgressBar glowing(0, 0, 27, 17, 0.3, 0xAA0000);
    glowing.setValue(0, 1);
    EXPECT_TRUE(glowing.glowActive);
    EXPECT_EQ(glowing.bitmap->bitmapData->getPixel32(5, 5), 0u); // the glow shows through
}

// The comparison is exact. A total of 1 leaves 0.3 as it is, so it equals the ratio and glows,
// while 3 of 10 is computed as slightly more and does not.
TEST_F(ProgressBarTest, GlowsAtOrBelowTheRatio) {
    struct Case {
        double n, total;
        bool glow;
    } cases[] = {{1, 4, true},
                 {1, 2, false},
                 {0.3, 1, true},
                 {0.31, 1, false},
                 {3, 10, false}}; // (1 / 10) * 3 lands just above 0.3
    for (const Case& c : cases) {
        ProgressBar bar(0, 0, 27, 17, 0.3, 0xAA0000);
        bar.setValue(c.n, c.total);
        EXPECT_EQ(bar.glowActive, c.glow) << c.n << "/" << c.total;
    }
    // A bar built without a glow ratio stays dark even when empty.
    ProgressBar noGlow(0, 0, 27, 5);
    noGlow.setValue(0, 1);
    EXPECT_FALSE(noGlow.glowActive);
}

TEST_F(ProgressBarTest, FadesOutAndInATenthAFrame) {
    ProgressBar bar(0, 0, 27, 5);
    EXPECT_FALSE(bar.listening());
    bar.deactivate();
    EXPECT_TRUE(bar.listening());
    int frames = 0;
    // The limit of 50 ends the loop if the fade never finishes, so the test fails instead of
    // hanging.
    while (bar.listening() && frames < 50) {
        bar.onEnterFrame();
        frames++;
    }
    EXPECT_EQ(frames, 10);
    // Checked for exact equality, so no rounding left from adding up tenths may remain in alpha at
    // either end of the fade.
    EXPECT_EQ(bar.alpha, 0);
    bar.activate();
    frames = 0;
    while (bar.listening() && frames < 50) {
        bar.onEnterFrame();
        frames++;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(bar.alpha, 1);
}

TEST_F(ProgressBarTest, AGlowingBarKeepsListeningWhileShown) {
    ProgressBar bar(0, 0, 27, 17, 0.3, 0xAA0000);
    EXPECT_TRUE(bar.listening());
    // Forty frames run past the 30 entries of the glow table and past a ten-frame fade, so neither
    // may stop the bar from listening. Once deactivated, it stops after the ten frames of its
    // fade.
    for (int i = 0; i < 40; i++)
        bar.onEnterFrame();
    EXPECT_TRUE(bar.listening());
    bar.deactivate();
    for (int i = 0; i < 10; i++)
        bar.onEnterFrame();
    EXPECT_FALSE(bar.listening());
}
