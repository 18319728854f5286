#pragma once
#include <cstdint>
#include <memory>

#include "engine/Entity.h"

class Collider;

// A world object with a physics body; everything that moves or is hit. Always free unless a
// subclass says otherwise.
class ColliderEntity : public Entity {
  public:
    std::shared_ptr<Collider> collider;

    explicit ColliderEntity(std::shared_ptr<DisplayObject> gfx = nullptr, bool addToEntities = true)
        : Entity(std::move(gfx), true, addToEntities) {}

    // Makes the body from the graphic's bounds: (x, y) is the bottom centre with
    // positionByBase, else the graphic's registration point. Sets the tile under its centre.
    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true);
    // Out of its collision world first, even when no longer live, then parked.
    void remove() override;
};
