#pragma once
#include <cstdint>

#include "runtime/Rectangle.h"

class BitmapData;

// The renderer's drawing unit: a solid rectangle drawn at (x + dx, y + dy); the picture
// blits below copy their frames instead.
class BlitRect {
  public:
    double x = 0;
    double y = 0;
    int dx = 0;
    int dy = 0;
    int width = 1;
    int height = 1;
    Rectangle rect;
    uint32_t col = 0xFF000000;
    int totalFrames = 1;

    BlitRect(int dx = 0, int dy = 0, int width = 1, int height = 1, uint32_t col = 0xFF000000)
        : dx(dx), dy(dy), width(width), height(height), rect(0, 0, width, height), col(col) {}
    virtual ~BlitRect() = default;

    virtual void render(BitmapData& destination, int frame = 0);
};
