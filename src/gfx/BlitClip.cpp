#include "gfx/BlitClip.h"

#include "runtime/BitmapData.h"
#include "runtime/Point.h"

BlitClip::BlitClip(int dx, int dy, int width, int height,
                   std::vector<std::shared_ptr<BitmapData>> frames)
    : BlitRect(dx, dy, width, height, 0), frames(std::move(frames)) {
    totalFrames = static_cast<int>(this->frames.size());
}

void BlitClip::render(BitmapData& destination, int frame) {
    if (frame < 0 || frame >= totalFrames || !frames[static_cast<size_t>(frame)]) return;
    destination.copyPixels(*frames[static_cast<size_t>(frame)], rect, Point(x + dx, y + dy),
                           nullptr, Point(), true);
}
