/*
 * Turns distance and angle into a whole-pixel offset, reports how far the shadow reaches past the
 * picture, and leaves the drawing to glow, which gets that same offset.
 */
#include "runtime/DropShadowFilter.h"
#include <algorithm>
#include <cmath>
#include <numbers>

int DropShadowFilter::offsetX() const {
    return int(std::lround(std::cos(angle * std::numbers::pi / 180.0) * distance));
}

int DropShadowFilter::offsetY() const {
    return int(std::lround(std::sin(angle * std::numbers::pi / 180.0) * distance));
}

void DropShadowFilter::extent(int& left, int& top, int& right, int& bottom) const {
    if (inner) {
        left = top = right = bottom = 0;
        return;
    }
    int q = std::max(1, quality);
    int bx = blurRadius(blurX) * q, by = blurRadius(blurY) * q;
    int ox = offsetX(), oy = offsetY();
    // With distance 4 at 45 degrees, ox and oy are both lround(2.83) = 3, so right and bottom grow
    // by 3 while left and top keep the blur margin alone.
    left = bx + std::max(0, -ox);
    right = bx + std::max(0, ox);
    top = by + std::max(0, -oy);
    bottom = by + std::max(0, oy);
}

void DropShadowFilter::apply(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
                             const Point& destPoint) const {
    glow(src, srcRect, dst, destPoint, color, alpha, blurX, blurY, strength, quality, inner,
         knockout, hideObject, offsetX(), offsetY());
}
