#pragma once
#include <functional>
#include <memory>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

class Collider;

// An invisible trigger rectangle that calls back, every frame, with each body overlapping it:
// the rogue first, then the members of game.entities in order. Live or not is the callback's
// business.
class ColliderEntitySensor : public Entity {
  public:
    Rectangle rect;
    std::function<void(Entity&)> callback;

    ColliderEntitySensor(const Rectangle& rect, std::function<void(Entity&)> callback);

    void main() override;

  private:
    // A shared area above zero; bodies that only touch the rectangle are not in it.
    bool overlaps(const Collider* collider) const;
};
