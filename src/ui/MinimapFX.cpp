#include "ui/MinimapFX.h"

#include <cmath>

std::shared_ptr<MinimapFX::Blit>
MinimapFX::Blit::make(std::vector<std::shared_ptr<BitmapData>> frames) {
    auto b = std::make_shared<Blit>();
    if (!frames.empty()) {
        b->width = frames[0]->width();
        b->height = frames[0]->height();
    }
    b->dx = -(b->width / 2);
    b->dy = -(b->height / 2);
    b->frames = std::move(frames);
    return b;
}

MinimapFX::MinimapFX(double px, double py, std::shared_ptr<Blit> b, BitmapData* target,
                     Rectangle* v, std::optional<Point> motion, int delay, bool loop)
    : x(px), y(py), blit(std::move(b)), frame(-delay), view(v), bitmapData(target), dir(motion),
      looped(loop) {}

void MinimapFX::main() {
    if (frame >= 0) {
        if (blit && blit->totalFrames() > 0 && bitmapData && view) {
            int left = int(x - view->x) + blit->dx;
            int top = int(y - view->y) + blit->dy;
            if (left + blit->width >= 0 && top + blit->height >= 0 && left <= view->width &&
                top <= view->height) {
                const BitmapData& f = *blit->frames[size_t(frame)];
                bitmapData->copyPixels(f, f.rect(), Point(left, top), nullptr, Point(), true);
            }
        }
        frame++;
        if (!blit || frame >= blit->totalFrames()) {
            if (looped)
                frame = 0;
            else
                active = false;
        }
    } else {
        frame++;
    }
    if (dir) {
        x += dir->x;
        y += dir->y;
    }
}
