/*
 * Draws a bolt by walking greedily: every turn scores the eight neighbouring cells by squared
 * distance to the finish, takes the nearest and lets random jitter bend the step, so the path
 * wanders yet keeps being pulled back. strike drives the walk; beginWalk must first fill the
 * cells, map pointer and map size that chooseStep, outside and wall read. Lines join cell centres,
 * while the wall test works on tiles. The static game pointer supplies the random numbers and must
 * be set before a strike.
 */
#include "gfx/Lightning.h"

#include <cmath>

#include "Game.h"
#include "phys/Collider.h"
#include "runtime/Graphics.h"
#include "util/randomiseArray.h"

Game* Lightning::game = nullptr;

namespace {
constexpr uint32_t BOLT_COLOUR = 0xFFFFFF;
constexpr double LINE_THICKNESS = 1;
// Far past any level, and inside an int once scaled to cells.
constexpr double PIXEL_LIMIT = 1 << 24;
} // namespace

Lightning::Lightning()
    : pos{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}} {}

int Lightning::dist(const Pixel& p, int x, int y) {
    const int ddx = p.x - x, ddy = p.y - y;
    return ddx * ddx + ddy * ddy;
}

double Lightning::pixelOf(double v) {
    // A point that is no number, or far off every level, would make the lines and cells
    // undefined; it is drawn and walked from the nearest sane point.
    if (std::isnan(v)) return 0;
    return std::fmax(-PIXEL_LIMIT, std::fmin(PIXEL_LIMIT, v));
}

int Lightning::cellOf(double pixel) {
    return static_cast<int>(pixelOf(pixel) * INV_SCALE);
}

// The first draw of each axis has its own statement, since C++ leaves the order of two calls
// within one expression open. Sums are cut toward zero, so 1.9 becomes 1.
void Lightning::jitter(int& stepX, int& stepY, Rng& random) {
    const double across = random.range(-stepY) * 1.5;
    stepX = static_cast<int>(stepX + across + random.range(stepY) * 1.5);
    const double along = random.range(-stepX) * 1.5;
    stepY = static_cast<int>(stepY + along + random.range(stepX) * 1.5);
}

bool Lightning::outside(int tx, int ty) const {
    // The row must pass both bounds before it may index the map below; an empty map has height 0,
    // so every tile is outside it.
    if (tx < 0 || tx > mapWidth - 1 || ty < 0 || ty > mapHeight - 1) return true;
    // A ragged map's short row ends where it ends.
    return static_cast<size_t>(tx) >= (*map)[static_cast<size_t>(ty)].size();
}

bool Lightning::wall(int tx, int ty) const {
    return ((*map)[static_cast<size_t>(ty)][static_cast<size_t>(tx)] & Collider::WALL) != 0;
}

void Lightning::beginWalk(const Map& target, double startX, double startY, double finishX,
                          double finishY) {
    randomiseArray(pos, game->random);
    sx = cellOf(startX);
    sy = cellOf(startY);
    fx = cellOf(finishX);
    fy = cellOf(finishY);
    map = &target;
    mapHeight = static_cast<int>(target.size());
    mapWidth = target.empty() ? 0 : static_cast<int>(target[0].size());
}

void Lightning::chooseStep() {
    node = 0;
    for (int i = 0; i < 8; ++i) {
        nodes[i] = Pixel(sx + pos[i].x, sy + pos[i].y);
        h[i] = dist(nodes[i], fx, fy);
        // Strictly less, so a tie goes to the neighbour that comes first in the shuffled order.
        // From cell (0, 0) toward (10, 0), (1, 0) scores 81 and beats (1, 1) at 82.
        if (i == 0 || h[i] < best) {
            best = h[i];
            node = i;
        }
    }
    dx = nodes[node].x - sx;
    dy = nodes[node].y - sy;
    jitter(dx, dy, game->random);
}

bool Lightning::strike(Graphics& gfx, const Map& target, double startX, double startY,
                       double finishX, double finishY) {
    startX = pixelOf(startX);
    startY = pixelOf(startY);
    finishX = pixelOf(finishX);
    finishY = pixelOf(finishY);
    beginWalk(target, startX, startY, finishX, finishY);
    gfx.lineStyle(LINE_THICKNESS, BOLT_COLOUR, 1);
    gfx.moveTo(startX, startY);
    gfx.lineTo(centreOf(sx), centreOf(sy));
    for (int steps = 0; !(sx == fx && sy == fy); ++steps) {
        if (steps == walkLimit) return false;
        chooseStep();
        const int px = sx, py = sy;
        sx += dx;
        sy += dy;
        mapX = tileOf(sx);
        mapY = tileOf(sy);
        // Off the map the finish cannot count as reached; in a wall it can.
        if (outside(mapX, mapY)) return false;
        if (wall(mapX, mapY)) break;
        // Set again on every step because the branch thrown on the step before left its own
        // opacity in the line style.
        gfx.lineStyle(LINE_THICKNESS, BOLT_COLOUR, 1);
        gfx.moveTo(centreOf(px), centreOf(py));
        gfx.lineTo(centreOf(sx), centreOf(sy));
        lightningBranch(gfx, sx, sy, dx, dy, game->random.value());
    }
    // Landing on the finish counts even when its tile is a wall.
    if (!(sx == fx && sy == fy)) return false;
    gfx.lineStyle(LINE_THICKNESS, BOLT_COLOUR, 1);
    gfx.moveTo(centreOf(fx), centreOf(fy));
    gfx.lineTo(finishX, finishY);
    return true;
}

// decay is both a segment's opacity and the bar a random draw must stay under for another segment
// to follow. The step comes by value, so the jitter here cannot bend the main bolt.
void Lightning::lightningBranch(Graphics& gfx, int x, int y, int stepX, int stepY, double decay) {
    Rng& random = game->random;
    for (int steps = 0; steps < branchLimit; ++steps) {
        const int nx = x + stepX, ny = y + stepY;
        const int tx = tileOf(nx), ty = tileOf(ny);
        if (outside(tx, ty) || wall(tx, ty)) return;
        gfx.lineStyle(LINE_THICKNESS, BOLT_COLOUR, decay);
        gfx.moveTo(centreOf(x), centreOf(y));
        gfx.lineTo(centreOf(nx), centreOf(ny));
        if (random.value() >= decay) return;
        jitter(stepX, stepY, random);
        decay *= random.value();
        x = nx;
        y = ny;
    }
}
