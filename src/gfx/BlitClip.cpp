/*
 * Turns an animated clip into a list of bitmaps, one per timeline frame, that the inherited
 * drawing code picks from by index. The first frame fixes the size and offset, and later frames
 * are drawn into bitmaps of that size, so whatever reaches beyond it is cut off. Cloning copies
 * the bitmaps, whereas compress makes equal frames share one.
 */
#include "gfx/BlitClip.h"

#include <algorithm>

#include "runtime/BitmapData.h"
#include "runtime/Matrix.h"
#include "runtime/MovieClip.h"

BlitClip::BlitClip(DisplayObject& clip, const ColorTransform* colorTransform) {
    auto* movie = dynamic_cast<MovieClip*>(&clip);
    const int count = movie ? std::max(1, movie->totalFrames()) : 1;
    if (movie) movie->gotoAndStop(1);
    adoptPicture(rasterise(clip, colorTransform));
    // bounds is static and rewritten by each rasterise call, so the first frame's values are kept
    // in a local.
    const Rectangle first = bounds;
    frames.push_back(data);
    const Matrix shift(1, 0, 0, 1, -first.x, -first.y);
    const ColorTransform none;
    for (int k = 2; k <= count; ++k) {
        // Only a MovieClip can have a count above 1, so movie is not null here.
        movie->gotoAndStop(k);
        auto frame = std::make_shared<BitmapData>(width, height, true, 0);
        frame->draw(clip, shift, colorTransform ? *colorTransform : none);
        frames.push_back(frame);
    }
    totalFrames = count;
}

BlitClip::BlitClip(int ndx, int ndy, int w, int h,
                   std::vector<std::shared_ptr<BitmapData>> pictures)
    : frames(std::move(pictures)) {
    dx = ndx;
    dy = ndy;
    width = w;
    height = h;
    rect = Rectangle(0, 0, w, h);
    data = frames.empty() ? nullptr : frames[0];
    totalFrames = static_cast<int>(frames.size());
}

void BlitClip::copyClipFieldsTo(BlitClip& copy) const {
    copySpriteFieldsTo(copy);
    copy.frames.clear();
    // The frame that is also data maps to the copy's own data, which keeps the two the same bitmap
    // in the clone.
    for (const auto& f : frames)
        copy.frames.push_back(f == data ? copy.data : std::make_shared<BitmapData>(*f));
}

std::shared_ptr<BlitRect> BlitClip::clone() const {
    auto copy = std::make_shared<BlitClip>();
    copyClipFieldsTo(*copy);
    return copy;
}

void BlitClip::applyFilter(const BitmapFilter& filter, int start, int finish) {
    const int last = std::min(finish, totalFrames - 1);
    for (int i = std::max(start, 0); i <= last && i < static_cast<int>(frames.size()); ++i) {
        auto& f = frames[static_cast<size_t>(i)];
        if (f) f->applyFilter(*f, f->rect(), Point(), filter);
    }
}

void BlitClip::compress() {
    if (frames.size() < 2) return;
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            if (frames[i] && frames[j] && frames[i]->equals(*frames[j])) frames[i] = frames[j];
}
