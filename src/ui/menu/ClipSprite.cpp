/*
 * Narrows the incoming clip to the sprite's own rectangle, then lets Sprite draw with it; an empty
 * result draws nothing.
 */
#include "ui/menu/ClipSprite.h"

#include <algorithm>
#include <cmath>

void ClipSprite::renderContent(const RenderState& state) const {
    const Point a = state.matrix.transformPoint(Point(clip.x, clip.y));
    const Point b = state.matrix.transformPoint(Point(clip.x + clip.width, clip.y + clip.height));
    RenderState cut = state;
    // Rounding outward keeps partly covered pixels: 10.3 to 20.2 becomes 10 to 21. Sorting the
    // corners allows for a mirrored matrix.
    cut.clipX0 = std::max(state.clipX0, int(std::floor(std::min(a.x, b.x))));
    cut.clipY0 = std::max(state.clipY0, int(std::floor(std::min(a.y, b.y))));
    cut.clipX1 = std::min(state.clipX1, int(std::ceil(std::max(a.x, b.x))));
    cut.clipY1 = std::min(state.clipY1, int(std::ceil(std::max(a.y, b.y))));
    if (cut.clipX0 >= cut.clipX1 || cut.clipY0 >= cut.clipY1) return;
    Sprite::renderContent(cut);
}
