#pragma once
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include <memory>

// Shows a bitmap at its top-left corner; several display objects may share one bitmap.
class Bitmap : public DisplayObject {
  public:
    std::shared_ptr<BitmapData> bitmapData;
    // Kept for callers; drawing is always nearest-neighbour.
    bool smoothing = false;

    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr)
        : bitmapData(std::move(bitmapData)) {}

    void renderContent(const RenderState& state) const override;
    bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                          double& y1) const override;

  private:
    // Whether drawing under state comes to a plain copy of the pixels (the fastest way).
    bool drawsAsCopy(const RenderState& state) const;
};
