#include "Game.h"

#include "ai/Brain.h"
#include "engine/MapTileConverter.h"
#include "geom/Tile.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

// Entering a level. What stands so far: the level is regenerated from its seed and gets
// a fresh collision world. Saving on the way in, the tile manager and live window, light,
// minimap, placing the characters and the end-game triggers arrive with the subsystems
// they drive; until then they are left out rather than imitated.
void Game::setLevel(int level, int type) {
    // The test bed holds on to whoever is in it.
    if (map && map->level == -1) level = -1;

    if (level > deepestLevelReached && deepestLevelReached < MAX_LEVEL) deepestLevelReached = level;

    entities.clear();
    items.clear();
    torches.clear();
    portals.clear();
    chaosWalls.clear();
    explosions.clear();
    portalHash.clear();
    Brain::initCharacterLists();
    Brain::voiceCount = Brain::VOICE_DELAY + static_cast<int>(random.range(30));

    map = std::make_shared<Map>(level, type);

    const auto& blocks = map->layers[Map::BLOCKS];
    world = std::make_shared<CollisionWorld>(map->width, map->height, Tile::SCALE);
    world->map = createPropertyMap(blocks);

    trackEvent("set level", levelLabel());
}

std::vector<std::vector<int32_t>>
Game::createPropertyMap(const std::vector<std::vector<MapCell>>& blockLayer) {
    const size_t rows = blockLayer.size();
    std::vector<std::vector<int32_t>> result(rows);
    for (size_t r = 0; r < rows; ++r) {
        const size_t cols = blockLayer[r].size();
        result[r].resize(cols);
        for (size_t c = 0; c < cols; ++c) {
            int32_t bits = MapTileConverter::getMapProperties(blockLayer[r][c].id());
            if (r == 0 || c == 0 || r + 1 == rows || c + 1 == cols) bits |= Collider::MAP_EDGE;
            result[r][c] = bits;
        }
    }
    return result;
}
