#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Point.h"
#include "runtime/Rectangle.h"

class BitmapData;
class DisplayObjectContainer;

// The smallest drawing unit: a solid rectangle filled at (x + dx, y + dy), and the base of the
// picture blits. One instance serves every user, who sets x and y just before each render.
class BlitRect {
  public:
    // Bitmaps covering a large area, by row then column (see createMultiRenderArray).
    using Grid = std::vector<std::vector<std::shared_ptr<BitmapData>>>;
    static constexpr int GRID_SCALE = 2880;

    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    int width = 1;
    int height = 1;
    // The destination rectangle for a solid rectangle; the source rectangle of a picture.
    Rectangle rect;
    uint32_t col = 0xFF000000;
    int totalFrames = 1;

    // The destination point every draw of the family shares.
    static Point p;

    BlitRect(int dx = 0, int dy = 0, int width = 1, int height = 1, uint32_t col = 0xFF000000);
    virtual ~BlitRect() = default;

    virtual void render(BitmapData& destination, int frame = 0);
    // An independent copy of this class's fields (subclass fields are not carried).
    virtual std::shared_ptr<BlitRect> clone() const;
    // Draws into the one, two or four cells of the grid under the blit's corners.
    virtual void multiRender(Grid& grid, int scale = GRID_SCALE, int frame = 0);
    // Transparent bitmaps of at most scale x scale covering width x height, shown in holder.
    static Grid createMultiRenderArray(int width, int height, DisplayObjectContainer& holder,
                                       int scale = GRID_SCALE);

  protected:
    // Whether the frame is one this blit has; outside it nothing is drawn or read.
    bool hasFrame(int frame) const { return frame >= 0 && frame < totalFrames; }
    // Draws the frame with its top-left corner at (px, py).
    virtual void drawAt(BitmapData& destination, int px, int py, int frame);
    void copyFieldsTo(BlitRect& copy) const;
};
