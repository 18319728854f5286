#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/BlitRect.h"

class BitmapFilter;
class ColorTransform;
class DisplayObject;

// One picture rasterised once from a clip or bitmap, copied alpha-blended at (x + dx, y + dy).
class BlitSprite : public BlitRect {
  public:
    std::shared_ptr<BitmapData> data;
    // The bounds of the clip rasterised last.
    static Rectangle bounds;

    // Without a clip the blit is empty: the creator fills data, rect, sizes and frames.
    BlitSprite();
    // The clip's current frame in its own coordinates, through the colour transform.
    explicit BlitSprite(const DisplayObject& clip, const ColorTransform* colorTransform = nullptr);

    void render(BitmapData& destination, int frame = 0) override;
    std::shared_ptr<BlitRect> clone() const override;

    // Another sprite's picture drawn onto this one at the other's offset, alpha-blended.
    virtual void add(const BlitSprite& other);
    // A transparent picture of the new size with the old one at (dx, dy); dx and dy stay.
    virtual void resize(int dx, int dy, int width, int height);
    // The clip drawn once more over the picture, its bounds' corner on the picture's.
    virtual void draw(const DisplayObject& clip, const ColorTransform* colorTransform = nullptr,
                      int blendMode = 0);
    // One channel of the picture into one channel of the destination.
    virtual void renderChannel(BitmapData& destination, uint32_t sourceChannel,
                               uint32_t destChannel, int frame = 0);
    // Alpha-blended, its alpha multiplied by the alpha bitmap's from alphaPoint on.
    virtual void renderAlpha(BitmapData& destination, const BitmapData& alphaBitmap,
                             const Point& alphaPoint, int frame = 0);
    // Channel by channel: (source * m + destination * (256 - m)) / 256.
    virtual void renderMerge(BitmapData& destination, uint32_t redMultiplier,
                             uint32_t greenMultiplier, uint32_t blueMultiplier,
                             uint32_t alphaMultiplier, int frame = 0);
    // Filters the picture in place (start and finish count for clips only).
    virtual void applyFilter(const BitmapFilter& filter, int start = 0, int finish = INT_MAX);

    // One sprite per child of the container, each placed at the child's position.
    static std::vector<std::shared_ptr<BlitSprite>>
    getBlitSprites(const DisplayObjectContainer& container);

    // Makes the picture for the clip's current frame; empty bounds give a 1 x 1 transparent
    // picture and a trace line naming the clip.
    static std::shared_ptr<BitmapData> rasterise(const DisplayObject& clip,
                                                 const ColorTransform* colorTransform);

  protected:
    // The picture of a frame, or null for a frame the blit does not have.
    virtual BitmapData* picture(int frame);
    void drawAt(BitmapData& destination, int px, int py, int frame) override;
    void copySpriteFieldsTo(BlitSprite& copy) const;
    // Takes a picture just rasterised, its offset from the bounds left in `bounds`.
    void adoptPicture(std::shared_ptr<BitmapData> picture);
};
