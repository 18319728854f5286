/*
 * Makes a solid picture for each frame when constructed, with alpha stepping down, so drawing is
 * just a blended copy.
 */
#include "gfx/FadingBlitRect.h"

#include "runtime/BitmapData.h"

FadingBlitRect::FadingBlitRect(int ndx, int ndy, int w, int h, int frameCount, uint32_t colour)
    : BlitRect(ndx, ndy, w, h, colour) {
    totalFrames = frameCount;
    rect = Rectangle(0, 0, w, h);
    // Also keeps the division below from a zero count; with no pictures made, drawAt draws
    // nothing.
    if (frameCount <= 0 || w <= 0 || h <= 0) return;
    // Five frames give a step of 51, so an opaque colour gets alphas 255, 204, 153, 102 and 51.
    const uint32_t step = 255 / static_cast<uint32_t>(frameCount);
    for (int i = 0; i < frameCount; ++i)
        frames.push_back(std::make_shared<BitmapData>(
            w, h, true, colour - static_cast<uint32_t>(i) * step * 0x01000000u));
}

void FadingBlitRect::render(BitmapData& destination, int frame) {
    drawAt(destination, x + dx, y + dy, frame);
}

void FadingBlitRect::drawAt(BitmapData& destination, int px, int py, int frame) {
    if (!hasFrame(frame) || static_cast<size_t>(frame) >= frames.size()) return;
    p.x = px;
    p.y = py;
    destination.copyPixels(*frames[static_cast<size_t>(frame)], rect, p, true);
}
