#include "runtime/BitmapData.h"
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

TEST(BitmapDataPixels, OutsideReadsZeroAndWritesNothing) {
    BitmapData b(4, 3, true, 0xFF112233);
    struct Case {
        int x, y;
    } cases[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100, 100}, {-5, -5}};
    for (auto c : cases) {
        b.setPixel32(c.x, c.y, 0xFFFFFFFF);
        b.setPixel(c.x, c.y, 0xFFFFFF);
        EXPECT_EQ(b.getPixel32(c.x, c.y), 0u) << c.x << "," << c.y;
        EXPECT_EQ(b.getPixel(c.x, c.y), 0u);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.getPixel32(x, y), 0xFF112233u);
}

TEST(BitmapDataPixels, RgbFormsKeepAlphaAndOpaqueForcesAlpha) {
    BitmapData t(2, 2, true, 0x80FFFFFF);
    t.setPixel(0, 0, 0xAB123456);
    EXPECT_EQ(t.getPixel32(0, 0), 0x80123456u);
    EXPECT_EQ(t.getPixel(0, 0), 0x123456u);
    t.setPixel32(1, 1, 0x00000000);
    EXPECT_EQ(t.getPixel32(1, 1), 0u);

    BitmapData o(2, 2, false, 0x00123456);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF123456u);
    o.setPixel32(1, 0, 0x10ABCDEF);
    EXPECT_EQ(o.getPixel32(1, 0), 0xFFABCDEFu);
}

TEST(BitmapDataFill, TruncatesEachFieldThenClips) {
    struct Case {
        Rectangle r;
        int x0, y0, x1, y1; // expected filled half-open box; x1 <= x0 means nothing
    } cases[] = {
        {{1, 1, 2, 2}, 1, 1, 3, 3},
        {{1.9, 1.9, 2.9, 2.9}, 1, 1, 3, 3}, // each field truncated alone
        {{0.5, 0.5, 1.6, 1.6}, 0, 0, 1, 1}, // right edge is trunc(x) + trunc(w)
        {{-1.5, -1.5, 3, 3}, 0, 0, 2, 2},   // -1.5 -> -1, width 3 reaches 2
        {{-3, -3, 100, 100}, 0, 0, 6, 5},   // clipped to the bitmap
        {{4, 2, 10, 10}, 4, 2, 6, 5},
        {{6, 0, 2, 2}, 0, 0, 0, 0},   // wholly outside
        {{1, 1, 0.9, 3}, 0, 0, 0, 0}, // width truncates to 0
        {{2, 2, -2, -2}, 0, 0, 0, 0}, // negative size
    };
    for (const auto& c : cases) {
        BitmapData b(6, 5, true, 0xFF000000);
        b.fillRect(c.r, 0x00FF00FF);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                // The fill replaces alpha as well (no blending).
                EXPECT_EQ(b.getPixel32(x, y), in ? 0x00FF00FFu : 0xFF000000u)
                    << c.r.toString() << " at " << x << "," << y;
            }
    }
}

// Parses a small picture: each char is a colour index.
BitmapData picture(const std::vector<std::string>& rows) {
    BitmapData b(int(rows[0].size()), int(rows.size()), true, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixel32(x, y, 0xFF000000u | uint32_t(rows[y][x] - '0'));
    return b;
}

std::vector<std::string> dump(const BitmapData& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string s;
        for (int x = 0; x < b.width(); ++x)
            s += char('0' + (b.getPixel32(x, y) & 0xFF));
        rows.push_back(s);
    }
    return rows;
}

TEST(BitmapDataFloodFill, FourNeighbourRegionOnly) {
    struct Case {
        int x, y, color;
        std::vector<std::string> before, after;
    } cases[] = {
        // Diagonal contact does not join regions.
        {0, 0, 7, {"001", "010", "100"}, {"771", "710", "100"}},
        // A U-shaped region is reached around the bend.
        {0, 0, 5, {"010", "010", "000"}, {"515", "515", "555"}},
        // Filling with the start colour changes nothing.
        {1, 1, 1, {"000", "010", "000"}, {"000", "010", "000"}},
        // Outside start does nothing.
        {-1, 0, 3, {"00", "00"}, {"00", "00"}},
        // Spiral needs runs seeded both up and down.
        {0,
         0,
         9,
         {"00000", "11110", "00010", "01110", "00000"},
         {"99999", "11119", "99919", "91119", "99999"}},
    };
    for (const auto& c : cases) {
        BitmapData b = picture(c.before);
        b.floodFill(c.x, c.y, 0xFF000000u | uint32_t(c.color));
        EXPECT_EQ(dump(b), c.after) << c.x << "," << c.y;
    }
}

TEST(BitmapDataFloodFill, ComparesWholeArgbValue) {
    BitmapData b(3, 1, true, 0xFF000000);
    b.setPixel32(1, 0, 0x7F000000); // same RGB, other alpha: a barrier
    b.floodFill(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(1, 0), 0x7F000000u);
    EXPECT_EQ(b.getPixel32(2, 0), 0xFF000000u);
}

TEST(BitmapDataColorBounds, MaskAndFindForms) {
    BitmapData b = picture({"00000", "00120", "00020", "00000"});
    struct Case {
        uint32_t mask, color;
        bool find;
        Rectangle expected;
    } cases[] = {
        {0xFFFFFFFF, 0xFF000002, true, {3, 1, 1, 2}},
        {0xFFFFFFFF, 0xFF000001, true, {2, 1, 1, 1}},
        {0x000000FF, 0x00000000, false, {2, 1, 2, 2}}, // everything not 0
        {0x000000FE, 0x00000002, true, {3, 1, 1, 2}},  // mask drops the low bit: 2 only
        {0x00000002, 0x00000000, true, {0, 0, 5, 4}},
        {0xFFFFFFFF, 0xFF000009, true, {0, 0, 0, 0}},  // not present: all zero
        {0xFF000000, 0xFF000000, false, {0, 0, 0, 0}}, // every pixel matches
    };
    for (const auto& c : cases) {
        Rectangle r = b.getColorBoundsRect(c.mask, c.color, c.find);
        EXPECT_EQ(r, c.expected) << std::hex << c.mask << " " << c.color << " " << r.toString();
    }
}

TEST(BitmapDataClone, IsIndependent) {
    BitmapData a(2, 2, false, 0xFF0000FF);
    BitmapData b = a.clone();
    b.setPixel32(0, 0, 0xFFFF0000);
    EXPECT_EQ(a.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(b.transparent());
    EXPECT_EQ(b.width(), 2);
}

// A whole level's picture lives in mapped storage on huge-page bounds; growing, shrinking,
// reshaping and copying between it and heap-held pictures must keep every pixel.
TEST(BitmapDataStorage, LargePicturesKeepTheirPixelsThroughResizesAndCopies) {
    const int w = 1024, h = 700; // 2.7 MiB
    BitmapData big(w, h, true, 0);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 13)
            big.setPixel32(x, y, 0xFF000000u | uint32_t(x * 31 + y));
    if (PixelAllocator<uint32_t>::MAPS_LARGE) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(big.data()) % PixelAllocator<uint32_t>::LARGE, 0u);
    }

    BitmapData small(8, 8, true, 0xFF0000FF);
    BitmapData copy = big;
    EXPECT_TRUE(copy.equals(big));
    small = big; // heap-sized storage taking a mapped-sized picture
    EXPECT_TRUE(small.equals(big));
    copy = BitmapData(8, 8, true, 0xFF00FF00); // and back
    EXPECT_EQ(copy.getPixel32(7, 7), 0xFF00FF00u);

    big.reshape(w, h / 2); // shrinking keeps the rows it keeps
    EXPECT_EQ(big.height(), h / 2);
    EXPECT_EQ(big.getPixel32(13, 7), 0xFF000000u | uint32_t(13 * 31 + 7));
    big.reset(w * 2, h, 0xFF123456); // growing past the storage
    EXPECT_EQ(big.width(), w * 2);
    EXPECT_EQ(big.getPixel32(w * 2 - 1, h - 1), 0xFF123456u);
    EXPECT_EQ(big.getPixel32(0, 0), 0xFF123456u);
    big.reshape(3, 2);
    big.fillRect(big.rect(), 0xFFABCDEF);
    EXPECT_EQ(big.getPixel32(2, 1), 0xFFABCDEFu);
}

#ifdef __linux__
// Whether the page at p is mapped at all.
bool mapped(const void* p) {
    unsigned char resident = 0;
    return mincore(const_cast<void*>(p), 4096, &resident) == 0 || errno != ENOMEM;
}

// A picture that grows lets go of its storage and at once asks for more: under ReusePages
// the new storage is the old, where it was (so what its pages held is still there), instead
// of fresh pages faulted in, and what nothing took is let go when the last one ends.
TEST(BitmapDataStorage, AGrowingBufferTakesOverTheOldPagesAndNothingStaysKept) {
    using Alloc = PixelAllocator<uint32_t>;
    if (!Alloc::MAPS_LARGE) GTEST_SKIP() << "large buffers come from the heap in this build";
    Alloc a;
    const size_t n = Alloc::LARGE; // 8 MiB of pixels
    uint32_t* old = a.allocate(n);
    for (size_t i = 0; i < n; i += 1024)
        old[i] = uint32_t(i) | 1;
    uint32_t* grown = nullptr;
    {
        Alloc::ReusePages reuse;
        a.deallocate(old, n);
        grown = a.allocate(2 * n);
        EXPECT_EQ(grown, old);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % Alloc::LARGE, 0u) << "on huge-page bounds";
        size_t kept = 0;
        for (size_t i = 0; i < n; i += 1024)
            kept += grown[i] == (uint32_t(i) | 1);
        EXPECT_EQ(kept, n / 1024) << "fresh pages, not the old ones";
        grown[2 * n - 1] = 7; // the new end is there too
    }
    EXPECT_TRUE(mapped(grown));
    {
        Alloc::ReusePages outer;
        {
            Alloc::ReusePages inner;
            a.deallocate(grown, 2 * n);
        }
        EXPECT_TRUE(mapped(grown)) << "kept while a ReusePages lives";
    }
    EXPECT_FALSE(mapped(grown)) << "let go once none does";

    // Without one, a large buffer let go is gone at once.
    uint32_t* plain = a.allocate(n);
    plain[0] = 1;
    a.deallocate(plain, n);
    EXPECT_FALSE(mapped(plain));
}
#endif

} // namespace
