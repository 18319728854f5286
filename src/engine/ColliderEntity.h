#pragma once
#include <memory>

#include "engine/Entity.h"

class Collider;

// A world object with a physics body; everything that moves or is hit. Always free.
class ColliderEntity : public Entity {
  public:
    std::shared_ptr<Collider> collider;

    explicit ColliderEntity(std::shared_ptr<DisplayObject> gfx = nullptr, bool addToEntities = true)
        : Entity(std::move(gfx), true, addToEntities) {}
    // Out of its collision world first, then parked.
    void remove() override;
};
