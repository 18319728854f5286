#pragma once
// A gate in its cell of the tile layers and live, as the level's window makes one.
#include <memory>

#include "Game.h"
#include "engine/Gate.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"

inline std::shared_ptr<Gate> liveGate(Game& game, int x, int y, int kind) {
    auto g = std::make_shared<Gate>(x * Tile::SCALE, y * Tile::SCALE, kind);
    g->mapX = x;
    g->mapY = y;
    g->mapZ = MapTileManager::ENTITY_LAYER;
    g->active = false;
    game.mapTileManager->addTile(g, x, y, MapTileManager::ENTITY_LAYER);
    game.mapTileManager->converter.convertIndicesToObjects(x, y, g);
    return g;
}
