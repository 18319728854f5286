/*
 * Tests a fixed rectangle against the player's body and those of the listed entities, and hands
 * the overlapping ones to a callback.
 */
#include "engine/ColliderEntitySensor.h"

#include "Game.h"
#include "engine/Player.h"
#include "phys/Collider.h"
#include "runtime/DisplayObject.h"

ColliderEntitySensor::ColliderEntitySensor(const Rectangle& rect,
                                           std::function<void(Entity&)> callback)
    : Entity(std::make_shared<DisplayObject>(), false, true), rect(rect),
      callback(std::move(callback)) {
    gfx->visible = false;
    callMain = true;
}

bool ColliderEntitySensor::overlaps(const Collider* collider) const {
    // An entity whose body has not been made never overlaps.
    return collider && rect.intersects(*collider);
}

void ColliderEntitySensor::main() {
    if (!callback || !game) return;
    if (game->player && overlaps(game->player->collider.get())) callback(*game->player);
    // By index: the callback may add to the list while we walk it.
    for (size_t i = 0; i < game->entities.size(); ++i) {
        // Holding a shared_ptr keeps the member alive through its callback, even if that drops it
        // from the list.
        std::shared_ptr<Entity> member = game->entities[i];
        auto* body = dynamic_cast<ColliderEntity*>(member.get());
        if (body && overlaps(body->collider.get())) callback(*body);
    }
}
