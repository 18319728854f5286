#include "engine/Entity.h"

#include <algorithm>

#include "Game.h"

Game* Entity::game = nullptr;
Renderer* Entity::renderer = nullptr;
int Entity::entityCount = 0;

Entity::Entity(std::shared_ptr<DisplayObject> gfx, bool free, bool addToEntities)
    : gfx(std::move(gfx)), addToEntities(addToEntities), free(free), entityNum(entityCount++) {}

void Entity::addToGame() {
    if (addToEntities && game) game->entities.push_back(shared_from_this());
}

// Parking into the tile layers belongs to the tile manager; until it stands, a removed
// object just stops being live.
void Entity::remove() {
    if (!active) return;
    active = false;
}
