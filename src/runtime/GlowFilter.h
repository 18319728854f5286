/*
 * Keeps a glow's settings as plain public fields that apply and extent read at each call, so a
 * change shows the next time the filter is used.
 */
#pragma once
#include "runtime/BitmapFilter.h"

// A soft halo of one colour around a picture's shape (or inside it, with inner).
class GlowFilter : public BitmapFilter {
  public:
    uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;

    GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
               double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength),
          quality(quality), inner(inner), knockout(knockout) {}

    // The copy constructor carries every setting over, so a new field needs no change here.
    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<GlowFilter>(*this);
    }
    // Overwrites all four margins; opposite sides are equal.
    void extent(int& left, int& top, int& right, int& bottom) const override;
    void apply(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
               const Point& destPoint) const override;
};
