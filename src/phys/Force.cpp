#include "phys/Force.h"

#include <cmath>

#include "phys/Collider.h"

Force::Force(std::shared_ptr<Collider> collider, double x, double y, double dampingX,
             double dampingY)
    : x(x), y(y), dampingX(dampingX), dampingY(dampingY), collider(std::move(collider)) {}

void Force::main() {
    if (!collider || !collider->world) {
        active = false;
        return;
    }
    const double mu = Collider::MOVEMENT_TOLERANCE;
    bool moved = false;
    // How far the move got does not matter: a push against a wall fades all the same.
    if (std::abs(x) > mu) {
        collider->moveX(x);
        moved = true;
    }
    if (std::abs(y) > mu) {
        collider->moveY(y);
        moved = true;
    }
    if (!moved) {
        active = false;
        return;
    }
    x *= dampingX;
    y *= dampingY;
}
