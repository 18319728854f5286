#pragma once
#include "runtime/BlendMode.h"
#include "runtime/ColorTransform.h"
#include "runtime/Matrix.h"

class BitmapData;

// Where and how a display object is being drawn: the target, the transform from the
// object's space to the target's pixels, the accumulated colour transform, the clip box
// (half-open, in target pixels) and the blend mode.
class RenderState {
  public:
    BitmapData* target = nullptr;
    Matrix matrix;
    ColorTransform color;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    int blendMode = BlendMode::NORMAL;
};
