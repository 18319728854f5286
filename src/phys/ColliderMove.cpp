// Collider movement: the per-axis sweep through map cells, then through other colliders
// (pushing, blocking, stomping, adopting), then the bounds, then carrying the riders.
#include <algorithm>
#include <cmath>

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/InsertionOrder.h"
#include "phys/PhysicsScope.h"

namespace {

constexpr double EPS = Collider::INTERVAL_TOLERANCE;
constexpr double MU = Collider::MOVEMENT_TOLERANCE;

// Pushes and carries recurse along chains of colliders; past this depth a chain stops giving
// way, so a degenerate pile can never exhaust the stack.
constexpr int MAX_DEPTH = 256;
thread_local int depth = 0;

class DepthGuard {
  public:
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
};

// A floored or ceiled coordinate as a cell index inside [lo, hi].
int cellIndex(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v > hi) return hi;
    return static_cast<int>(v);
}

using Obstacles = std::vector<std::shared_ptr<Collider>>;

void order(Obstacles& list, int (*cmp)(const Collider&, const Collider&)) {
    if (list.size() == 2) {
        if (cmp(*list[0], *list[1]) > 0) std::swap(list[0], list[1]);
    } else if (list.size() > 2) {
        insertionOrder(list, [cmp](const auto& a, const auto& b) { return cmp(*a, *b) < 0; });
    }
}

// One list of obstacles or riders per level of the recursion, kept between moves so that a
// move allocates nothing once the lists have grown. A move uses its level's list for its
// obstacles and then for its riders, never both at once; deeper moves use deeper lists.
class ListAtDepth {
  public:
    ListAtDepth() : list(lists()[static_cast<size_t>(depth)]) {}
    ~ListAtDepth() { list.clear(); } // lets go of the colliders as a local list would
    ListAtDepth(const ListAtDepth&) = delete;
    ListAtDepth& operator=(const ListAtDepth&) = delete;

    Obstacles& list;

  private:
    // Every level gets its room up front, the shallow ones, which every crowd reaches, the
    // most: a crowd pushing along a corridor reaches deep.
    static constexpr int ROOMY_DEPTH = 16;
    static constexpr size_t ROOM = 64, DEEP_ROOM = 16;
    static std::vector<Obstacles>& lists() {
        thread_local std::vector<Obstacles> all = [] {
            std::vector<Obstacles> made(MAX_DEPTH + 1);
            for (size_t i = 0; i < made.size(); ++i)
                made[i].reserve(i < ROOMY_DEPTH ? ROOM : DEEP_ROOM);
            return made;
        }();
        return all;
    }
};

// Riders held alive for the walk: a callback further down may drop one from the world.
void snapshot(const std::vector<Collider*>& children, Obstacles& out) {
    for (Collider* c : children) {
        if (auto sp = c->weak_from_this().lock()) out.push_back(std::move(sp));
    }
}

} // namespace

int32_t Collider::readCell(int32_t bits, const SweepRules& rules) {
    if ((bits & rules.mapTarget) && !(bits & rules.targetIgnore)) return rules.mapResult;
    return bits;
}

double Collider::moveX(double d, Collider* source) {
    return sweepX(d, source, SweepRules{});
}

double Collider::moveY(double d, Collider* source) {
    return sweepY(d, source, SweepRules{});
}

// A move's phases: the map's cells, the colliders in the way, the world's bounds, the move
// itself, then what it means for the parent and the riders.
double Collider::sweepX(double d, Collider* /*source*/, const SweepRules& rules) {
    if (std::abs(d) < MU || !world || depth >= MAX_DEPTH) return 0;
    const PhysicsScope scope;
    const DepthGuard guard;
    CollisionWorld& w = *world;
    const bool forward = d > 0;
    d = sweepCellsX(w, d, forward, rules);
    if (std::abs(d) > MU) d = forward ? pushRight(w, d, rules) : pushLeft(w, d, rules);
    d = clampToBoundsX(w.bounds, d, forward);
    x += d;
    if (world) world->moved(*this);
    followMoveX(d);
    awake = AWAKE_DELAY;
    return d;
}

double Collider::sweepY(double d, Collider* source, const SweepRules& rules) {
    if (std::abs(d) < MU || !world || depth >= MAX_DEPTH) return 0;
    const PhysicsScope scope;
    const DepthGuard guard;
    CollisionWorld& w = *world;
    const bool forward = d > 0;
    d = sweepCellsY(w, d, forward, rules);
    if (std::abs(d) > MU) d = forward ? pushDown(w, d, rules) : pushUp(w, d, rules);
    d = clampToBoundsY(w.bounds, d, forward);
    y += d;
    if (world) world->moved(*this);
    followMoveY(d, source);
    awake = AWAKE_DELAY;
    return d;
}

// Stops at the first cell face in the way: nearest column first, top row first.
double Collider::sweepCellsX(const CollisionWorld& w, double d, bool forward,
                             const SweepRules& rules) {
    const double s = w.scale;
    const int cols = w.width;
    const int rows = w.height;
    if (cols <= 0 || rows <= 0) return d;
    const int r0 = cellIndex(std::floor((rules.filter ? y : y + EPS) / s), 0, rows - 1);
    const int r1 = cellIndex(std::floor((y + height - EPS) / s), 0, rows - 1);
    if (forward) {
        const int c0 = cellIndex(std::ceil((x + width - EPS) / s), 0, cols - 1);
        const int c1 = cellIndex(std::ceil((x + width + d - EPS) / s), 0, cols - 1);
        for (int c = c0; c <= c1; ++c) {
            if (!(c * s < x + width + d - EPS)) break;
            for (int r = r0; r <= r1; ++r) {
                const int32_t bits = readCell(w.map[r][c], rules);
                if ((bits & LEFT) && !(bits & ignoreProperties)) {
                    if (rules.filter || vx > 0) vx = 0;
                    pressure |= RIGHT;
                    return c * s - (x + width);
                }
            }
        }
        return d;
    }
    // Like the other directions, an edge within the tolerance of a cell boundary counts as
    // lying on it, so rounding noise cannot carry it past a wall.
    const int c0 = cellIndex(std::floor((x + EPS) / s) - 1, 0, cols - 1);
    const int c1 = cellIndex(std::floor((x + d) / s) - 1, 0, cols - 1);
    for (int c = c0; c >= c1; --c) {
        if (!((c + 1) * s - EPS > x + d)) break;
        for (int r = r0; r <= r1; ++r) {
            const int32_t bits = readCell(w.map[r][c], rules);
            if ((bits & RIGHT) && !(bits & ignoreProperties)) {
                if (rules.filter || vx < 0) vx = 0;
                pressure |= LEFT;
                return (c + 1) * s - x;
            }
        }
    }
    return d;
}

// Stops at the first cell face in the way, nearest row first, left column first; landing on
// the face below makes that cell our floor.
double Collider::sweepCellsY(const CollisionWorld& w, double d, bool forward,
                             const SweepRules& rules) {
    const double s = w.scale;
    const int cols = w.width;
    const int rows = w.height;
    if (cols <= 0 || rows <= 0) return d;
    const int c0 = cellIndex(std::floor((rules.filter ? x : x + EPS) / s), 0, cols - 1);
    const int c1 = cellIndex(std::floor((x + width - EPS) / s), 0, cols - 1);
    if (forward) {
        const int r0 = cellIndex(std::ceil((y + height - EPS) / s), 0, rows - 1);
        const int r1 = cellIndex(std::ceil((y + height + d - EPS) / s), 0, rows - 1);
        for (int r = r0; r <= r1; ++r) {
            if (!(r * s < y + height + d)) break;
            for (int c = c0; c <= c1; ++c) {
                const int32_t bits = readCell(w.map[r][c], rules);
                if ((bits & UP) && !(bits & ignoreProperties)) {
                    if (rules.filter || vy > 0) vy = 0;
                    pressure |= DOWN;
                    const double stop = r * s - (y + height);
                    landOnCell(w, r, c, bits);
                    return stop;
                }
            }
        }
        return d;
    }
    const int r0 = cellIndex(std::floor((y + EPS) / s) - 1, 0, rows - 1);
    const int r1 = cellIndex(std::floor((y + d) / s) - 1, 0, rows - 1);
    for (int r = r0; r >= r1; --r) {
        if (!((r + 1) * s > y + d)) break;
        for (int c = c0; c <= c1; ++c) {
            const int32_t bits = readCell(w.map[r][c], rules);
            if ((bits & DOWN) && !(bits & ignoreProperties)) {
                if (rules.filter || vy < 0) vy = 0;
                pressure |= UP;
                return (r + 1) * s - y;
            }
        }
    }
    return d;
}

// The bounds stop a move without pressure, whatever the velocity's sign.
double Collider::clampToBoundsX(const Rectangle& b, double d, bool forward) {
    if (forward) {
        if (x + width + d > b.x + b.width) {
            vx = 0;
            return b.x + b.width - (x + width);
        }
    } else if (x + d < b.x) {
        vx = 0;
        return b.x - x;
    }
    return d;
}

double Collider::clampToBoundsY(const Rectangle& b, double d, bool forward) {
    if (forward) {
        if (y + height + d > b.y + b.height) {
            vy = 0;
            return b.y + b.height - (y + height);
        }
    } else if (y + d < b.y) {
        vy = 0;
        return b.y - y;
    }
    return d;
}

// Walking off the parent leaves it; the riders come along.
void Collider::followMoveX(double d) {
    if (parent && (x + width <= parent->x || x >= parent->x + parent->width)) {
        parent->removeChild(this);
    }
    if (d != 0) carryX(d);
}

void Collider::followMoveY(double d, const Collider* source) {
    if (d > 0) {
        carryY(d, false, source);
    } else if (d < 0) {
        // A jump leaves the floor; a collider lifted by its own parent stays on it.
        if (parent && parent != source && parent->y > y + height + EPS) parent->removeChild(this);
        carryY(d, true, source);
    }
}

void Collider::landOnCell(const CollisionWorld& w, int row, int column, int32_t bits) {
    if (!stackable || !mapCollider || parent == mapCollider.get()) return;
    if (parent) parent->removeChild(this);
    mapCollider->x = column * w.scale;
    mapCollider->y = row * w.scale;
    mapCollider->properties = bits;
    mapCollider->addChild(this);
}

double Collider::pushRight(CollisionWorld& w, double d, const SweepRules& rules) {
    const ListAtDepth held;
    Obstacles& list = held.list;
    w.collectIn(Rectangle(x + width, y, d, height), this, LEFT, ignoreProperties, list);
    order(list, sortLeftWards);
    const std::weak_ptr<Collider> self = weak_from_this();
    for (const auto& o : list) {
        if (o->x >= x + width + d) break;
        if (!(o->x > x + width - EPS)) continue;
        const double v = x + width + d - o->x;
        const double m = o->moveX(v * o->pushDamping, this);
        o->pressure |= LEFT;
        o->leftContact = self;
        rightContact = o;
        if (m < v) {
            d -= v - m;
            if (o->vx == 0 && (rules.filter || vx > 0)) vx = 0;
        }
        pressure |= RIGHT;
    }
    return d;
}

double Collider::pushLeft(CollisionWorld& w, double d, const SweepRules& rules) {
    const ListAtDepth held;
    Obstacles& list = held.list;
    w.collectIn(Rectangle(x + d, y, -d, height), this, RIGHT, ignoreProperties, list);
    order(list, sortRightWards);
    const std::weak_ptr<Collider> self = weak_from_this();
    for (const auto& o : list) {
        if (o->x + o->width <= x + d) break;
        if (!(o->x + o->width - EPS < x)) continue;
        const double v = x + d - (o->x + o->width);
        const double m = o->moveX(v * o->pushDamping, this);
        o->pressure |= RIGHT;
        o->rightContact = self;
        leftContact = o;
        if (m > v) {
            d += m - v;
            if (o->vx == 0 && (rules.filter || vx < 0)) vx = 0;
        }
        pressure |= LEFT;
    }
    return d;
}

double Collider::pushDown(CollisionWorld& w, double d, const SweepRules& rules) {
    const ListAtDepth held;
    Obstacles& list = held.list;
    w.collectIn(Rectangle(x, y + height, width, d), this, UP, ignoreProperties, list);
    order(list, sortTopWards);
    const std::weak_ptr<Collider> self = weak_from_this();
    for (const auto& o : list) {
        if (o->y >= y + height + d) break;
        if (!(o->y > y + height - EPS)) continue;
        const double v = y + height + d - o->y;
        const double m = o->moveY(v * o->pushDamping, this);
        o->pressure |= UP;
        o->upContact = self;
        downContact = o;
        if (stompProperties != 0 && o->stompCallback) {
            stomp(*o, v);
            continue;
        }
        if (m < v) {
            d -= v - m;
            if (o->vy == 0 && (rules.filter || vy > 0)) vy = 0;
        }
        pressure |= DOWN;
        if (o.get() != parent && (rules.filter || (stackable && o->stackable))) {
            if (parent) parent->removeChild(this);
            o->addChild(this);
        }
    }
    return d;
}

double Collider::pushUp(CollisionWorld& w, double d, const SweepRules& rules) {
    const ListAtDepth held;
    Obstacles& list = held.list;
    w.collectIn(Rectangle(x, y + d, width, -d), this, DOWN, ignoreProperties, list);
    order(list, sortBottomWards);
    const std::weak_ptr<Collider> self = weak_from_this();
    for (const auto& o : list) {
        if (o->y + o->height <= y + d) break;
        if (!(o->y + o->height - EPS < y)) continue;
        const double v = y + d - (o->y + o->height);
        const double m = o->moveY(v * o->pushDamping, this);
        o->pressure |= DOWN;
        o->downContact = self;
        upContact = o;
        if (m > v) {
            d += m - v;
            if (o->vy == 0 && (rules.filter || vy < 0)) vy = 0;
        }
        pressure |= UP;
        if (stackable && o->stackable && o->parent != this && o->pushDamping > 0) {
            if (o->parent) o->parent->removeChild(o.get());
            addChild(o.get());
        }
    }
    return d;
}

// Landing on a stompable collider shoves it aside (and knocks it off a ladder), tells it,
// and lets the stomper fall on through free of everything it stood on or carried.
void Collider::stomp(Collider& o, double overlap) {
    if (o.x + o.width / 2 < x + width / 2) {
        o.moveX(x - MU - (o.x + o.width));
    } else {
        o.moveX(x + width + MU - o.x);
    }
    if (o.state != STACK) {
        o.moveY(overlap, this);
        o.state = FALL;
    }
    auto callback = o.stompCallback; // the callback may replace itself
    if (callback) PhysicsScope::callOwner([&] { callback(this); });
    divorce();
}

void Collider::carryX(double d) {
    if (children.empty()) return;
    const ListAtDepth held;
    Obstacles& riders = held.list;
    snapshot(children, riders);
    // The rider on the leading side moves first so that it never blocks the others.
    if (d > 0) {
        for (auto it = riders.rbegin(); it != riders.rend(); ++it) {
            if ((*it)->parent == this) (*it)->moveX(d);
        }
    } else {
        for (const auto& r : riders) {
            if (r->parent == this) r->moveX(d);
        }
    }
}

// A rider that is itself pushing us is already making its own move; carrying it as well
// would move it twice and sink it into us.
void Collider::carryY(double d, bool hoverOnly, const Collider* pusher) {
    if (children.empty()) return;
    const ListAtDepth held;
    Obstacles& riders = held.list;
    snapshot(children, riders);
    for (const auto& r : riders) {
        if (r->parent == this && r.get() != pusher && (!hoverOnly || r->state == HOVER)) {
            r->moveY(d);
        }
    }
}
