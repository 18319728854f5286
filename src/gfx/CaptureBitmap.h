#pragma once
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Matrix.h"
#include <memory>

// A still snapshot of another display object, shown in its place: the menus slide and fade
// one while the real text box underneath takes its new text. Capturing again at the same size
// reuses the picture, so an animation that snapshots every move allocates nothing.
class CaptureBitmap : public Bitmap {
  public:
    // Shows the given picture, or a 1 x 1 transparent one without.
    explicit CaptureBitmap(std::shared_ptr<BitmapData> picture = nullptr);

    // Draws target into the picture through matrix (null: target's own content with its origin
    // at the picture's corner, its own position ignored) and takes target's x and y, so that
    // beside it in the same container the snapshot covers it exactly. With width or height 0
    // the picture takes target's displayed size (truncated to whole pixels), else width x
    // height. The picture is always cleared to transparent first.
    void capture(const DisplayObject& target, const Matrix* matrix = nullptr, int width = 0,
                 int height = 0);

  private:
    // A transparent picture of width x height, every pixel clear.
    void clearPicture(int width, int height);
    void drawTarget(const DisplayObject& target, const Matrix& matrix);
};
