#pragma once
// Reading and arranging a level in play from a test: the collision grid as the physics sees
// it, the objects of the entity layer live or parked, and the rogue put down on a tile.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "Game.h"
#include "engine/Entity.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "level/MapCell.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace played {

// The grid's cell; solid off the map, as a wall is.
inline int32_t cellAt(const Game& game, int col, int row) {
    const auto& map = game.world->map;
    if (row < 0 || col < 0 || row >= int(map.size()) || col >= int(map[0].size()))
        return Collider::SOLID;
    return map[size_t(row)][size_t(col)];
}

// Every object of a class in the level's entity layer, live or parked, in reading order.
template <typename T> std::vector<std::shared_ptr<T>> entitiesOf(const Game& game) {
    std::vector<std::shared_ptr<T>> out;
    for (int y = 0; y < game.map->height; ++y)
        for (int x = 0; x < game.map->width; ++x) {
            const MapCell& c = game.mapTileManager->getTile(x, y, MapTileManager::ENTITY_LAYER);
            for (const MapCell::Thing& t : c.things())
                if (auto e = std::get_if<std::shared_ptr<Entity>>(&t))
                    if (auto o = std::dynamic_pointer_cast<T>(*e)) out.push_back(o);
        }
    return out;
}

// The rogue lifted off whatever she stood on and set down with her feet on the tile's floor.
inline void setRogueOn(Game& game, int col, int row) {
    Collider& b = *game.player->collider;
    b.divorce();
    b.x = (col + 0.5) * 16 - b.width / 2;
    b.y = (row + 1) * 16 - b.height;
    b.vx = b.vy = 0;
}

} // namespace played
