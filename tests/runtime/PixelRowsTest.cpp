// Every vector path of the pixel kernels must give the scalar reference's pixels bit for bit,
// kernel by kernel and through the copies and draws built on them.
#include "runtime/PixelRows.h"
#include "runtime/BitmapData.h"
#include "runtime/BlendMode.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Path = PixelRows::Path;

// The enumerator's value is the index, so the names must stay in the order of Path.
const char* nameOf(Path p) {
    static const char* const names[] = {"scalar", "SSE2", "AVX2", "AVX-512"};
    return names[int(p)];
}

// The vector paths this processor runs; each is tested against the scalar one.
std::vector<Path> vectorPaths() {
    std::vector<Path> out;
    for (Path p : {Path::SSE2, Path::AVX2, Path::AVX512})
        if (PixelRows::supports(p)) out.push_back(p);
    return out;
}

// Pixels whose alphas favour the kernels' special cases: clear, solid, and the values next
// to them, with runs of one alpha so whole vectors take the early exits too.
class PixelSource {
  public:
    explicit PixelSource(uint32_t seed) : rng_(seed) {}
    uint32_t alpha() {
        static const uint32_t edges[] = {0, 1, 127, 128, 254, 255};
        // One alpha in three comes from the edge list, the rest from the whole range 0..255.
        return pick(3) == 0 ? edges[pick(6)] : pick(256);
    }
    uint32_t pixel() { return alpha() << 24 | (uint32_t(rng_()) & 0xFFFFFF); }
    std::vector<uint32_t> pixels(size_t n) {
        std::vector<uint32_t> v(n);
        for (size_t i = 0; i < n;) {
            // Half the runs are a single pixel and the others 1 to 20 long. Only the alpha is
            // shared within a run; the colours still differ, so a kernel that treats a run as one
            // colour is caught.
            size_t run = pick(2) == 0 ? 1 : 1 + pick(20);
            uint32_t a = alpha();
            for (; run > 0 && i < n; --run, ++i)
                v[i] = a << 24 | (uint32_t(rng_()) & 0xFFFFFF);
        }
        return v;
    }
    // Gives 0..n-1. n must not be 0, since it is the divisor.
    uint32_t pick(uint32_t n) { return uint32_t(rng_() % n); }
    BitmapData bitmap(int w, int h, bool transparent) {
        BitmapData b(w, h, transparent, 0);
        std::vector<uint32_t> px = pixels(size_t(w) * h);
        b.setVector(b.rect(), px);
        return b;
    }

  private:
    std::mt19937 rng_;
};

// A random block with gaps between rows.
struct BlockCase {
    // Strides count pixels, not bytes, and are never below the width.
    size_t width, height, dstStride, srcStride;
    std::vector<uint32_t> dst, src;
    // The caller supplies the destination, so several paths can each write to their own copy of
    // dst while reading the same src. The block only points into these vectors, which must outlive
    // it and keep their size.
    PixelRows::Block block(std::vector<uint32_t>& d) const {
        return {d.data(), dstStride, src.data(), srcStride, width, height};
    }
};

BlockCase randomBlock(PixelSource& r) {
    BlockCase c;
    // One case in four is 0 to 7 pixels wide, too narrow to fill an AVX2 vector of 8 pixels. The
    // others reach 69, which gives whole vectors followed by a remainder. Width 0 can occur in
    // both.
    c.width = r.pick(4) == 0 ? r.pick(8) : r.pick(70);
    c.height = 1 + r.pick(4);
    c.dstStride = c.width + r.pick(5);
    c.srcStride = c.width + r.pick(5);
    // The gaps hold random pixels as well. The whole buffer is compared later, so a path that
    // writes past the end of a row is caught.
    c.dst = r.pixels(c.dstStride * c.height);
    c.src = r.pixels(c.srcStride * c.height);
    // The width test also keeps pick from being called with 0 below.
    if (r.pick(4) == 0 && c.width > 0) {
        // A solid picture, where the kernels copy, or one with a single pixel that is not.
        for (uint32_t& p : c.src)
            p |= 0xFF000000u;
        // Clearing one bit turns alpha 255 into 254, so a check for solid pixels that skips even
        // one lane would wrongly copy.
        if (r.pick(2))
            c.src[r.pick(uint32_t(c.height)) * c.srcStride + r.pick(uint32_t(c.width))] &=
                0xFEFFFFFFu;
    }
    return c;
}

// Where two runs of pixels part, or "" where they agree.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    // The range of want is not bounded here, so it must be at least as long as got.
    auto miss = std::mismatch(got.begin(), got.end(), want.begin());
    if (miss.first == got.end()) return "";
    std::ostringstream s;
    s << "pixel " << (miss.first - got.begin()) << " is " << std::hex << *miss.first << ", not "
      << *miss.second;
    return s.str();
}

using Lay = std::function<void(const PixelRows::Kernels&, const PixelRows::Block&)>;

// Lays the same random blocks with the scalar kernel and then with each vector kernel, always
// starting from the untouched c.dst. The seed fixes the sequence of blocks, so a failure can be
// repeated from the trial number in its message.
void expectKernelMatchesScalar(const char* what, const Lay& lay, uint32_t seed) {
    PixelSource r(seed);
    const PixelRows::Kernels& ref = PixelRows::kernels(Path::SCALAR);
    for (int trial = 0; trial < 3000; ++trial) {
        BlockCase c = randomBlock(r);
        std::vector<uint32_t> want = c.dst;
        lay(ref, c.block(want));
        for (Path p : vectorPaths()) {
            std::vector<uint32_t> got = c.dst;
            lay(PixelRows::kernels(p), c.block(got));
            // A failed ASSERT leaves only this helper, so the calling test goes on to its next
            // kernel.
            ASSERT_EQ(firstDifference(got, want), "")
                << what << " on " << nameOf(p) << ", trial " << trial << ", width " << c.width;
        }
    }
}

TEST(PixelRows, EveryKernelMatchesTheScalarReference) {
    expectKernelMatchesScalar(
        "overOpaque", [](const auto& k, const auto& b) { k.overOpaque(b); }, 1);
    for (uint32_t opaque : {0u, 0xFF000000u})
        expectKernelMatchesScalar(
            "over", [opaque](const auto& k, const auto& b) { k.over(b, opaque); }, 2 + opaque);
    PixelSource r(3);
    for (int i = 0; i < 12; ++i) {
        // Multipliers run from 0 to 256 inclusive, and half of them are taken from the ends, the
        // middle and the values beside them.
        static const uint32_t edges[] = {0, 1, 128, 255, 256};
        uint32_t m[4];
        for (uint32_t& v : m)
            v = r.pick(2) ? edges[r.pick(5)] : r.pick(257);
        uint32_t opaque = r.pick(2) ? 0xFF000000u : 0;
        expectKernelMatchesScalar(
            "merge", [&](const auto& k, const auto& b) { k.merge(b, m, opaque); }, 10 + i);
    }
}

TEST(PixelRows, OverOpaqueMatchesForEveryAlphaAndChannelPair) {
    // Each source alpha and colour against each backdrop colour; the three channels carry
    // different values so a mixed-up lane shows.
    std::vector<uint32_t> src(256), under(256);
    // Red rises, green falls and blue steps by 7, which is odd and so still visits all 256 values.
    // For d = 100 the channels are 100, 155 and 700 & 255 = 188.
    for (uint32_t d = 0; d < 256; ++d)
        under[d] = 0xFF000000u | d << 16 | (255 - d) << 8 | (d * 7 & 0xFF);
    for (Path p : vectorPaths())
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t c = 0; c < 256; ++c) {
                // One source pixel fills the row, so each alpha and colour meets all 256 backdrops
                // in a single call. For c = 0 the channels are 0, 0x5A and 0xFF.
                std::fill(src.begin(), src.end(), a << 24 | c << 16 | (c ^ 0x5A) << 8 | (255 - c));
                std::vector<uint32_t> want = under, got = under;
                PixelRows::kernels(Path::SCALAR)
                    .overOpaque(PixelRows::row(want.data(), src.data(), 256));
                PixelRows::kernels(p).overOpaque(PixelRows::row(got.data(), src.data(), 256));
                ASSERT_EQ(firstDifference(got, want), "")
                    << nameOf(p) << " alpha " << a << " colour " << c;
            }
}

TEST(PixelRows, UseForcesOnlySupportedPaths) {
    // The chosen path outlives the test, so it is put back at the end. The checks are EXPECT
    // rather than ASSERT so that a failure still reaches that last line.
    Path before = PixelRows::activePath();
    EXPECT_TRUE(PixelRows::use(Path::SCALAR));
    EXPECT_EQ(PixelRows::activePath(), Path::SCALAR);
    for (Path p : {Path::SSE2, Path::AVX2, Path::AVX512}) {
        // A refused path must report false.
        EXPECT_EQ(PixelRows::use(p), PixelRows::supports(p));
        if (PixelRows::supports(p)) {
            EXPECT_EQ(PixelRows::activePath(), p);
        }
    }
    PixelRows::use(before);
}

// Runs a whole operation under every path and compares the bitmaps with the scalar run's.
class PixelPaths : public ::testing::Test {
  protected:
    // GoogleTest calls this even when an ASSERT ended the test early, so a forced path does not
    // leak into later tests.
    void TearDown() override { PixelRows::use(saved_); }
    // Runs op once per path, each time on a bitmap initialised from start. op must do the same
    // thing on each run, so the tests draw their random values before the call and never inside
    // op.
    template <class Op>
    void expectSameOnEveryPath(const BitmapData& start, Op op, const char* what) {
        ASSERT_TRUE(PixelRows::use(Path::SCALAR));
        BitmapData want = start;
        op(want);
        for (Path p : vectorPaths()) {
            ASSERT_TRUE(PixelRows::use(p));
            BitmapData got = start;
            op(got);
            ASSERT_TRUE(got.equals(want)) << what << " differs on " << nameOf(p);
        }
    }
    // GoogleTest builds a new fixture for each test, so each one starts again from this seed.
    PixelSource r{42};

  private:
    // Read while the fixture is constructed, before the test body forces any path.
    Path saved_ = PixelRows::activePath();
};

TEST_F(PixelPaths, CopyPixelsAndMergeMatchScalar) {
    for (int trial = 0; trial < 60; ++trial) {
        bool transparent = trial % 2 == 0;
        BitmapData dst = r.bitmap(37 + int(r.pick(30)), 20 + int(r.pick(10)), transparent);
        BitmapData src = r.bitmap(1 + int(r.pick(45)), 1 + int(r.pick(25)), r.pick(4) != 0);
        BitmapData alpha = r.bitmap(20, 20, true);
        // The origin runs from -3 to 6 and the size may be 0 or exceed the source. Together with a
        // target point from (-20, -10) to (59, 29), this brings in clipping on all sides and
        // copies that miss the target.
        Rectangle rect(double(r.pick(10)) - 3, double(r.pick(10)) - 3, r.pick(50), r.pick(30));
        Point at(double(r.pick(80)) - 20, double(r.pick(40)) - 10);
        expectSameOnEveryPath(
            dst, [&](BitmapData& d) { d.copyPixels(src, rect, at, true); }, "merged copy");
        expectSameOnEveryPath(
            dst, [&](BitmapData& d) { d.copyPixels(src, rect, at, false); }, "plain copy");
        expectSameOnEveryPath(
            dst,
            [&](BitmapData& d) {
                // The alpha bitmap is only 20 x 20 and is read from (2, 1), so it can end before
                // the source does. The last flag follows trial % 3 and the target's transparency
                // trial % 2, so six trials cover all four pairings.
                d.copyPixels(src, rect, at, &alpha, Point(2, 1), trial % 3 == 0);
            },
            "copy through an alpha bitmap");
        // The first multiplier can reach 299, beyond the 256 at which the direct kernel test
        // stops.
        uint32_t m[4] = {r.pick(300), r.pick(257), r.pick(2) * 256, r.pick(257)};
        expectSameOnEveryPath(
            dst, [&](BitmapData& d) { d.merge(src, rect, at, m[0], m[1], m[2], m[3]); }, "merge");
    }
}

TEST_F(PixelPaths, DrawsMatchScalar) {
    const ColorTransform transforms[] = {
        ColorTransform(),
        ColorTransform(1, 1, 1, 0.37),                     // a fade
        ColorTransform(0.5, 1.2, 0.8, 0.9, 20, -40, 7, 0), // a tint
        ColorTransform(1, 1, 1, 1, 0, 0, 0, -60),
    };
    // These are a fractional shift, a whole-pixel shift, a mirror, an uneven scale and a turn.
    const Matrix matrices[] = {
        Matrix(1, 0, 0, 1, 3.4, -2.6), Matrix(1, 0, 0, 1, -7, 5),
        Matrix(-1, 0, 0, 1, 30, 2), // mirrored
        Matrix(1.7, 0, 0, 0.6, -4, 3), Matrix(0.8, 0.5, -0.5, 0.8, 10, -3),
    };
    for (int trial = 0; trial < 8; ++trial) {
        BitmapData dst = r.bitmap(48, 40, trial % 2 == 0);
        // Big enough that colour transforms take their tables.
        BitmapData src = r.bitmap(40 + int(r.pick(9)), 30 + int(r.pick(9)), true);
        Rectangle clip(3, 2, 40, 33);
        for (const Matrix& m : matrices)
            for (const ColorTransform& ct : transforms)
                for (int mode = BlendMode::NORMAL; mode <= BlendMode::ERASE; ++mode) {
                    // Each third mode is drawn with the clip; null draws without one.
                    const Rectangle* c = mode % 3 == 0 ? &clip : nullptr;
                    expectSameOnEveryPath(
                        dst, [&](BitmapData& d) { d.draw(src, m, ct, mode, c); }, "draw");
                }
    }
}

TEST_F(PixelPaths, ColourSpansMatchScalar) {
    for (int trial = 0; trial < 40; ++trial) {
        BitmapData dst = r.bitmap(150, 4, trial % 2 == 0);
        uint32_t color = r.pixel();
        // x0 may lie right of x1, both may fall outside the 150 columns, and y = 4 is one row
        // below the bitmap, so empty and clipped spans are included.
        int x0 = int(r.pick(160)) - 10, x1 = int(r.pick(170)) - 10, y = int(r.pick(5));
        int mode = trial % 4 == 0 ? BlendMode::SCREEN : BlendMode::NORMAL;
        expectSameOnEveryPath(
            dst, [&](BitmapData& d) { d.blendSpan(x0, x1, y, color, mode); }, "colour span");
    }
}

} // namespace
