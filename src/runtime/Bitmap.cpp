#include "runtime/Bitmap.h"
#include <algorithm>
#include <cmath>

bool Bitmap::drawsAsCopy(const RenderState& state) const {
    // An opaque picture laid over anything normally at whole pixels replaces what is there.
    return !bitmapData->transparent() && state.color.isIdentity() &&
           (state.blendMode == BlendMode::NORMAL || state.blendMode == BlendMode::LAYER) &&
           state.matrix.isTranslation() && state.target != bitmapData.get();
}

void Bitmap::renderContent(const RenderState& state) const {
    if (!bitmapData) return;
    if (!drawsAsCopy(state)) {
        state.target->renderBitmap(*bitmapData, state);
        return;
    }
    // Placed as the general draw places it: each pixel centre picks the source pixel under it.
    const BitmapData& src = *bitmapData;
    const BitmapData& dst = *state.target;
    long ox = long(std::ceil(state.matrix.tx - 0.5)), oy = long(std::ceil(state.matrix.ty - 0.5));
    long x0 = std::max({ox, long(state.clipX0), 0L});
    long y0 = std::max({oy, long(state.clipY0), 0L});
    long x1 = std::min({ox + src.width(), long(state.clipX1), long(dst.width())});
    long y1 = std::min({oy + src.height(), long(state.clipY1), long(dst.height())});
    if (x1 <= x0 || y1 <= y0) return;
    state.target->copyPixels(
        src, Rectangle(double(x0 - ox), double(y0 - oy), double(x1 - x0), double(y1 - y0)),
        Point(double(x0), double(y0)));
}

bool Bitmap::accumulateBounds(const Matrix& m, bool, double& x0, double& y0, double& x1,
                              double& y1) const {
    if (!bitmapData) return false;
    growBox(m, 0, 0, bitmapData->width(), bitmapData->height(), x0, y0, x1, y1);
    return true;
}
