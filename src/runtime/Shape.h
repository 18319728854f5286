/*
 * Combines the display object interface with a Graphics member: drawing and bounds requests are
 * passed straight to it, with the caller's state and matrix unchanged.
 */
#pragma once
#include "runtime/DisplayObject.h"
#include "runtime/Graphics.h"

// A display object that shows only its vector drawing.
class Shape : public DisplayObject {
  public:
    Graphics graphics;

    void renderContent(const RenderState& state) const override { graphics.render(state); }
    bool accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0, double& x1,
                          double& y1) const override {
        return graphics.accumulateBounds(m, strokes, x0, y0, x1, y1);
    }
};
