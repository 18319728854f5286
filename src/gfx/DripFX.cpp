/*
 * Moves a drop through three states told apart by surface and rect: running down a rectangle,
 * falling, and sliding on a floor. Leaving the rectangle or a ledge starts a fall, and landing
 * starts a slide. The drying count runs only on a surface and is kept through falls, so it covers
 * the drop's whole life.
 */
#include "gfx/DripFX.h"

#include "Game.h"
#include "geom/Tile.h"
#include "phys/Cast.h"
#include "phys/CollisionWorld.h"

int DripFX::IGNORE_PROPERTIES = 0;

namespace {
constexpr double GRAVITY = 1;
} // namespace

DripFX::DripFX(double x, double y, std::shared_ptr<BlitRect> blit,
               std::shared_ptr<BitmapData> bitmapData, std::shared_ptr<Bitmap> bitmap,
               std::shared_ptr<BlitRect> print, std::shared_ptr<Rectangle> rect)
    : FX(x, y, blit, bitmapData, bitmap) {
    DripFX::recycleDrip(x, y, std::move(blit), std::move(bitmapData), std::move(bitmap),
                        std::move(print), std::move(rect));
}

void DripFX::recycleDrip(double x0, double y0, std::shared_ptr<BlitRect> b,
                         std::shared_ptr<BitmapData> data, std::shared_ptr<Bitmap> display,
                         std::shared_ptr<BlitRect> p, std::shared_ptr<Rectangle> r) {
    FX::recycle(x0, y0, std::move(b), std::move(data), std::move(display), std::nullopt, 0, true);
    print = std::move(p);
    rect = std::move(r);
    // FX::game must be set here, as the lifetime and speed come from its generator. The lifetime
    // is at least 30 surface frames.
    count = 30 + static_cast<int>(FX::game->random.range(30));
    speed = 0.05 + FX::game->random.value();
    py = y0;
    mapX = static_cast<int>(x0 * Tile::INV_SCALE);
    mapY = static_cast<int>(y0 * Tile::INV_SCALE);
    slideDir = 1;
    surface = rect != nullptr;
    // The start is stored relative to the rectangle, so the drop can follow when the rectangle
    // moves.
    offsetX = rect ? x0 - rect->x : 0;
    offsetY = rect ? y0 - rect->y : 0;
}

void DripFX::main() {
    const CollisionWorld* world = FX::game ? FX::game->world.get() : nullptr;
    if (surface) {
        if (rect)
            runDownRect();
        else if (!world || !slide(*world))
            return dry();
        countDown();
    } else if (!world || !fall(*world)) {
        return;
    }
    FX::main();
}

// Recomputes the place from the live rectangle each frame. At the last pixel row it lets go of the
// rectangle and sets py equal to y, so the fall starts at rest.
void DripFX::runDownRect() {
    offsetY += speed;
    x = rect->x + offsetX;
    y = rect->y + offsetY;
    if (offsetY > rect->height - 1) {
        surface = false;
        y = py = rect->y + rect->height - 1;
        rect.reset();
    }
}

bool DripFX::slide(const CollisionWorld& world) {
    const double lastX = x;
    x += speed * slideDir;
    mapX = static_cast<int>(x * Tile::INV_SCALE);
    mapY = static_cast<int>(y * Tile::INV_SCALE);
    // Cells off the grid are never read: a drip at its side or on its bottom row dries there.
    if (x < 0 || mapX >= world.width || y < 0 || mapY + 1 >= world.height) {
        x = lastX;
        return false;
    }
    const auto& map = world.map;
    // A wall undoes the move and turns the drop round. Without a floor in the cell below, it
    // starts falling, with py reset so no old speed is kept.
    if (map[size_t(mapY)][size_t(mapX)] & (Collider::LEFT | Collider::RIGHT)) {
        x = lastX;
        slideDir = -slideDir;
    } else if (!(map[size_t(mapY) + 1][size_t(mapX)] & Collider::UP)) {
        surface = false;
        py = y;
    }
    return true;
}

void DripFX::countDown() {
    // A count of 30 lasts 30 calls; the next one ends the drop and leaves its print.
    if (count > 0) {
        --count;
        return;
    }
    active = false;
    if (print) printFade();
}

bool DripFX::fall(const CollisionWorld& world) {
    const double ny = y + (y - py) + GRAVITY;
    py = y;
    y = ny;
    mapX = static_cast<int>(x * Tile::INV_SCALE);
    mapY = static_cast<int>(y * Tile::INV_SCALE);
    if (!insideLevel(x, y, world)) {
        active = false;
        return false;
    }
    // Inside a tile it may pass through, the drop keeps falling and does not look for a floor this
    // frame.
    if (world.map[size_t(mapY)][size_t(mapX)] & IGNORE_PROPERTIES) return true;
    // The cast reaches further the faster the drop falls: a move of 2.5 tiles gives 3 rows.
    const int rows = 1 + static_cast<int>((y - py) * Tile::INV_SCALE);
    const auto cast = Cast::vert(x, y, 1, rows, IGNORE_PROPERTIES, world);
    if (cast && cast->collider) {
        // Resting one pixel above the collider puts the drop in the cell over the floor, which is
        // why slide() looks for support one row lower.
        y = cast->collider->y - 1;
        surface = true;
        slideDir = FX::game->random.coinFlip() ? -1 : 1;
    }
    return true;
}

// Dries at once where it stands, drawn this last frame.
void DripFX::dry() {
    // A zero count sends countDown() straight to its drying branch, so the print is left as usual.
    count = 0;
    countDown();
    FX::main();
}

void DripFX::printFade() {
    spawnPrint(print);
}
