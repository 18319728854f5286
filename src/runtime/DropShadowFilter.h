#pragma once
#include "runtime/BitmapFilter.h"

// A blurred copy of a picture's shape in one colour, moved by distance along angle (degrees,
// clockwise from the right) and laid beneath it.
class DropShadowFilter : public BitmapFilter {
  public:
    double distance = 4;
    double angle = 45;
    uint32_t color = 0;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;

    DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1,
                     double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                     bool inner = false, bool knockout = false, bool hideObject = false)
        : distance(distance), angle(angle), color(color), alpha(alpha), blurX(blurX), blurY(blurY),
          strength(strength), quality(quality), inner(inner), knockout(knockout),
          hideObject(hideObject) {}

    std::shared_ptr<BitmapFilter> clone() const override {
        return std::make_shared<DropShadowFilter>(*this);
    }
    // The shadow's offset in whole pixels.
    int offsetX() const;
    int offsetY() const;
    void extent(int& left, int& top, int& right, int& bottom) const override;
    void apply(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
               const Point& destPoint) const override;
};
