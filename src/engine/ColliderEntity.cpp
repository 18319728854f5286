#include "engine/ColliderEntity.h"

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

void ColliderEntity::remove() {
    if (collider && collider->world) collider->world->removeCollider(collider);
    Entity::remove();
}
