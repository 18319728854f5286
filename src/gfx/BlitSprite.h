#pragma once
#include <memory>

#include "gfx/BlitRect.h"

class DisplayObject;

// One picture, copied with alpha blending.
class BlitSprite : public BlitRect {
  public:
    std::shared_ptr<BitmapData> data;

    BlitSprite(std::shared_ptr<BitmapData> data, int dx = 0, int dy = 0);
    // The object's current frame, drawn once into a picture of its bounds rounded up.
    explicit BlitSprite(const DisplayObject& source);
    void render(BitmapData& destination, int frame = 0) override;
    // A transparent picture of the new size with the old one at (dx, dy).
    void resize(int dx, int dy, int width, int height);
    // Another sprite's picture drawn onto this one at its offset, alpha-blended.
    void add(const BlitSprite& blit);
};
