// Scaled and mirrored draws (the darkness layer at 16 times, characters facing left) laid by
// the row kernels must give the pixels of the plain per-pixel draw bit for bit, on every path.
#include "runtime/Argb.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/BlendMode.h"
#include "runtime/PixelRows.h"
#include "runtime/Stage.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Path = PixelRows::Path;

// The draw worked out one destination pixel at a time, as it was before the kernels took it:
// inside the transformed source's box and the clip, each pixel centre is mapped back into
// the source, and the source pixel under it is coloured and laid.
void referenceDraw(BitmapData& dst, const BitmapData& src, const Matrix& m,
                   const ColorTransform& ct, int blend, const Rectangle* clip) {
    long cx0 = 0, cy0 = 0, cx1 = dst.width(), cy1 = dst.height();
    if (clip) {
        cx0 = std::clamp<long>(long(clip->x), 0, dst.width());
        cy0 = std::clamp<long>(long(clip->y), 0, dst.height());
        cx1 = std::clamp<long>(long(clip->x) + long(clip->width), 0, dst.width());
        cy1 = std::clamp<long>(long(clip->y) + long(clip->height), 0, dst.height());
    }
    if (m.a * m.d - m.b * m.c == 0) return;
    const Matrix inv = m.inverted();
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (double px : {0.0, double(src.width())})
        for (double py : {0.0, double(src.height())}) {
            Point p = m.transformPoint(Point(px, py));
            bx0 = std::min(bx0, p.x);
            by0 = std::min(by0, p.y);
            bx1 = std::max(bx1, p.x);
            by1 = std::max(by1, p.y);
        }
    const long x0 = std::max<long>(long(std::floor(bx0)), cx0);
    const long x1 = std::min<long>(long(std::ceil(bx1)), cx1);
    const long y0 = std::max<long>(long(std::floor(by0)), cy0);
    const long y1 = std::min<long>(long(std::ceil(by1)), cy1);
    const uint32_t opaque = dst.transparent() ? 0 : 0xFF000000u;
    const bool normal = blend == BlendMode::NORMAL || blend == BlendMode::LAYER;
    for (long y = y0; y < y1; ++y) {
        const double fv = std::floor(inv.d * (y + 0.5) + inv.ty);
        if (fv < 0 || fv >= src.height()) continue;
        for (long x = x0; x < x1; ++x) {
            const double fu = std::floor(inv.a * (x + 0.5) + inv.tx);
            if (fu < 0 || fu >= src.width()) continue;
            const uint32_t p = ct.apply(src.getPixel32(int(fu), int(fv)));
            uint32_t& d = dst.data()[size_t(y) * size_t(dst.width()) + size_t(x)];
            d = normal ? Argb::putOver(d, p, opaque) : Argb::blend(d, p, blend) | opaque;
        }
    }
}

// Pixels whose alphas favour the kernels' special cases (clear, solid, their neighbours),
// in runs, and bitmaps of them.
class Pixels {
  public:
    explicit Pixels(uint32_t seed) : rng_(seed) {}
    uint32_t pick(uint32_t n) { return uint32_t(rng_() % n); }
    uint32_t alpha() {
        static const uint32_t edges[] = {0, 1, 127, 128, 254, 255};
        return pick(3) == 0 ? edges[pick(6)] : pick(256);
    }
    BitmapData bitmap(int w, int h, bool transparent, uint32_t colourMask = 0xFFFFFF) {
        BitmapData b(w, h, transparent, 0);
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (size_t i = 0; i < px.size();) {
            const uint32_t a = alpha();
            for (size_t run = 1 + pick(12); run > 0 && i < px.size(); --run, ++i)
                px[i] = a << 24 | (uint32_t(rng_()) & colourMask);
        }
        b.setVector(b.rect(), px);
        return b;
    }

  private:
    std::mt19937 rng_;
};

std::string firstDifference(const BitmapData& got, const BitmapData& want) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.getPixel32(x, y) != want.getPixel32(x, y)) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ") is " << std::hex << got.getPixel32(x, y)
                  << ", not " << want.getPixel32(x, y);
                return s.str();
            }
    return "";
}

class ScaledDraw : public ::testing::Test {
  protected:
    void TearDown() override { PixelRows::use(saved_); }
    static std::vector<Path> paths() {
        std::vector<Path> out;
        for (Path p : {Path::SCALAR, Path::SSE2, Path::AVX2, Path::AVX512})
            if (PixelRows::supports(p)) out.push_back(p);
        return out;
    }
    // The draw on every path against the reference.
    void expectLikeReference(const BitmapData& start, const BitmapData& src, const Matrix& m,
                             const ColorTransform& ct, int blend, const Rectangle* clip,
                             const std::string& what) {
        BitmapData want = start;
        referenceDraw(want, src, m, ct, blend, clip);
        for (Path p : paths()) {
            ASSERT_TRUE(PixelRows::use(p));
            BitmapData got = start;
            got.draw(src, m, ct, blend, clip);
            ASSERT_EQ(firstDifference(got, want), "") << what << " on path " << int(p);
        }
    }
    Pixels r{7};

  private:
    Path saved_ = PixelRows::activePath();
};

TEST_F(ScaledDraw, RandomScalesMirrorsAlphasAndTransformsMatchThePerPixelDraw) {
    static const double scales[] = {16, -16, 2, -2, 3, -1, 1, 0.5, -0.75, 1.7, -2.5, 0.3};
    const ColorTransform transforms[] = {
        ColorTransform(),
        ColorTransform(1, 1, 1, 0.86),                     // infravision's darkness
        ColorTransform(1, 1, 1, 0.44),                     // and its stronger level
        ColorTransform(0.5, 1.2, 0.8, 0.9, 20, -40, 7, 0), // a tint
        ColorTransform(1, 1, 1, 1, 0, 0, 0, 60),           // clear pixels show
    };
    for (int trial = 0; trial < 400; ++trial) {
        const bool transparent = trial % 2 == 0;
        BitmapData dst = r.bitmap(30 + int(r.pick(60)), 20 + int(r.pick(50)), transparent);
        BitmapData src = r.bitmap(1 + int(r.pick(24)), 1 + int(r.pick(20)), r.pick(4) != 0);
        double sx = scales[r.pick(12)], sy = scales[r.pick(12)];
        if (sx == 1 && sy == 1) sy = -1; // a plain move is not this draw
        // A character facing left, at whole pixels, in every fourth trial.
        const bool facingLeft = trial % 4 == 1;
        if (facingLeft) {
            sx = -1;
            sy = 1;
        }
        // Whole pixels (a character's place) or anywhere between them.
        const bool whole = facingLeft || r.pick(2) == 0;
        auto offset = [&](int span) {
            double v = double(int(r.pick(uint32_t(span + 40))) - 20);
            return whole ? v : v + double(r.pick(1000)) / 1000.0;
        };
        const Matrix m(sx, 0, 0, sy, offset(dst.width()), offset(dst.height()));
        const ColorTransform& ct = transforms[facingLeft && r.pick(2) ? 0 : r.pick(5)];
        const int blend = r.pick(3) == 0 ? int(r.pick(14)) : BlendMode::NORMAL;
        const Rectangle clip(double(r.pick(20)) - 5, double(r.pick(20)) - 5, r.pick(80),
                             r.pick(70));
        std::ostringstream what;
        what << "trial " << trial << ": " << src.width() << " x " << src.height() << " by (" << sx
             << ", " << sy << ") at (" << m.tx << ", " << m.ty << "), blend " << blend;
        expectLikeReference(dst, src, m, ct, blend, r.pick(3) == 0 ? &clip : nullptr, what.str());
    }
}

TEST_F(ScaledDraw, TheDarknessLayerOverAFrameMatchesThePerPixelDraw) {
    // One black pixel a tile, of every darkness, over the whole view at each infravision,
    // placed as the scrolling view puts it (part of a tile off each edge).
    BitmapData view = r.bitmap(320, 240, false);
    BitmapData dark = r.bitmap(23, 17, true, 0);
    for (double alpha : {1.0, 0.86, 0.44})
        for (double shift : {0.0, -5.0, -15.0})
            expectLikeReference(view, dark, Matrix(16, 0, 0, 16, shift, shift / 2),
                                ColorTransform(1, 1, 1, alpha), BlendMode::NORMAL, nullptr,
                                "darkness at " + std::to_string(alpha));
}

TEST_F(ScaledDraw, ABitmapScaledOnTheDisplayListDrawsAsTheDirectDraw) {
    // The darkness layer as the renderer holds it: a display object scaled by 16 with an alpha.
    auto dark = std::make_shared<BitmapData>(r.bitmap(21, 15, true, 0));
    auto layer = std::make_shared<Bitmap>(dark);
    layer->scaleX = layer->scaleY = 16;
    layer->x = -7;
    layer->alpha = 0.86;
    auto stage = std::make_shared<Stage>();
    stage->addChild(layer);
    BitmapData got(320, 240, false, 0xFF406080), want = got;
    stage->render(got, false);
    referenceDraw(want, *dark, Matrix(16, 0, 0, 16, -7, 0), ColorTransform(1, 1, 1, 0.86),
                  BlendMode::NORMAL, nullptr);
    EXPECT_EQ(firstDifference(got, want), "");
}

} // namespace
