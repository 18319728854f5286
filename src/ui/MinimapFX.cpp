/*
 * Steps one marker's animation: past its delay, main() draws the current frame relative to the
 * view, advances it, and ends or restarts after the last. The target and view are borrowed
 * pointers and must outlive their use here.
 */
#include "ui/MinimapFX.h"

#include <cmath>

std::shared_ptr<BlitClip> MinimapFX::centred(std::vector<std::shared_ptr<BitmapData>> frames) {
    const int width = frames.empty() ? 0 : frames[0]->width();
    const int height = frames.empty() ? 0 : frames[0]->height();
    // Integer halves: a 5 by 5 frame gets offsets of -2, so its middle pixel lands on the marker.
    return std::make_shared<BlitClip>(-(width / 2), -(height / 2), width, height,
                                      std::move(frames));
}

MinimapFX::MinimapFX(double px, double py, std::shared_ptr<BlitClip> b, BitmapData* target,
                     Rectangle* v, std::optional<Point> motion, int delay, bool loop)
    : x(px), y(py), blit(std::move(b)), frame(-delay), view(v), bitmapData(target), dir(motion),
      looped(loop) {}

void MinimapFX::main() {
    // A delay of 3 starts frame at -3, so three calls pass undrawn, though dir still moves the
    // marker.
    if (frame >= 0) {
        if (blit && blit->totalFrames > 0 && bitmapData && view) {
            blit->x = int(x - view->x);
            blit->y = int(y - view->y);
            const double left = blit->x + blit->dx;
            const double top = blit->y + blit->dy;
            if (left + blit->width >= 0 && top + blit->height >= 0 && left <= view->width &&
                top <= view->height) {
                blit->render(*bitmapData, frame);
            }
        }
        frame++;
        if (!blit || frame >= blit->totalFrames) {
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
