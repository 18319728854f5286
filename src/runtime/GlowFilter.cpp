/*
 * Hands the settings to the glow routine and reports how far an outer halo spreads past the
 * picture; an inner one spreads nowhere.
 */
#include "runtime/GlowFilter.h"
#include <algorithm>

void GlowFilter::extent(int& left, int& top, int& right, int& bottom) const {
    int q = std::max(1, quality);
    left = right = inner ? 0 : blurRadius(blurX) * q;
    top = bottom = inner ? 0 : blurRadius(blurY) * q;
}

void GlowFilter::apply(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
                       const Point& destPoint) const {
    glow(src, srcRect, dst, destPoint, color, alpha, blurX, blurY, strength, quality, inner,
         knockout, false, 0, 0);
}
