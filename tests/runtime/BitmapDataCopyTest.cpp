/*
 * Checks the BitmapData operations that combine pixels of two bitmaps or move them within one:
 * copying, blending, channel work, thresholds, scrolling, comparing and vector access. Most tests
 * build tiny bitmaps, run one operation and compare exact ARGB values, so a change in rounding or
 * clipping by a single step shows up. Tables of cases start from a fresh destination each time,
 * because the operations change it in place.
 */
#include "runtime/BitmapData.h"
#include "runtime/BitmapDataChannel.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Lays one pixel over another through the real copyPixels path with alpha merging on. The
// destination is transparent, so its alpha is stored as computed and not forced to 0xFF.
uint32_t overPixel(uint32_t dst, uint32_t src) {
    BitmapData d(1, 1, true, dst), s(1, 1, true, src);
    d.copyPixels(s, s.rect(), Point(0, 0), true);
    return d.getPixel32(0, 0);
}

TEST(BitmapDataCopyPixels, SourceOverRoundsToNearest) {
    struct Case {
        uint32_t dst, src, expected;
    } cases[] = {
        {0xFF0000FF, 0x80FF0000, 0xFF80007F}, // opaque backdrop: 255*128/255, 255*127/255
        {0x00123456, 0x44ABCDEF, 0x44ABCDEF}, // empty backdrop takes the source whole
        {0x80000000, 0x80FFFFFF, 0xC0AAAAAA}, // both translucent: alpha 191.75, colour 170.2
        {0xFF102030, 0x00FFFFFF, 0xFF102030}, // transparent source changes nothing
        {0x10102030, 0xFF405060, 0xFF405060}, // opaque source replaces
    };
    for (const auto& c : cases)
        EXPECT_EQ(overPixel(c.dst, c.src), c.expected) << std::hex << c.dst << " " << c.src;
}

// Each result feeds the next step, so a rounding error would build up. The second step is 68 + 68
// * 187 / 255 = 117.87, which must give 118; cutting the fraction off would give 117 and pull down
// the steps after it.
TEST(BitmapDataCopyPixels, RepeatedFadeMatchesNearestRounding) {
    // Black at 0x44 laid again and again over a clear pixel climbs through these alphas.
    const uint32_t expected[] = {68, 118, 155, 182, 201, 215, 226, 234, 240, 244};
    uint32_t p = 0;
    for (uint32_t e : expected) {
        p = overPixel(p, 0x44000000);
        EXPECT_EQ(p >> 24, e);
    }
}

// Compares the integer blend with the same formula in floating point. Source alpha starts at 1,
// which keeps the combined alpha above zero and the division below defined.
TEST(BitmapDataCopyPixels, MatchesExactCompositingEverywhere) {
    for (uint32_t sa : {1u, 37u, 128u, 200u, 254u})
        for (uint32_t da : {1u, 64u, 129u, 255u})
            for (uint32_t sc : {0u, 90u, 255u})
                for (uint32_t dc : {0u, 13u, 255u}) {
                    // Kept unrounded, since the colour has to be divided by the exact alpha;
                    // dividing by the rounded one could shift the result by a step.
                    double a = sa + da * (255.0 - sa) / 255.0;
                    double c = (sc * sa + dc * da * (255.0 - sa) / 255.0) / a;
                    // The same value in every colour channel: each must come out alike.
                    uint32_t got =
                        overPixel((da << 24) | dc * 0x010101u, (sa << 24) | sc * 0x010101u);
                    // Alpha can be compared exactly: with an odd divisor of 255 the fraction is
                    // never one half, so nearest has a single answer.
                    EXPECT_EQ(got >> 24, uint32_t(std::lround(a)));
                    // A colour can lie on a tie, so either neighbour is accepted; the 1e-9 absorbs
                    // floating-point noise.
                    for (int sh : {0, 8, 16})
                        EXPECT_NEAR(double((got >> sh) & 0xFF), c, 0.5 + 1e-9) << sa << " " << da;
                }
}

TEST(BitmapDataCopyPixels, OpaqueTargetsBlendLikeOpaquePixels) {
    // Opaque bitmaps take their own loop; it must agree with an opaque pixel of a
    // transparent bitmap for every source alpha, by copy and by draw.
    for (uint32_t sa = 0; sa < 256; ++sa) {
        uint32_t src = (sa << 24) | 0x00F01E87, dst = 0xFF3C91D2;
        // Copy and draw get separate targets, because a second blend onto the same pixel would
        // start from an already changed backdrop.
        BitmapData s(1, 1, true, src), o(1, 1, false, dst), d(1, 1, false, dst);
        o.copyPixels(s, s.rect(), Point(), true);
        d.draw(s);
        EXPECT_EQ(o.getPixel32(0, 0), overPixel(dst, src)) << sa;
        EXPECT_EQ(d.getPixel32(0, 0), overPixel(dst, src)) << sa;
    }
}

TEST(BitmapDataCopyPixels, ReplacesClipsAndTruncates) {
    BitmapData src(3, 3, true, 0);
    // Puts the pixel's index, 0 to 8, into the top hex digit, so all nine values differ and a
    // block copied from the wrong place is noticed.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel32(x, y, 0x10000000u * (y * 3 + x) + 0x11);
    struct Case {
        Rectangle r;
        Point p;
        // Clipping one side moves the other with it. For the point (-2, -1), two columns and one
        // row fall off the destination, so reading starts at source (2, 1) and leaves a block 1
        // wide and 2 high at (0, 0).
        int sx, sy, dx, dy, w, h; // expected copied block
    } cases[] = {
        {{0, 0, 3, 3}, {1, 1}, 0, 0, 1, 1, 3, 3},
        {{0.9, 0.9, 2.9, 2.9}, {1.9, 1.9}, 0, 0, 1, 1, 2, 2}, // everything truncated
        {{0, 0, 3, 3}, {-2, -1}, 2, 1, 0, 0, 1, 2},           // clipped at the destination
        {{-1, -1, 3, 3}, {0, 0}, 0, 0, 1, 1, 2, 2},           // clipped at the source
        {{0, 0, 3, 3}, {3, 3}, 0, 0, 3, 3, 1, 1},             // clipped at the far edge
    };
    for (const auto& c : cases) {
        BitmapData d(4, 4, true, 0xFFFFFFFF);
        d.copyPixels(src, c.r, c.p);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                bool in = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
                uint32_t want = in ? src.getPixel32(c.sx + x - c.dx, c.sy + y - c.dy) : 0xFFFFFFFFu;
                EXPECT_EQ(d.getPixel32(x, y), want) << c.r.toString() << " " << x << "," << y;
            }
    }
}

// Source and destination overlap by two pixels. A plain left-to-right copy would read pixels it
// had just overwritten and spread pixel 0 over the whole row; the values must come out as if read
// beforehand.
TEST(BitmapDataCopyPixels, OverlappingCopyWithinOneBitmap) {
    BitmapData b(4, 1, true, 0);
    for (int x = 0; x < 4; ++x)
        b.setPixel32(x, 0, 0xFF000000u + uint32_t(x));
    b.copyPixels(b, Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(b.getVector(b.rect()),
              (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000001, 0xFF000002}));
}

TEST(BitmapDataCopyPixels, AlphaBitmapScalesSourceAlpha) {
    BitmapData src(2, 1, true, 0xFFFF0000);
    BitmapData mask(3, 1, true, 0);
    mask.setPixel32(1, 0, 0x80000000); // read from alphaPoint (1, 0): 0x80 then 0x00
    BitmapData d(2, 1, true, 0xFF0000FF);
    // The mask's 0x80 turns the opaque red into half-covering red, giving 0x80 red and 0x7F blue
    // over the backdrop. The second pixel's mask alpha is 0, so the backdrop stays.
    d.copyPixels(src, src.rect(), Point(0, 0), &mask, Point(1, 0), true);
    EXPECT_EQ(d.getPixel32(0, 0), 0xFF80007Fu);
    EXPECT_EQ(d.getPixel32(1, 0), 0xFF0000FFu);
    // Past the alpha bitmap's edge the source counts as transparent.
    BitmapData e(2, 1, true, 0xFF0000FF);
    // Without merging, the scaled source replaces the target, so red stays in the colour bits
    // under an alpha of 0. The first pixel reads the mask's clear last pixel, the second lies past
    // its edge.
    e.copyPixels(src, src.rect(), Point(0, 0), &mask, Point(2, 0), false);
    EXPECT_EQ(e.getPixel32(0, 0), 0x00FF0000u);
    EXPECT_EQ(e.getPixel32(1, 0), 0x00FF0000u);
}

// Without merging the white is copied unblended, even at alpha 0x40, and the opaque target then
// sets alpha to 0xFF.
TEST(BitmapDataCopyPixels, OpaqueDestinationKeepsFullAlpha) {
    BitmapData d(1, 1, false, 0xFF000000);
    BitmapData s(1, 1, true, 0x40FFFFFF);
    d.copyPixels(s, s.rect(), Point());
    EXPECT_EQ(d.getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapDataChannels, CopyChannelReplacesOneChannel) {
    struct Case {
        uint32_t from, to, expected;
    } cases[] = {
        {BitmapDataChannel::RED, BitmapDataChannel::BLUE, 0x80AABB11},
        {BitmapDataChannel::ALPHA, BitmapDataChannel::GREEN, 0x80AA44CC},
        {BitmapDataChannel::BLUE, BitmapDataChannel::ALPHA, 0x33AABBCC},
        {BitmapDataChannel::GREEN, BitmapDataChannel::RED, 0x8022BBCC},
    };
    // Four different bytes, none of them present in the destination, so the expected value shows
    // which channel was read and which was written.
    BitmapData src(1, 1, true, 0x44112233);
    for (const auto& c : cases) {
        BitmapData d(1, 1, true, 0x80AABBCC);
        d.copyChannel(src, src.rect(), Point(), c.from, c.to);
        EXPECT_EQ(d.getPixel32(0, 0), c.expected) << c.from << "->" << c.to;
    }
}

// Each channel becomes (source * m + destination * (256 - m)) / 256 with the fraction dropped. At
// m = 128 alpha is 255 * 128 / 256 = 127.5, stored as 0x7F; at m = 1 red is (16 + 240 * 255) / 256
// = 239.1, stored as 0xEF.
TEST(BitmapDataChannels, MergeFormulaPerChannel) {
    struct Case {
        uint32_t m, expected;
    } cases[] = {
        {256, 0xFF102030}, {0, 0x00F0E0D0}, {128, 0x7F808080}, {1, 0x00EFDFCF}, {64, 0x3FB8B0A8},
    };
    BitmapData src(1, 1, true, 0xFF102030);
    for (const auto& c : cases) {
        BitmapData d(1, 1, true, 0x00F0E0D0);
        d.merge(src, src.rect(), Point(), c.m, c.m, c.m, c.m);
        EXPECT_EQ(d.getPixel32(0, 0), c.expected) << c.m;
    }
    // Multipliers act per channel.
    BitmapData d(1, 1, true, 0x00F0E0D0);
    // Multipliers come in the order red, green, blue, alpha: red is taken from the source, green
    // and alpha stay, and blue is the mean of 0x30 and 0xD0, 0x80.
    d.merge(src, src.rect(), Point(), 256, 0, 128, 0);
    EXPECT_EQ(d.getPixel32(0, 0), 0x0010E080u);
}

// The masked source pixel is compared with the threshold. A pass writes 0x11111111 and counts; a
// failure leaves the destination alone, or takes the unmasked source pixel when copy is set, as
// pixel 1 does under "!=". An unknown operation writes nothing and returns 0, even with copy set.
TEST(BitmapDataThreshold, OperationsMaskAndCopySource) {
    BitmapData src(4, 1, true, 0);
    const uint32_t px[] = {0xFF000010, 0xFF000020, 0xFF000030, 0x80000020};
    for (int x = 0; x < 4; ++x)
        src.setPixel32(x, 0, px[x]);
    struct Case {
        const char* op;
        uint32_t threshold, mask;
        bool copy;
        int count;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"==", 0xFF000020, 0xFFFFFFFF, false, 1, {0xEEEEEEEE, 0x11111111, 0xEEEEEEEE, 0xEEEEEEEE}},
        {"==", 0x00000020, 0x000000FF, false, 2, {0xEEEEEEEE, 0x11111111, 0xEEEEEEEE, 0x11111111}},
        {"<", 0xFF000020, 0xFFFFFFFF, false, 2, {0x11111111, 0xEEEEEEEE, 0xEEEEEEEE, 0x11111111}},
        {"<=", 0xFF000020, 0xFFFFFFFF, false, 3, {0x11111111, 0x11111111, 0xEEEEEEEE, 0x11111111}},
        {">", 0xFF000020, 0xFFFFFFFF, false, 1, {0xEEEEEEEE, 0xEEEEEEEE, 0x11111111, 0xEEEEEEEE}},
        {">=", 0x00000020, 0x000000FF, false, 3, {0xEEEEEEEE, 0x11111111, 0x11111111, 0x11111111}},
        {"!=", 0xFF000020, 0xFFFFFFFF, true, 3, {0x11111111, 0xFF000020, 0x11111111, 0x11111111}},
        {"??", 0, 0xFFFFFFFF, true, 0, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
    };
    for (const auto& c : cases) {
        BitmapData d(4, 1, true, 0xEEEEEEEE);
        int n =
            d.threshold(src, src.rect(), Point(), c.op, c.threshold, 0x11111111, c.mask, c.copy);
        EXPECT_EQ(n, c.count) << c.op;
        EXPECT_EQ(d.getVector(d.rect()), c.expected) << c.op << " " << std::hex << c.threshold;
    }
}

TEST(BitmapDataThreshold, InPlaceOnOwnPixels) {
    BitmapData b(3, 1, true, 0xFF000000);
    b.setPixel32(1, 0, 0x10000000);
    // The comparison has to be unsigned. As signed numbers 0x10000000 would exceed the negative
    // 0xF1000000, and the count would be 3.
    EXPECT_EQ(b.threshold(b, b.rect(), Point(), ">=", 0xF1000000, 0xFF000000, 0xFF000000), 2);
    EXPECT_EQ(b.getPixel32(1, 0), 0x10000000u);
}

TEST(BitmapDataTransform, ColorTransformOfRectangle) {
    BitmapData b(3, 1, true, 0x80402010);
    // The four multipliers come first, then the four offsets, both in red, green, blue, alpha
    // order. The rectangle runs past the right edge and is clipped to two pixels.
    b.colorTransform(Rectangle(1, 0, 5, 1), ColorTransform(2, 0.5, 1, 0.5, 10, 0, 300, 0));
    EXPECT_EQ(b.getPixel32(0, 0), 0x80402010u); // outside the rectangle
    EXPECT_EQ(b.getPixel32(1, 0), 0x408A10FFu); // 0x40*2+10, 0x20/2, clamped blue, half alpha
    EXPECT_EQ(b.getPixel32(2, 0), 0x408A10FFu);
}

// The picture is 1 2 3 over 4 5 6. Scrolling by (-1, 1) puts 2 3 at the start of the lower row;
// the 6 and the whole upper row receive nothing and keep their old values.
TEST(BitmapDataTransform, ScrollMovesAndLeavesUncoveredPixels) {
    BitmapData b(3, 2, true, 0);
    for (int i = 0; i < 6; ++i)
        b.setPixel32(i % 3, i / 3, uint32_t(i + 1));
    BitmapData r = b.clone();
    r.scroll(1, 0);
    EXPECT_EQ(r.getVector(r.rect()), (std::vector<uint32_t>{1, 1, 2, 4, 4, 5}));
    r = b.clone();
    r.scroll(-1, 1);
    EXPECT_EQ(r.getVector(r.rect()), (std::vector<uint32_t>{1, 2, 3, 2, 3, 6}));
    r = b.clone();
    r.scroll(5, 0); // further than the width: nothing moves
    EXPECT_TRUE(r.equals(b));
}

// The result is 0 for equal pictures, 1 for differing pixels, -3 for differing widths and -4 for
// differing heights.
TEST(BitmapDataCompare, PixelForPixel) {
    BitmapData a(2, 2, true, 0xFF102030);
    BitmapData b = a.clone();
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_TRUE(a.equals(b));
    b.setPixel32(1, 1, 0xFF102031);
    // Starts at 1 x 1 on purpose: a value read back at (1, 1) shows that compare gave it the size
    // of the pictures.
    BitmapData diff(1, 1);
    EXPECT_EQ(a.compare(b, &diff), 1);
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(diff.getPixel32(1, 1), 0xFF0000FFu); // 0x30 - 0x31 wraps to 0xFF
    EXPECT_EQ(diff.getPixel32(0, 0), 0u);
    EXPECT_EQ(a.compare(BitmapData(3, 2)), -3);
    EXPECT_EQ(a.compare(BitmapData(2, 3)), -4);
}

TEST(BitmapDataVectors, GetAndSetRoundTripWithClipping) {
    BitmapData b(3, 3, true, 0);
    // Values are taken row by row at the clipped width, so 3 starts the second row; stepping by
    // the requested width of 5 would lose it.
    b.setVector(Rectangle(1, 1, 5, 5), {1, 2, 3, 4, 5}); // clipped to 2 x 2, extra ignored
    EXPECT_EQ(b.getVector(Rectangle(0, 0, 3, 3)),
              (std::vector<uint32_t>{0, 0, 0, 0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(b.getVector(Rectangle(2.7, 2.2, 9, 9)), (std::vector<uint32_t>{4}));
    b.setVector(Rectangle(0, 0, 3, 1), {7}); // a short vector writes what it has
    EXPECT_EQ(b.getPixel32(0, 0), 7u);
    EXPECT_EQ(b.getPixel32(1, 0), 0u);
}

} // namespace
