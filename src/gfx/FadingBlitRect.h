#pragma once
#include <memory>
#include <vector>

#include "gfx/BlitRect.h"

// A solid rectangle whose frames grow more transparent, drawn alpha-blended: the prints of
// debris and sparks.
class FadingBlitRect : public BlitRect {
  public:
    std::vector<std::shared_ptr<BitmapData>> frames;

    FadingBlitRect(int dx = 0, int dy = 0, int width = 1, int height = 1, int totalFrames = 1,
                   uint32_t col = 0xFF000000);
    void render(BitmapData& destination, int frame = 0) override;

  protected:
    void drawAt(BitmapData& destination, int px, int py, int frame) override;
};
