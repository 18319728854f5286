#pragma once
#include <memory>

class Collider;

// A decaying push on one collider (knockback): it moves the collider by (x, y) each world step
// through the collider's own moves, then fades by its damping until it is spent.
class Force {
  public:
    double x = 0;
    double y = 0;
    bool active = true;
    double dampingX = 1;
    double dampingY = 1;
    std::shared_ptr<Collider> collider;

    Force(std::shared_ptr<Collider> collider, double x = 0, double y = 0, double dampingX = 1,
          double dampingY = 1);

    void main();
};
