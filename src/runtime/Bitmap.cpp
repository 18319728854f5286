#include "runtime/Bitmap.h"

void Bitmap::renderContent(const RenderState& state) const {
    if (bitmapData) state.target->renderBitmap(*bitmapData, state);
}

bool Bitmap::accumulateBounds(const Matrix& m, bool, double& x0, double& y0, double& x1,
                              double& y1) const {
    if (!bitmapData) return false;
    growBox(m, 0, 0, bitmapData->width(), bitmapData->height(), x0, y0, x1, y1);
    return true;
}
