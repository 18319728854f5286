// The renderer's screen shake: requests weakened by distance, and the step of each frame.
#include <cstdlib>

#include "Game.h"
#include "engine/Player.h"
#include "geom/Pixel.h"
#include "gfx/Renderer.h"

void Renderer::shake(double x, double y, const Pixel* shakeSource) {
    if (screenshakeOff) return;
    int sx = static_cast<int>(x), sy = static_cast<int>(y);
    if (shakeSource && game && game->player) {
        const int d = std::abs(game->player->mapX - shakeSource->x) +
                      std::abs(game->player->mapY - shakeSource->y);
        if (d >= SHAKE_DIST_MAX) return;
        sx = sx * (SHAKE_DIST_MAX - d) / SHAKE_DIST_MAX;
        sy = sy * (SHAKE_DIST_MAX - d) / SHAKE_DIST_MAX;
        if (sx == 0 && sy == 0) return;
    }
    // A weaker request on either axis never cuts into a stronger shake still running.
    if (std::abs(sx) < std::abs(shakeOffset.x) || std::abs(sy) < std::abs(shakeOffset.y)) return;
    shakeOffset.x = sx;
    shakeOffset.y = sy;
    shakeDirX = sx > 0 ? 1 : -1;
    shakeDirY = sy > 0 ? 1 : -1;
}

static void stepShakeAxis(double& offset, int dir) {
    if (offset == 0) return;
    offset = -offset;
    if (dir == 1 && offset > 0)
        offset -= 1;
    else if (dir == -1 && offset < 0)
        offset += 1;
}

void Renderer::updateShaker() {
    stepShakeAxis(shakeOffset.y, shakeDirY);
    stepShakeAxis(shakeOffset.x, shakeDirX);
}
