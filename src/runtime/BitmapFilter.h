#pragma once
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include <cstdint>
#include <memory>

class BitmapData;

// An image filter: drawn display objects pass through their filters, and a bitmap can apply
// one to itself. Subclasses hold the settings.
class BitmapFilter {
  public:
    virtual ~BitmapFilter() = default;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
    // How many pixels the result can reach beyond the picture on each side.
    virtual void extent(int& left, int& top, int& right, int& bottom) const = 0;
    // Filters srcRect of src into dst at destPoint, replacing the pixels there.
    virtual void apply(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
                       const Point& destPoint) const = 0;

    // The spread of a blur amount on each side: a box of 2r + 1 pixels.
    static int blurRadius(double blur) { return blur < 2 ? 0 : int(blur / 2); }

  protected:
    // The shared work of glows and shadows: the picture's alpha (or, inner, its inverse)
    // blurred `quality` times, moved by (offX, offY), scaled by strength, tinted with colour
    // at alpha and laid under the picture (outer), over it within its shape (inner), or
    // alone (knockout; hideObject keeps the shadow but drops the picture).
    static void glow(const BitmapData& src, const Rectangle& srcRect, BitmapData& dst,
                     const Point& destPoint, uint32_t color, double alpha, double blurX,
                     double blurY, double strength, int quality, bool inner, bool knockout,
                     bool hideObject, int offX, int offY);
};
