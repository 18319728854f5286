/*
 * Gives an entity a physics body sized from its graphic and takes it out of the physics world on
 * removal.
 */
#include "engine/ColliderEntity.h"

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "util/PoolAllocator.h"

void ColliderEntity::createCollider(double x, double y, int32_t properties,
                                    int32_t ignoreProperties, int32_t state, bool positionByBase) {
    // Without a graphic the body has no size and sits at (x, y).
    Rectangle bounds = gfx ? gfx->getBounds(gfx.get()) : Rectangle();
    double left = positionByBase ? x - bounds.width / 2 : x + bounds.x;
    double top = positionByBase ? y - bounds.height : y + bounds.y;
    collider =
        std::allocate_shared<Collider>(PoolAllocator<Collider>(), left, top, bounds.width,
                                       bounds.height, SCALE, properties, ignoreProperties, state);
    // Weak, so the body does not keep its owner alive. In a constructor this is still empty, and
    // the link must be set again once a shared_ptr owns the entity.
    collider->userData = weak_from_this();
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
}

void ColliderEntity::remove() {
    if (collider && collider->world) collider->world->removeCollider(collider);
    Entity::remove();
}
