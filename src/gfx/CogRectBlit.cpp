/*
 * Stamps one clip at each visible corner, so a single frame number drives cogs turning both ways.
 */
#include "gfx/CogRectBlit.h"

void CogRectBlit::render(BitmapData& destination, int frame) {
    if (!hasFrame(frame)) return;
    for (int i = 0; i < TOTAL; ++i) {
        const auto corner = static_cast<size_t>(i);
        if (!allVisible && !visibles[corner]) continue;
        // Of 8 frames, frame 2 is shown as 5 on a backward cog.
        const int shown = dirs[corner] > 0 ? frame : totalFrames - 1 - frame;
        const int px = static_cast<int>(x + dx + VECTORS[corner][0] * displacement);
        const int py = static_cast<int>(y + dy + VECTORS[corner][1] * displacement);
        BlitClip::drawAt(destination, px, py, shown);
    }
}
