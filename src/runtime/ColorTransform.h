/*
 * Holds a colour change as one multiplier and one offset per channel, which apply runs on a packed
 * ARGB pixel and concat folds with another transform, so a chain of nested transforms still costs
 * one step per pixel. Offsets are in channel units, 0 to 255. The fields themselves are not
 * clamped; that happens when a colour is read out.
 */
#pragma once
#include <algorithm>
#include <cstdint>

// Per-channel multipliers and offsets applied to straight ARGB colours:
// channel' = clamp(channel * multiplier + offset), truncated.
class ColorTransform {
  public:
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform(double rm = 1, double gm = 1, double bm = 1, double am = 1, double ro = 0,
                   double go = 0, double bo = 0, double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // The solid colour form: colour multipliers 0 and offsets set to the RGB of c.
    uint32_t color() const {
        auto ch = [](double v) { return uint32_t(std::clamp(int(v), 0, 255)); };
        return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
    }
    // The alpha fields stay as they are, so a tint keeps an existing fade. For 0xFF8000 the
    // offsets become 255, 128 and 0.
    void setColor(uint32_t c) {
        redMultiplier = greenMultiplier = blueMultiplier = 0;
        redOffset = (c >> 16) & 0xFF;
        greenOffset = (c >> 8) & 0xFF;
        blueOffset = c & 0xFF;
    }
    // Afterwards this transform applies `second` first, then what it did before.
    void concat(const ColorTransform& s) {
        // Offsets go first because they need the multipliers from before the lines below change
        // them. With 0.5 and 10 here and 2 and 20 in s, the offset becomes 10 + 0.5 * 20 = 20 and
        // the multiplier 1.
        redOffset += redMultiplier * s.redOffset;
        greenOffset += greenMultiplier * s.greenOffset;
        blueOffset += blueMultiplier * s.blueOffset;
        alphaOffset += alphaMultiplier * s.alphaOffset;
        redMultiplier *= s.redMultiplier;
        greenMultiplier *= s.greenMultiplier;
        blueMultiplier *= s.blueMultiplier;
        alphaMultiplier *= s.alphaMultiplier;
    }
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
               alphaOffset == 0;
    }
    // Only the alpha is scaled (the common fade); colours pass unchanged.
    bool isAlphaOnly() const {
        // The alpha multiplier is not tested, so the identity passes too.
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    static uint32_t channel(uint32_t v, double m, double o) {
        double r = v * m + o;
        // Both ends are tested before the cast, since converting an out-of-range double to an
        // integer is undefined. 200 * 1.5 gives 255, and 101 * 0.5 gives 50.
        if (r <= 0) return 0;
        if (r >= 255) return 255;
        return uint32_t(r);
    }
    uint32_t apply(uint32_t argb) const {
        uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
        uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
        uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
        uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
};
