/*
 * Steps one body through its falling, resting or hovering state and maintains the tree of who
 * rides on whom. main() turns velocity into moves and derives the state from whether a parent
 * remains afterwards. addChild(), removeChild() and divorce() change both ends of a link together,
 * since parent and children are raw pointers. Being left by a parent also resets the awake
 * counter, which main() runs down while the body is still.
 */
#include "phys/Collider.h"

#include <algorithm>
#include <cmath>

#include "phys/CollisionWorld.h"
#include "phys/InsertionOrder.h"
#include "phys/PhysicsScope.h"
#include "util/PoolAllocator.h"

Collider::Collider(double x, double y, double width, double height, double scale,
                   int32_t properties, int32_t ignoreProperties, int32_t state)
    : Rectangle(x, y, width, height), state(state), properties(properties),
      ignoreProperties(ignoreProperties) {
    // A proxy is built in the MAP_COLLIDER state and so makes none of its own, which ends the
    // recursion.
    if (state != MAP_COLLIDER) {
        mapCollider = std::allocate_shared<Collider>(PoolAllocator<Collider>(), 0, 0, scale, scale,
                                                     scale, SOLID, 0, MAP_COLLIDER);
    }
}

Collider::~Collider() {
    // Runs before the members are destroyed, so the proxy in mapCollider still exists if it is the
    // parent to unhook from.
    detachAll();
}

// Unhooks every raw link to and from this collider without touching anything else.
void Collider::detachAll() {
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent = nullptr;
    }
    for (Collider* c : children) {
        if (c->parent == this) c->parent = nullptr;
    }
    children.clear();
}

void Collider::main() {
    const double mu = MOVEMENT_TOLERANCE;
    if (state == FALL || state == STACK) {
        vx *= dampingX;
        if (std::abs(vx) > mu) moveX(vx);
        // Done before the test below, so a body whose parent has become ignored starts to fall in
        // this same step.
        if (parent && (parent->properties & ignoreProperties)) parent->removeChild(this);
        if (!parent || vy < -mu) {
            // With the defaults a fall from rest gives 0.8, then 0.8 * 0.99 + 0.8 = 1.592, as long
            // as moveY() leaves vy alone; the limit is 80.
            vy = vy * dampingY + gravity;
            if (std::abs(vy) > mu) moveY(vy);
        } else if (vy > mu) {
            vy = 0;
        }
        // Only the change into STACK calls back, so a body that stays at rest does not report its
        // landing again.
        if (parent && state != STACK) {
            state = STACK;
            if (stackCallback) {
                auto callback = stackCallback; // the callback may replace itself
                PhysicsScope::callOwner(callback);
            }
        } else if (!parent && state != FALL) {
            state = FALL;
        }
    } else if (state == HOVER) {
        vx *= dampingX;
        vy *= dampingY;
        if (std::abs(vx) > mu) moveX(vx);
        if (std::abs(vy) > mu) moveY(vy);
    }
    if (std::abs(vx) < mu && std::abs(vy) < mu && awake > 0) --awake;
}

// True when adopting `child` would make this collider ride on itself.
bool Collider::wouldLoop(const Collider* child) const {
    // Starts at this collider itself, so adopting oneself is refused too.
    for (const Collider* p = this; p; p = p->parent) {
        if (p == child) return true;
    }
    return false;
}

void Collider::addChild(Collider* collider) {
    if (!collider || wouldLoop(collider)) return;
    if (collider->parent && collider->parent != this) {
        // A collider rides on one parent only; the old one forgets it.
        auto& old = collider->parent->children;
        old.erase(std::remove(old.begin(), old.end(), collider), old.end());
    }
    collider->parent = this;
    collider->vy = 0;
    // A repeated add renews the parent link and clears vy but must not list the rider twice:
    // removeChild() erases one entry and would leave the other behind.
    if (std::find(children.begin(), children.end(), collider) != children.end()) return;
    if (children.empty()) {
        children.push_back(collider);
    } else if (children.size() == 1) {
        if (collider->x < children[0]->x) {
            children.insert(children.begin(), collider);
        } else {
            children.push_back(collider);
        }
    } else {
        children.push_back(collider);
        insertionOrder(children,
                       [](Collider* a, Collider* b) { return sortLeftWards(*a, *b) < 0; });
    }
}

void Collider::removeChild(Collider* collider) {
    if (!collider) return;
    auto it = std::find(children.begin(), children.end(), collider);
    if (it != children.end()) children.erase(it);
    if (collider->parent == this) collider->parent = nullptr;
    // Leaves vy as it is, unlike divorce(), so a rider that jumps off keeps its speed.
    collider->awake = AWAKE_DELAY;
}

void Collider::divorce() {
    if (parent) {
        parent->removeChild(this);
        vy = 0;
    }
    // Unlinks the riders directly, because removeChild() would erase from the list being walked.
    for (Collider* c : children) {
        if (c->parent == this) c->parent = nullptr;
        c->vy = 0;
        c->awake = AWAKE_DELAY;
    }
    pressure = 0;
    children.clear();
    awake = AWAKE_DELAY;
}

// Returns the first contact still alive in the order up, right, down, left, or null.
std::shared_ptr<Collider> Collider::getContact() const {
    for (const auto* contact : {&upContact, &rightContact, &downContact, &leftContact}) {
        if (auto c = contact->lock()) return c;
    }
    return nullptr;
}

// Pushes each edge out of a cell that blocks from that side, if it is at most half a cell deep.
// With s = 16 and a RIGHT face on column 1, x = 26 is past the middle at 24 and moves to 32, while
// x = 20 stays.
void Collider::resolveMapInsertion(CollisionWorld* w) {
    if (!w) w = world;
    if (!w) return;
    const double s = w->scale;
    const double eps = INTERVAL_TOLERANCE;
    auto cell = [w](int row, int column) -> int32_t {
        if (row < 0 || column < 0 || row >= w->height || column >= w->width) return 0;
        return w->map[row][column];
    };
    int r = static_cast<int>((y + height / 2) / s);
    int c = static_cast<int>(x / s);
    if ((cell(r, c) & RIGHT) && x >= (c + 0.5) * s) x = (c + 1) * s;
    // The tolerance keeps a body that only touches the next cell out of it: a right edge at
    // exactly 16 still reads column 0.
    c = static_cast<int>((x + width - eps) / s);
    if ((cell(r, c) & LEFT) && x + width - eps <= (c + 0.5) * s) x = c * s - width;
    // Taken again from the corrected x, so the vertical checks look at the column the body ends up
    // in.
    c = static_cast<int>((x + width / 2) / s);
    r = static_cast<int>(y / s);
    if ((cell(r, c) & DOWN) && y >= (r + 0.5) * s) y = (r + 1) * s;
    r = static_cast<int>((y + height - eps) / s);
    if ((cell(r, c) & UP) && y + height - eps <= (r + 0.5) * s) y = r * s - height;
}

// Negative means a goes first, here the smaller x; addChild() relies on this for its ascending
// order.
int Collider::sortLeftWards(const Collider& a, const Collider& b) {
    return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
}

int Collider::sortRightWards(const Collider& a, const Collider& b) {
    return a.x > b.x ? -1 : (a.x < b.x ? 1 : 0);
}

int Collider::sortTopWards(const Collider& a, const Collider& b) {
    return a.y < b.y ? -1 : (a.y > b.y ? 1 : 0);
}

int Collider::sortBottomWards(const Collider& a, const Collider& b) {
    return a.y > b.y ? -1 : (a.y < b.y ? 1 : 0);
}
