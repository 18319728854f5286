/*
 * Puts a torch on its tile in the entity layer, hands its light to the light map and drops it from
 * the game's torch list on removal.
 */
#include "engine/Torch.h"

#include <algorithm>

#include "Game.h"
#include "engine/MapTileManager.h"
#include "gfx/LightMap.h"

Torch::Torch(std::shared_ptr<DisplayObject> gfx, int x, int y)
    : Entity(std::move(gfx), false, false) {
    mapX = x;
    mapY = y;
    mapZ = MapTileManager::ENTITY_LAYER;
}

// A reach drawn anew each time, so it may change between visits.
void Torch::mapInit() {
    if (!game || !game->lightMap) return;
    game->lightMap->setLight(shared_from_this(), RADIUS + game->random.rangeInt(2), BRIGHTNESS);
}

void Torch::remove() {
    Entity::remove();
    if (!game) return;
    auto& torches = game->torches;
    // Found by address; a torch not in the list leaves it unchanged.
    auto at = std::find_if(torches.begin(), torches.end(),
                           [this](const std::shared_ptr<Torch>& t) { return t.get() == this; });
    if (at != torches.end()) torches.erase(at);
}
