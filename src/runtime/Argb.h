#pragma once
#include "runtime/BlendMode.h"
#include <algorithm>
#include <cstdint>

// Pixel arithmetic on straight-alpha ARGB values; the inner loops of every copy and draw.
class Argb {
  public:
    static uint32_t alpha(uint32_t p) { return p >> 24; }
    static uint32_t red(uint32_t p) { return (p >> 16) & 0xFF; }
    static uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }
    static uint32_t blue(uint32_t p) { return p & 0xFF; }
    static uint32_t make(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    // x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255 * 255.
    static uint32_t div255(uint32_t x) { return (x + 127) / 255; }

    // Source over destination, straight alpha, every result rounded to nearest.
    static uint32_t over(uint32_t dst, uint32_t src) {
        uint32_t sa = src >> 24;
        if (sa == 255) return src;
        if (sa == 0) return dst;
        uint32_t da = dst >> 24;
        if (da == 0) return src;
        uint32_t inv = 255 - sa;
        if (da == 255) {
            // Red and blue share one multiply in two 16-bit lanes; the rounding division by
            // 255 is exact per lane for these ranges.
            uint32_t rb = (src & 0xFF00FF) * sa + (dst & 0xFF00FF) * inv + 0x800080;
            rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
            uint32_t g = ((src >> 8) & 0xFF) * sa + ((dst >> 8) & 0xFF) * inv + 128;
            g = (g + (g >> 8)) >> 8;
            return 0xFF000000u | rb | (g << 8);
        }
        // Colour = premultiplied sum over the resulting alpha, kept in whole numbers.
        uint32_t dw = da * inv;
        uint32_t den = 255 * sa + dw;
        uint32_t s = 255 * sa;
        uint32_t half = den / 2;
        uint32_t r = (red(src) * s + red(dst) * dw + half) / den;
        uint32_t g = (green(src) * s + green(dst) * dw + half) / den;
        uint32_t b = (blue(src) * s + blue(dst) * dw + half) / den;
        return make(sa + div255(dw), r, g, b);
    }

    // Source over an opaque destination, without branches (exact for every source alpha,
    // so loops over opaque targets can use it throughout and vectorise).
    static uint32_t overOpaque(uint32_t dst, uint32_t src) {
        uint32_t sa = src >> 24, inv = 255 - sa;
        uint32_t rb = (src & 0xFF00FF) * sa + (dst & 0xFF00FF) * inv + 0x800080;
        rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
        uint32_t g = ((src >> 8) & 0xFF) * sa + ((dst >> 8) & 0xFF) * inv + 128;
        g = (g + (g >> 8)) >> 8;
        return 0xFF000000u | rb | (g << 8);
    }

    // Source over destination where a clear source pixel leaves the destination as it is
    // and a blended one takes the target's forced alpha bits.
    static uint32_t putOver(uint32_t dst, uint32_t src, uint32_t opaque) {
        uint32_t a = src >> 24;
        if (a == 255) return src;
        if (a == 0) return dst;
        return over(dst, src) | opaque;
    }

    // Per channel (src * m + dst * (256 - m)) / 256, m in blue, green, red, alpha order.
    static uint32_t merge(uint32_t dst, uint32_t src, const uint32_t m[4]) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            uint32_t sv = (src >> (8 * c)) & 0xFF, dv = (dst >> (8 * c)) & 0xFF;
            out |= ((sv * m[c] + dv * (256 - m[c])) / 256) << (8 * c);
        }
        return out;
    }

    // Scales a pixel's alpha by a / 255 (rounded).
    static uint32_t scaleAlpha(uint32_t p, uint32_t a) {
        return (div255((p >> 24) * a) << 24) | (p & 0xFFFFFF);
    }

    // A blend mode: the mode mixes the colours, and the result is laid over the
    // destination by the source's alpha.
    static uint32_t blend(uint32_t dst, uint32_t src, int mode) {
        switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::LAYER:
            return over(dst, src);
        case BlendMode::ALPHA: {
            return scaleAlpha(dst, src >> 24);
        }
        case BlendMode::ERASE: {
            return scaleAlpha(dst, 255 - (src >> 24));
        }
        default:
            break;
        }
        uint32_t sa = src >> 24;
        if (sa == 0) return dst;
        uint32_t da = dst >> 24;
        if (da == 0) return src;
        uint32_t out[3];
        for (int i = 0; i < 3; ++i) {
            int sh = 16 - 8 * i;
            int s = int((src >> sh) & 0xFF), d = int((dst >> sh) & 0xFF), m = s;
            switch (mode) {
            case BlendMode::MULTIPLY:
                m = int(div255(uint32_t(s * d)));
                break;
            case BlendMode::SCREEN:
                m = 255 - int(div255(uint32_t((255 - s) * (255 - d))));
                break;
            case BlendMode::LIGHTEN:
                m = std::max(s, d);
                break;
            case BlendMode::DARKEN:
                m = std::min(s, d);
                break;
            case BlendMode::ADD:
                m = std::min(255, s + d);
                break;
            case BlendMode::SUBTRACT:
                m = std::max(0, d - s);
                break;
            case BlendMode::DIFFERENCE:
                m = s > d ? s - d : d - s;
                break;
            case BlendMode::INVERT:
                m = 255 - d;
                break;
            case BlendMode::OVERLAY:
                m = d < 128 ? int(div255(uint32_t(2 * s * d)))
                            : 255 - int(div255(uint32_t(2 * (255 - s) * (255 - d))));
                break;
            case BlendMode::HARDLIGHT:
                m = s < 128 ? int(div255(uint32_t(2 * s * d)))
                            : 255 - int(div255(uint32_t(2 * (255 - s) * (255 - d))));
                break;
            default:
                break;
            }
            out[i] = uint32_t(m);
        }
        // Where the backdrop is translucent, the mixed colour shows only in proportion to it.
        uint32_t mixed[3];
        for (int i = 0; i < 3; ++i) {
            uint32_t s = (src >> (16 - 8 * i)) & 0xFF;
            mixed[i] = div255(out[i] * da + s * (255 - da));
        }
        return over(dst, make(sa, mixed[0], mixed[1], mixed[2]));
    }
};
