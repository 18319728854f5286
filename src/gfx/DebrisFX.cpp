/*
 * Moves a particle by its last two positions and tests the tile it lands in. Each frame steps
 * first, then collides, then hands over to FX::main. A strike casts back along the move to find
 * the contact point, leaves a print and usually ends the particle.
 */
#include "gfx/DebrisFX.h"

#include <cmath>

#include "Game.h"
#include "geom/Tile.h"
#include "phys/Cast.h"
#include "phys/CollisionWorld.h"

int DebrisFX::IGNORE_PROPERTIES = 0;

namespace {
constexpr double DRAG = 0.95;
constexpr double GRAVITY = 1;
} // namespace

DebrisFX::DebrisFX(double x, double y, std::shared_ptr<BlitRect> blit,
                   std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
                   std::shared_ptr<BlitRect> print, bool smear, bool map)
    : FX(x, y, blit, bitmapData, bitmap) {
    DebrisFX::recycleDebris(x, y, std::move(blit), std::move(bitmapData), std::move(bitmap),
                            std::move(print), smear, map);
}

void DebrisFX::recycleDebris(double x0, double y0, std::shared_ptr<BlitRect> b,
                             std::shared_ptr<BitmapData> data, std::shared_ptr<Bitmap> display,
                             std::shared_ptr<BlitRect> p, bool s, bool m) {
    FX::recycle(x0, y0, std::move(b), std::move(data), std::move(display), std::nullopt, 0, true);
    mapX = static_cast<int>(x0 * Tile::INV_SCALE);
    mapY = static_cast<int>(y0 * Tile::INV_SCALE);
    // Equal current and previous positions mean a start at rest; addVelocity() then sets it
    // moving.
    px = x0;
    py = y0;
    dx = dy = 0;
    print = std::move(p);
    smear = s;
    map = m;
}

void DebrisFX::main() {
    verletStep();
    // A particle that has left the level skips the base step. A strike still returns true, so its
    // frame is finished even when it kills.
    if (map && !collide()) return;
    FX::main();
}

void DebrisFX::verletStep() {
    // Drag acts on x alone. From px 6 and x 10 the next x is 13.8; a fall of 3 becomes 4.
    const double nx = x + (x - px) * DRAG;
    const double ny = y + (y - py) + GRAVITY;
    px = x;
    py = y;
    x = nx;
    y = ny;
}

bool DebrisFX::collide() {
    const CollisionWorld* level = FX::game ? FX::game->world.get() : nullptr;
    if (!level) {
        active = false;
        return false;
    }
    const CollisionWorld& world = *level;
    mapX = static_cast<int>(x * Tile::INV_SCALE);
    mapY = static_cast<int>(y * Tile::INV_SCALE);
    if (!insideLevel(x, y, world)) {
        active = false;
        return false;
    }
    const int32_t bits = world.map[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)];
    // One shared bit with the mask is enough to let the particle through.
    if (bits != 0 && !(bits & IGNORE_PROPERTIES)) strike(world);
    return true;
}

void DebrisFX::strike(const CollisionWorld& world) {
    getVector();
    // The direction is a unit vector, so the distance found scales it straight to the contact
    // point. With no hit the particle ends without a print.
    const auto cast = Cast::ray(px, py, dx, dy, world, IGNORE_PROPERTIES);
    if (!cast) {
        kill();
        return;
    }
    x = px + cast->distance * dx;
    y = py + cast->distance * dy;
    if (print) printFade();
    const int32_t face = cast->surface;
    // An upward face, a floor, ends even a smear. A survivor keeps px and py, so its next velocity
    // comes from the shortened move.
    const bool survives =
        smear && (face == Collider::LEFT || face == Collider::RIGHT || face == Collider::DOWN);
    if (!survives) kill();
}

void DebrisFX::getVector() {
    const double vx = x - px;
    const double vy = y - py;
    const double len = std::sqrt(vx * vx + vy * vy);
    if (len == 0) {
        dx = dy = 0;
        return;
    }
    dx = vx / len;
    dy = vy / len;
}

void DebrisFX::kill() {
    active = false;
}

void DebrisFX::printFade() {
    spawnPrint(print);
}

void DebrisFX::addVelocity(double vx, double vy) {
    // Pushing the previous position back adds speed: from rest, (10, -10) moves the particle 9.5
    // across and 9 up on the next step.
    px -= vx;
    py -= vy;
}
