#pragma once
#include <memory>
#include <vector>

#include "gfx/BlitSprite.h"

// Every frame of a clip rasterised once at the first frame's size and offset; frame k of the
// timeline is frames[k - 1]. A frame outside 0 to totalFrames - 1 draws nothing.
class BlitClip : public BlitSprite {
  public:
    std::vector<std::shared_ptr<BitmapData>> frames;

    // Empty: the creator fills data, frames, rect, sizes and totalFrames.
    BlitClip() = default;
    // Rasterises every frame of the clip (a bitmap or other still object gives one frame);
    // the clip is left showing its last frame.
    explicit BlitClip(DisplayObject& clip, const ColorTransform* colorTransform = nullptr);
    // Frames made by code, drawn at the offset (dx, dy).
    BlitClip(int dx, int dy, int width, int height,
             std::vector<std::shared_ptr<BitmapData>> frames);

    std::shared_ptr<BlitRect> clone() const override;
    // Filters frames start to finish inclusive, a finish past the end meaning the last.
    void applyFilter(const BitmapFilter& filter, int start = 0, int finish = INT_MAX) override;
    // Pixel-identical frames share one bitmap (each run the bitmap of its last member).
    virtual void compress();

  protected:
    // A creator that filled fewer frames than totalFrames gets nothing for the missing ones.
    BitmapData* picture(int frame) override {
        return hasFrame(frame) && static_cast<size_t>(frame) < frames.size()
                   ? frames[static_cast<size_t>(frame)].get()
                   : nullptr;
    }
    void copyClipFieldsTo(BlitClip& copy) const;
};
