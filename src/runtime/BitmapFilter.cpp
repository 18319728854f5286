/*
 * Computes outer and inner glows by blurring a source region's alpha and colouring the result into
 * a destination bitmap. The alpha is first copied to a float plane, inverted for an inner glow,
 * then box-blurred along rows and columns. A final pass reads the blurred plane, optionally
 * shifted, and combines it with the untouched source pixel. The plane and the blur's line buffer
 * are shared static storage, so one filtering must finish before another begins.
 */
#include "runtime/BitmapFilter.h"
#include "runtime/Argb.h"
#include "runtime/BitmapData.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The alpha plane of a glow and one line of a box pass, kept between filterings (a filtered
// object is filtered every frame). Never destroyed: bitmaps in statics may filter at exit.
struct GlowScratch {
    std::vector<float> alpha;
    std::vector<float> line;
};
GlowScratch& glowScratch() {
    static auto* s = new GlowScratch();
    return *s;
}

// One box pass along rows (step 1) or columns (step w); values beyond the edge are `edge`.
void boxPass(std::vector<float>& v, int w, int h, int r, bool rows, float edge) {
    // A zero radius leaves the plane unchanged along this axis.
    if (r <= 0) return;
    int len = rows ? w : h, lines = rows ? h : w;
    size_t step = rows ? 1 : size_t(w);
    std::vector<float>& line = glowScratch().line;
    line.resize(static_cast<size_t>(len));
    float inv = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        size_t base = rows ? size_t(l) * w : size_t(l);
        auto at = [&](int i) { return (i < 0 || i >= len) ? edge : v[base + size_t(i) * step]; };
        float sum = 0;
        // Sums the 2r + 1 values centred on index 0; the loop below then slides that window, so
        // the cost per value does not grow with r.
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        for (int i = 0; i < len; ++i) {
            // Results go to a separate line because at(i - r) still needs unblurred values. For 0,
            // 1, 0 with r = 1 and edge 0, the sum stays 1 and each result is 1/3.
            line[size_t(i)] = sum * inv;
            sum += at(i + r + 1) - at(i - r);
        }
        for (int i = 0; i < len; ++i)
            v[base + size_t(i) * step] = line[size_t(i)];
    }
}

} // namespace

// src and dst must be different bitmaps, since source pixels are read again while results are
// being written. Output covers just the clipped source region, so a glow does not spread past it.
void BitmapFilter::glow(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
                        const Point& destPoint, uint32_t color, double alpha, double blurX,
                        double blurY, double strength, int quality, bool inner, bool knockout,
                        bool hideObject, int offX, int offY) {
    // The region of the source, truncated and clipped like a copy.
    long sx = long(srcRect.x), sy = long(srcRect.y);
    long sw = long(srcRect.width), sh = long(srcRect.height);
    long dx = long(destPoint.x), dy = long(destPoint.y);
    if (sx < 0) {
        sw += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        sh += sy;
        dy -= sy;
        sy = 0;
    }
    sw = std::min(sw, long(src.width()) - sx);
    sh = std::min(sh, long(src.height()) - sy);
    if (sw <= 0 || sh <= 0) return;
    int w = int(sw), h = int(sh);

    std::vector<float>& a = glowScratch().alpha;
    a.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = float(src.getPixel32(int(sx) + x, int(sy) + y) >> 24) / 255.0f;
            // Inverting the alpha lets the blur carry the empty surroundings inward over the
            // shape. The matching edge value of 1 treats everything beyond the region as empty
            // too.
            a[size_t(y) * w + x] = inner ? 1.0f - v : v;
        }
    const float edge = inner ? 1.0f : 0.0f;
    int rx = blurRadius(blurX), ry = blurRadius(blurY);
    // Repeated box passes approach a Gaussian falloff; a quality below 1 still runs one pass.
    for (int q = 0; q < std::max(1, quality); ++q) {
        boxPass(a, w, h, rx, true, edge);
        boxPass(a, w, h, ry, false, edge);
    }
    const uint32_t rgb = color & 0xFFFFFF;
    const float str = float(strength), ga = float(std::clamp(alpha, 0.0, 1.0));
    for (int y = 0; y < h; ++y) {
        long ty = dy + y;
        if (ty < 0 || ty >= dst.height()) continue;
        for (int x = 0; x < w; ++x) {
            long tx = dx + x;
            if (tx < 0 || tx >= dst.width()) continue;
            // The offset moves the glow, not the picture: with offX = 4, pixel 10 takes the glow
            // computed at 6.
            int gx = x - offX, gy = y - offY;
            float g = (gx < 0 || gy < 0 || gx >= w || gy >= h) ? edge : a[size_t(gy) * w + gx];
            // Strength is capped before alpha applies, so alpha bounds the result: 0.4 at strength
            // 3 becomes 1, then 0.5 with alpha 0.5.
            g = std::min(1.0f, g * str) * ga;
            uint32_t s = src.getPixel32(int(sx) + x, int(sy) + y);
            float sa = float(s >> 24) / 255.0f;
            uint32_t out;
            if (!inner) {
                uint32_t glowPix = (uint32_t(std::lround(g * 255.0f)) << 24) | rgb;
                // Knockout fades the glow by the source's coverage, leaving a hole where the
                // source is opaque. It takes precedence over hideObject, which the inner branch
                // ignores.
                if (knockout)
                    out = (uint32_t(std::lround(g * (1.0f - sa) * 255.0f)) << 24) | rgb;
                else if (hideObject)
                    out = glowPix;
                else
                    out = Argb::over(glowPix, s);
            } else {
                float t = g * sa;
                if (knockout) {
                    out = (uint32_t(std::lround(t * 255.0f)) << 24) | rgb;
                } else if ((s >> 24) == 0) {
                    out = s;
                } else {
                    // The inner glow tints the picture inside its own shape.
                    auto mix = [&](uint32_t c, uint32_t gc) {
                        // Moves a channel toward the glow colour by g: 200 toward 100 at 0.25
                        // gives 175. The source alpha is kept, so the outline does not change.
                        return uint32_t(std::lround(float(c) + (float(gc) - float(c)) * g));
                    };
                    out = Argb::make(s >> 24, mix(Argb::red(s), Argb::red(rgb)),
                                     mix(Argb::green(s), Argb::green(rgb)),
                                     mix(Argb::blue(s), Argb::blue(rgb)));
                }
            }
            // The result replaces the destination pixel without blending with what was there.
            dst.setPixel32(int(tx), int(ty), out);
        }
    }
}
