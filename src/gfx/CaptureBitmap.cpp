#include "gfx/CaptureBitmap.h"
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A displayed size as whole pixels; an empty or broken box gives none.
int wholePixels(double size) {
    return size >= 1 ? int(std::min(std::trunc(size), double(INT_MAX))) : 0;
}

} // namespace

CaptureBitmap::CaptureBitmap(std::shared_ptr<BitmapData> picture)
    : Bitmap(picture ? std::move(picture) : std::make_shared<BitmapData>(1, 1, true, 0)) {}

void CaptureBitmap::capture(const DisplayObject& target, const Matrix* matrix, int width,
                            int height) {
    if (width == 0 || height == 0) {
        width = wholePixels(target.width());
        height = wholePixels(target.height());
    }
    clearPicture(width, height);
    drawTarget(target, matrix ? *matrix : Matrix());
    x = target.x;
    y = target.y;
}

void CaptureBitmap::clearPicture(int width, int height) {
    BitmapData* pic = bitmapData.get();
    // A picture nobody else shows may change size in place: its storage only grows, so the
    // menus' alternating snapshots of a box and of the whole holder stop allocating.
    bool fits = pic && pic->width() == width && pic->height() == height;
    if (pic && pic->transparent() && (fits || bitmapData.use_count() == 1))
        pic->reset(width, height, 0);
    else
        bitmapData = std::make_shared<BitmapData>(width, height, true, 0);
}

void CaptureBitmap::drawTarget(const DisplayObject& target, const Matrix& matrix) {
    // The menus snapshot the holder this picture stands in; its own picture, blank by now,
    // would only be copied to be drawn into itself.
    bool shown = visible;
    visible = false;
    bitmapData->draw(target, matrix);
    visible = shown;
}
