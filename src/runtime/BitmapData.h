#pragma once
#include "runtime/ColorTransform.h"
#include "runtime/Matrix.h"
#include "runtime/PixelAllocator.h"
#include "runtime/PixelRows.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include <cstdint>
#include <string_view>
#include <vector>

class BitmapFilter;
class DisplayObject;
class RenderState;

// A 32-bit ARGB image with straight (not premultiplied) alpha; the canvas of every drawing.
// Reading a pixel outside gives 0 and writing one does nothing. An opaque bitmap
// (transparent false) keeps every pixel's alpha at 0xFF.
class BitmapData {
  public:
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

    int width() const { return w_; }
    int height() const { return h_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return Rectangle(0, 0, w_, h_); }

    // Raw rows, w_ pixels each, for fast paths (presenting a frame, encoders).
    uint32_t* data() { return px_.data(); }
    const uint32_t* data() const { return px_.data(); }

    uint32_t getPixel32(int x, int y) const {
        if (!inside(x, y)) return 0;
        return px_[size_t(y) * w_ + x];
    }
    void setPixel32(int x, int y, uint32_t color) {
        if (!inside(x, y)) return;
        px_[size_t(y) * w_ + x] = fix(color);
    }
    // RGB forms: reading drops alpha; writing keeps the pixel's alpha.
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel(int x, int y, uint32_t color) {
        if (!inside(x, y)) return;
        uint32_t& p = px_[size_t(y) * w_ + x];
        p = (p & 0xFF000000) | (color & 0xFFFFFF);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    // Truncates x, y, width and height toward zero, clips, then replaces pixels (alpha too).
    void fillRect(const Rectangle& r, uint32_t color);
    // Replaces the 4-neighbour region of pixels equal to the start pixel.
    void floodFill(int x, int y, uint32_t color);
    // The smallest rectangle of pixels with (pixel & mask) == color (or != when findColor is
    // false); all zero when there is none.
    Rectangle getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;
    BitmapData clone() const { return *this; }
    // Frees the pixels; the bitmap is 0 x 0 afterwards.
    void dispose();
    // Becomes width x height, every pixel fillColor, keeping its pixel storage when that is
    // large enough: a kept buffer grows only when a bigger picture needs it.
    void reset(int width, int height, uint32_t fillColor);
    // Becomes width x height keeping its storage where it is large enough, its pixels left
    // unwritten (growing past it, none is kept): for a caller about to write every one, so
    // none is written twice.
    void reshape(int width, int height);

    // Pixel vectors, row by row over the rectangle (truncated and clipped like a fill).
    std::vector<uint32_t> getVector(const Rectangle& r) const;
    // Writes as many pixels as the vector holds, stopping at its end.
    void setVector(const Rectangle& r, const std::vector<uint32_t>& pixels);

    // Copies a rectangle of src to destPoint (both truncated toward zero; clipped to both
    // bitmaps). Without mergeAlpha the pixels are replaced; with it the source lies over the
    // destination (source over). An alpha bitmap multiplies the source's alpha by its own,
    // read from alphaPoint onward (transparent where it has no pixel).
    void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point& alphaPoint = Point(),
                    bool mergeAlpha = false);
    void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                    bool mergeAlpha) {
        copyPixels(src, srcRect, destPoint, nullptr, Point(), mergeAlpha);
    }
    // Replaces one channel of the destination with one channel of the source; channels are
    // BitmapDataChannel flags.
    void copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                     uint32_t srcChannel, uint32_t destChannel);
    // Per channel: (src * m + dst * (256 - m)) / 256, each multiplier 0 to 256.
    void merge(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
               uint32_t redMultiplier, uint32_t greenMultiplier, uint32_t blueMultiplier,
               uint32_t alphaMultiplier);
    // Where (src & mask) op (threshold & mask) holds, the destination pixel becomes color;
    // elsewhere it takes the source pixel when copySource is set and is left otherwise.
    // op is one of "<", "<=", ">", ">=", "==", "!=". Returns the number of pixels that matched.
    int threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                  std::string_view op, uint32_t threshold, uint32_t color = 0,
                  uint32_t mask = 0xFFFFFFFF, bool copySource = false);
    void colorTransform(const Rectangle& r, const ColorTransform& ct);
    // Moves the picture by (dx, dy); the uncovered pixels keep their old values.
    void scroll(int dx, int dy);
    // Pixel for pixel equality of size, transparency of content and every pixel.
    bool equals(const BitmapData& other) const;
    // 0 when equal, -3 when the widths differ, -4 when the heights differ, 1 otherwise;
    // when diff is given and the sizes agree it receives the differences (src - other per
    // colour channel where colours differ, else 0xFFFFFF with the alpha difference).
    int compare(const BitmapData& other, BitmapData* diff = nullptr) const;
    // Filters a rectangle of src into this bitmap at destPoint; src may be this bitmap.
    void applyFilter(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                     const BitmapFilter& filter);

    // Draws a display object in its own coordinates (its own position, scale, rotation,
    // alpha, colour transform and filters are not applied; its visibility is) through a
    // matrix and colour transform, optionally clipped. Nearest-neighbour, no smoothing.
    void draw(const DisplayObject& source, const Matrix& matrix = Matrix(),
              const ColorTransform& ct = ColorTransform(), int blendMode = 0,
              const Rectangle* clipRect = nullptr);
    void draw(const BitmapData& source, const Matrix& matrix = Matrix(),
              const ColorTransform& ct = ColorTransform(), int blendMode = 0,
              const Rectangle* clipRect = nullptr);
    // The drawing primitive of the display list: src through state's matrix, colour
    // transform and blend mode into this bitmap, inside state's clip box.
    void renderBitmap(const BitmapData& src, const RenderState& state);
    // Lays one colour over a pixel under a blend mode (used by vector drawing).
    void blendPixel(int x, int y, uint32_t color, int blendMode);
    // Lays one colour over a run of pixels [x0, x1) of row y, already clipped.
    void blendSpan(int x0, int x1, int y, uint32_t color, int blendMode);

    // Kept for callers that bracket bulk writes; nothing is cached, so they do nothing.
    void lock() {}
    void unlock() {}

  private:
    int w_;
    int h_;
    bool transparent_;
    std::vector<uint32_t, PixelAllocator<uint32_t>> px_;

    // A copy's overlap of source and destination after clipping; (ox, oy) is how far the
    // source corner moved inward.
    struct Span {
        int sx, sy, dx, dy, w, h, ox, oy;
    };
    static bool clipCopy(int sw, int sh, int dw, int dh, const Rectangle& r, const Point& p,
                         Span& out);
    // The span's pixels of src over this bitmap's, for the row kernels.
    PixelRows::Block blockOf(const BitmapData& src, const Span& s);
    uint32_t fix(uint32_t c) const { return transparent_ ? c : (c | 0xFF000000u); }
};
