/*
 * Draws each character by overlaying the frames its bits select: code 5 draws frames 0 and 2.
 */
#include "gfx/WritingBlit.h"

#include "runtime/BitmapData.h"

void WritingBlit::render(BitmapData& destination, int) {
    int penX = x + dx;
    const int penY = y + dy;
    for (const int code : chars) {
        for (int j = 0; j < totalFrames && j < 31; ++j)
            if (code & (1 << j)) BlitClip::drawAt(destination, penX, penY, j);
        penX += TRACKING;
    }
}
