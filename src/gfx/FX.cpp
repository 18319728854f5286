/*
 * Plays a blit's frames into a bitmap at a level position that may drift. The constructor passes
 * everything to recycle, so a reused effect starts in the same state as a new one. From then on
 * each call of main is one tick: draw if on screen, advance the frame, then move. An unlooped
 * effect clears active after its last frame, while a looped one goes back to frame 0.
 */
#include "gfx/FX.h"

#include "Game.h"
#include "engine/MapTileManager.h"
#include "gfx/BlitRect.h"
#include "gfx/Renderer.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

Game* FX::game = nullptr;
Renderer* FX::renderer = nullptr;
std::function<bool(double, double)> FX::liveWindow = [](double x, double y) {
    return game && game->mapTileManager && game->mapTileManager->contains(x, y);
};

FX::FX(double x, double y, std::shared_ptr<BlitRect> blit, std::shared_ptr<BitmapData> bitmapData,
       std::shared_ptr<Bitmap> bitmap, std::optional<Point> dir, int delay, bool looped) {
    FX::recycle(x, y, std::move(blit), std::move(bitmapData), std::move(bitmap), dir, delay,
                looped);
}

void FX::recycle(double px, double py, std::shared_ptr<BlitRect> b,
                 std::shared_ptr<BitmapData> data, std::shared_ptr<Bitmap> display,
                 std::optional<Point> drift, int delay, bool loop) {
    x = px;
    y = py;
    blit = std::move(b);
    bitmapData = std::move(data);
    bitmap = std::move(display);
    dir = drift;
    // A negative frame counts the delay. With delay 3 it starts at -3, three ticks only count up
    // and drift, and the fourth draws frame 0.
    frame = -delay;
    looped = loop;
    active = true;
}

bool FX::blitOnScreen() const {
    const BlitRect& b = *blit;
    return b.x + b.dx + b.width >= 0 && b.y + b.dy + b.height >= 0 &&
           b.x + b.dx <= bitmapData->width() && b.y + b.dy <= bitmapData->height();
}

void FX::main() {
    if (frame >= 0) {
        // The blit is shared between effects, so its position is set again right before each draw.
        blit->x = static_cast<int>(x - bitmap->x);
        blit->y = static_cast<int>(y - bitmap->y);
        if (blitOnScreen()) blit->render(*bitmapData, frame);
        ++frame;
        if (frame == blit->totalFrames) {
            if (looped)
                frame = 0;
            else
                active = false;
        }
    } else {
        ++frame;
    }
    if (dir) {
        x += dir->x;
        y += dir->y;
    }
}

bool FX::insideLevel(double px, double py, const CollisionWorld& world) {
    // The right and bottom edges lie outside: 10 cells at scale 16 accept px below 160.
    return liveWindow && liveWindow(px, py) && px >= 0 && py >= 0 &&
           px < world.width * world.scale && py < world.height * world.scale;
}

void FX::spawnPrint(const std::shared_ptr<BlitRect>& print) const {
    renderer->addFX(x, y, print, std::nullopt, 0, true);
}
