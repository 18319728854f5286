/*
 * Finds the first thing met from a start point, by walking map cells and then letting a nearer
 * collider replace the cell hit. Row and column casts step through one line of cells, while the
 * ray crosses cell borders in the order it reaches them and also reports distance and face. All
 * three begin with startCell(), decide on cells with stops(), and wrap a cell hit with
 * cellCollider(), whose per-thread spare is the state they share. The line-of-sight test adds a
 * view cone and then asks the ray whether the target is what it meets first.
 */
#include "phys/Cast.h"

#include <cmath>
#include <limits>

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

constexpr double EPS = Collider::INTERVAL_TOLERANCE;
constexpr double INF = std::numeric_limits<double>::infinity();
// Enough for any level; a ray that wanders further has found nothing.
constexpr int RAY_STEP_LIMIT = 1002;

// The collider of a cell hit. Casts run every frame, so the one made last time is used again
// once no caller holds it any more, set back to what a new one would be.
std::shared_ptr<Collider> cellCollider(const CollisionWorld& world, int column, int row,
                                       int32_t bits) {
    // A count of 1 means that only this variable owns the collider. Weak and raw pointers do not
    // count, so a caller must hold the shared_ptr for as long as it needs the hit; otherwise a
    // later cast on this thread may turn the object into another cell.
    thread_local std::shared_ptr<Collider> spare;
    const double s = world.scale;
    if (!spare || spare.use_count() != 1) {
        spare = std::make_shared<Collider>(column * s, row * s, s, s, s, bits, 0,
                                           Collider::MAP_COLLIDER);
        return spare;
    }
    Collider& c = *spare;
    // Unhooks parent and riders before the fields are rewritten. Whatever a former holder may have
    // changed has to be set back below, so a new Collider field with a default needs its line here
    // too.
    c.divorce();
    c.x = column * s;
    c.y = row * s;
    c.width = s;
    c.height = s;
    c.userData.reset();
    c.stackCallback = nullptr;
    c.stompCallback = nullptr;
    c.crushCallback = nullptr;
    for (auto* contact : {&c.upContact, &c.rightContact, &c.downContact, &c.leftContact})
        contact->reset();
    c.state = Collider::MAP_COLLIDER;
    c.properties = bits;
    c.ignoreProperties = 0;
    c.stompProperties = 0;
    c.vx = 0;
    c.vy = 0;
    c.gravity = Collider::DEFAULT_GRAVITY;
    c.dampingX = Collider::DEFAULT_DAMPING_X;
    c.dampingY = Collider::DEFAULT_DAMPING_Y;
    c.pushDamping = Collider::DEFAULT_PUSH_DAMPING;
    c.pressure = 0;
    c.awake = Collider::AWAKE_DELAY;
    c.stackable = true;
    return spare;
}

bool inside(const CollisionWorld& world, int column, int row) {
    return column >= 0 && row >= 0 && column < world.width && row < world.height;
}

// A start point as a cell; false for points off the map, negative ones included.
bool startCell(const CollisionWorld& world, double x, double y, int& column, int& row) {
    // Written as negated comparisons so that NaN is refused as well. The sign must be tested
    // before the conversion to int, which would round -0.5 to cell 0.
    if (!(x >= 0) || !(y >= 0)) return false;
    const double c = x / world.scale;
    const double r = y / world.scale;
    // Compared as doubles, so a huge coordinate is refused before it could overflow the int.
    if (c >= world.width || r >= world.height) return false;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

// A single ignored bit lets the cast pass the whole cell, whatever its faces. A cell with only UP
// stops a downward cast, which meets face UP, but not an upward one, which meets DOWN.
bool stops(int32_t bits, int32_t face, int32_t ignore) {
    return bits != 0 && !(bits & ignore) && (bits & face);
}

} // namespace

// Takes `length` as a number of cells, the start cell included; it does not limit the collider
// loop. Distance and surface keep their defaults in the result.
std::optional<Cast> Cast::horiz(double x, double y, int dir, int length, int32_t ignore,
                                const CollisionWorld& world) {
    int c = 0;
    int r = 0;
    if (!startCell(world, x, y, c, r)) return std::nullopt;
    dir = dir < 0 ? -1 : 1;
    const int32_t face = dir > 0 ? Collider::LEFT : Collider::RIGHT;
    std::shared_ptr<Collider> hit;
    int examined = 0;
    for (int col = c; col >= 0 && col < world.width && examined < length; col += dir) {
        ++examined;
        const int32_t bits = world.map[r][col];
        if (stops(bits, face, ignore)) {
            hit = cellCollider(world, col, r, bits);
            break;
        }
    }
    // The walk left the map with cells to spare, so the outside counts as solid. With width 10,
    // start column 8 and length 5 to the right, columns 8 and 9 are examined and the hit is a cell
    // at column 10; with length 2 there is no edge hit.
    if (!hit && examined < length) {
        hit = cellCollider(world, dir > 0 ? world.width : -1, r, Collider::SOLID);
    }
    for (const auto& k : world.colliders) {
        if (k->properties & ignore) continue;
        if (!(k->y <= y && y < k->y + k->height - EPS)) continue;
        // Only colliders wholly on the far side of the start count: going right, the left edge
        // must be at x or beyond, so one that spans the start point is passed over.
        if (dir > 0 ? !(k->x >= x) : !(k->x + k->width - EPS < x)) continue;
        // The comparison is strict, so on a tie the earlier hit stays, be it the cell or a
        // collider.
        if (!hit || (dir > 0 ? k->x < hit->x : k->x > hit->x)) hit = k;
    }
    if (!hit) return std::nullopt;
    Cast result;
    result.collider = hit;
    return result;
}

// The same walk as horiz() turned to a column. Rows grow downwards, so a positive `dir` meets UP
// faces, and the cells beyond the map are rows -1 and height.
std::optional<Cast> Cast::vert(double x, double y, int dir, int length, int32_t ignore,
                               const CollisionWorld& world) {
    int c = 0;
    int r = 0;
    if (!startCell(world, x, y, c, r)) return std::nullopt;
    dir = dir < 0 ? -1 : 1;
    const int32_t face = dir > 0 ? Collider::UP : Collider::DOWN;
    std::shared_ptr<Collider> hit;
    int examined = 0;
    for (int row = r; row >= 0 && row < world.height && examined < length; row += dir) {
        ++examined;
        const int32_t bits = world.map[row][c];
        if (stops(bits, face, ignore)) {
            hit = cellCollider(world, c, row, bits);
            break;
        }
    }
    if (!hit && examined < length) {
        hit = cellCollider(world, c, dir > 0 ? world.height : -1, Collider::SOLID);
    }
    for (const auto& k : world.colliders) {
        if (k->properties & ignore) continue;
        if (!(k->x <= x && x < k->x + k->width - EPS)) continue;
        if (dir > 0 ? !(k->y >= y) : !(k->y + k->height - EPS < y)) continue;
        if (!hit || (dir > 0 ? k->y < hit->y : k->y > hit->y)) hit = k;
    }
    if (!hit) return std::nullopt;
    Cast result;
    result.collider = hit;
    return result;
}

std::optional<Cast> Cast::ray(double x, double y, double dx, double dy, const CollisionWorld& world,
                              int32_t ignore) {
    if (dx == 0 && dy == 0) return std::nullopt;
    int cx = 0;
    int cy = 0;
    if (!startCell(world, x, y, cx, cy)) return std::nullopt;
    const double s = world.scale;

    const int32_t startBits = world.map[cy][cx];
    // Only a start cell with all four faces blocks at once, giving distance 0 and no surface. A
    // ray may start in a cell with fewer faces, such as one with only UP.
    if ((startBits & Collider::SOLID) == Collider::SOLID && !(startBits & ignore)) {
        Cast inWall;
        inWall.collider = cellCollider(world, cx, cy, startBits);
        return inWall;
    }

    std::optional<Cast> result;
    // The position is kept relative to the current cell, and bx and by are the borders the ray
    // leaves through. With s = 16, x = 20 and dx = 1, px is 4 and tX is 12, which lands on x = 32,
    // the start of column 2.
    double px = x - s * cx;
    double py = y - s * cy;
    const double bx = dx < 0 ? 0 : s;
    const double by = dy < 0 ? 0 : s;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    double t = 0;
    int steps = 0;
    auto bitsAt = [&world](int c, int r) {
        // Off the map reads as solid, so a ray leaving the level hits its edge unless `ignore`
        // contains one of the face bits.
        return inside(world, c, r) ? world.map[r][c] : Collider::SOLID;
    };
    while (inside(world, cx, cy)) {
        // Infinity keeps an axis without movement from being chosen and avoids 0/0 on a border.
        // The direction is not zero on both axes, so one of the two values is finite.
        const double tX = dx == 0 ? INF : std::abs((px - bx) / dx);
        const double tY = dy == 0 ? INF : std::abs((py - by) / dy);
        // A tie goes to the vertical step, so a ray through a corner enters the cell above or
        // below first instead of slipping diagonally between two blocks.
        if (tX < tY) {
            cx += sx;
            t += tX;
            const int32_t face = sx > 0 ? Collider::LEFT : Collider::RIGHT;
            const int32_t bits = bitsAt(cx, cy);
            if (stops(bits, face, ignore)) {
                result = Cast{cellCollider(world, cx, cy, bits), t, face};
                break;
            }
            px += dx * tX;
            py += dy * tX;
            // Moves the origin to the new cell: going right px drops from s to 0, going left it
            // rises from 0 to s.
            px -= s * sx;
        } else {
            cy += sy;
            t += tY;
            const int32_t face = sy > 0 ? Collider::UP : Collider::DOWN;
            const int32_t bits = bitsAt(cx, cy);
            if (stops(bits, face, ignore)) {
                result = Cast{cellCollider(world, cx, cy, bits), t, face};
                break;
            }
            px += dx * tY;
            py += dy * tY;
            py -= s * sy;
        }
        if (++steps >= RAY_STEP_LIMIT) break;
    }

    // A collider nearer than the map hit wins; the ray's line must pass between its corners.
    const double nx = dy;
    const double ny = -dx;
    // (nx, ny) is perpendicular to the ray, so comparing a corner's product with c0 tells which
    // side of the line it is on.
    const double c0 = nx * x + ny * y;
    for (const auto& k : world.colliders) {
        if (k->properties & ignore) continue;
        const double left = k->x;
        const double top = k->y;
        const double right = left + k->width;
        const double bottom = top + k->height;
        if ((dx > 0 && x > right - EPS) || (dx < 0 && x < left) || (dy > 0 && y > bottom - EPS) ||
            (dy < 0 && y < top)) {
            continue;
        }
        const int count = (nx * left + ny * top >= c0) + (nx * (right - EPS) + ny * top >= c0) +
                          (nx * left + ny * (bottom - EPS) >= c0) +
                          (nx * (right - EPS) + ny * (bottom - EPS) >= c0);
        // All four corners on one side means a miss. For a ray to the right along y = 8, a box
        // from y 0 to 16 has two corners on each side and is crossed, while one from y 10 to 20
        // counts 0.
        if (count == 0 || count == 4) continue;
        // Picks the vertical and horizontal edge on the start's side of the box centre. The ray's
        // position on reaching each edge then tells which face it meets: from (0, 8) to the right,
        // a box at x 20 to 36 and y 0 to 16 gives tx = 20 and face LEFT.
        const double hx = x > (left + right) / 2 ? right - 1 : left;
        const double hy = y > (top + bottom) / 2 ? bottom - 1 : top;
        const double tx = dx == 0 ? INF : std::abs((x - hx) / dx);
        const double ty = dy == 0 ? INF : std::abs((y - hy) / dy);
        const double atX = dx == 0 ? INF : y + dy * tx;
        const double atY = dy == 0 ? INF : x + dx * ty;
        const bool vertical = top < atX && atX < bottom;
        const bool horizontal = left < atY && atY < right;
        const int32_t hSurface = dy > 0 ? Collider::UP : Collider::DOWN;
        const int32_t vSurface = dx > 0 ? Collider::LEFT : Collider::RIGHT;
        double dist;
        int32_t surface;
        if (!vertical) {
            dist = ty;
            surface = hSurface;
        } else if (!horizontal) {
            dist = tx;
            surface = vSurface;
        } else if (ty <= tx) {
            dist = ty;
            surface = hSurface;
        } else {
            dist = tx;
            surface = vSurface;
        }
        if (!result || dist < result->distance) result = Cast{k, dist, surface};
    }
    return result;
}

bool Cast::los(const Vec2& source, const Collider& target, const Vec2& vector, double radians,
               const CollisionWorld& world, int32_t ignoreProperties) {
    const double vx = target.x + target.width / 2 - source.x;
    const double vy = target.y + target.height / 2 - source.y;
    const double len = std::sqrt(vx * vx + vy * vy);
    if (len == 0) return true;
    const double dx = vx / len;
    const double dy = vy / len;
    const double w = radians;
    // `radians` acts as a blend weight, not an angle: a and b are `vector` mixed with its two
    // perpendiculars. The target must lie ahead of both, so weight 1 accepts everything less than
    // 90 degrees off `vector`, 0.5 less than 45 degrees, and 0 nothing.
    const double ax = w * vector.x + (1 - w) * vector.y;
    const double ay = w * vector.y - (1 - w) * vector.x;
    const double bx = w * vector.x - (1 - w) * vector.y;
    const double by = w * vector.y + (1 - w) * vector.x;
    if (!(ax * dx + ay * dy > 0 && bx * dx + by * dy > 0)) return false;
    auto hit = Cast::ray(source.x, source.y, dx, dy, world, ignoreProperties);
    // Compares identity, so a wall or another collider in front gives false. So does a target that
    // carries an ignored bit, because the ray skips it.
    return hit && hit->collider.get() == &target;
}
