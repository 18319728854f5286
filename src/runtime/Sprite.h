#pragma once
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Graphics.h"

// A container with its own vector drawing beneath its children.
class Sprite : public DisplayObjectContainer {
  public:
    Graphics graphics;
    // Kept for callers; there is no pointer cursor to change.
    bool buttonMode = false;

  protected:
    void renderOwn(const RenderState& state) const override { graphics.render(state); }
    bool accumulateOwn(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                       double& y1) const override {
        return graphics.accumulateBounds(m, strokes, x0, y0, x1, y1);
    }
};
