#pragma once
#include <memory>
#include <vector>

#include "gfx/BlitRect.h"

// Every frame of a clip, rasterised once, copied with alpha blending.
class BlitClip : public BlitRect {
  public:
    std::vector<std::shared_ptr<BitmapData>> frames;

    BlitClip(int dx, int dy, int width, int height,
             std::vector<std::shared_ptr<BitmapData>> frames);
    void render(BitmapData& destination, int frame = 0) override;
};
