#include "Game.h"

#include "ai/Brain.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"

namespace {

Pixel startOf(const Map& map) {
    return map.start.value_or(Pixel(0, 0));
}

} // namespace

// Entering a level. What stands so far: the level is regenerated from its seed, its tile
// layers are pre-rendered and streamed through the live window, and it gets a fresh
// collision world. Saving on the way in, light, minimap, placing the characters and the
// end-game triggers arrive with the subsystems they drive; until then they are left out
// rather than imitated.
void Game::setLevel(int level, int type) {
    // The test bed holds on to whoever is in it.
    if (map && map->level == -1) level = -1;

    if (level > deepestLevelReached && deepestLevelReached < MAX_LEVEL) deepestLevelReached = level;

    emptyLevelLists();
    Brain::voiceCount = Brain::VOICE_DELAY + static_cast<int>(random.range(30));

    map = std::make_shared<Map>(level, type);
    if (map->bitmap) Brain::initMapGraph(map->bitmap->bitmapData, map->stairsDown);
    if (renderer) renderer->enterLevel(*map);

    openTileLayers();
    preRenderLayers();
    setMapBounds();

    const auto& blocks = map->layers[Map::BLOCKS];
    world = std::make_shared<CollisionWorld>(map->width, map->height, Tile::SCALE);
    world->map = createPropertyMap(blocks);

    openLiveWindow();
    snapCameraToStart();

    trackEvent("set level", levelLabel());
}

void Game::emptyLevelLists() {
    entities.clear();
    items.clear();
    torches.clear();
    if (renderer) renderer->fx.clear();
    portals.clear();
    chaosWalls.clear();
    explosions.clear();
    portalHash.clear();
    Brain::initCharacterLists();
    if (player) Brain::playerCharacters.push_back(player);
    if (minion) Brain::playerCharacters.push_back(minion);
}

// One manager for the run, made on the first entry and handed every later level.
void Game::openTileLayers() {
    // The manager shares the level's own grids; parked objects go straight back into them.
    auto layers = std::shared_ptr<MapTileManager::StoredLayers>(map, &map->layers);
    if (!mapTileManager) {
        mapTileManager = std::make_shared<MapTileManager>(
            this, renderer ? renderer->canvas : nullptr, Tile::SCALE, map->width, map->height,
            WIDTH, HEIGHT, renderer.get());
        mapTileManager->setLayers(layers);
    } else {
        mapTileManager->newMap(map->width, map->height, layers);
    }
    if (renderer)
        renderer->liveWindowStep = [this] {
            if (mapTileManager) mapTileManager->main();
        };
}

// Only the entity layer streams from here on. The wall writings are drawn into the
// backdrop once they can draw themselves.
void Game::preRenderLayers() {
    auto& tiles = *mapTileManager;
    auto back = tiles.layerToBitmapData(MapTileManager::BACKGROUND_LAYER);
    auto blocks = std::make_shared<BitmapData>(back->clone());
    if (map->type == Map::AREA)
        tiles.setLayerUpdate(MapTileManager::BLOCK_LAYER, false);
    else
        tiles.layerToBitmapData(MapTileManager::BLOCK_LAYER, blocks);
    if (renderer) {
        renderer->backBitmapData = back;
        renderer->blockBitmapData = blocks;
    }
}

void Game::setMapBounds() {
    if (map->bitmap) *mapTileManager->mapRect = map->bitmap->adjustedMapRect;
    if (renderer && renderer->camera) renderer->camera->mapRect = mapTileManager->mapRect;
}

// Brings the start's surroundings to life, the entrance among them.
void Game::openLiveWindow() {
    const Pixel start = startOf(*map);
    mapTileManager->init(start.x, start.y);
}

// Until the rogue exists the camera looks at the start tile.
void Game::snapCameraToStart() {
    if (player || !renderer || !renderer->camera) return;
    const Pixel start = startOf(*map);
    renderer->camera->setTarget((start.x + 0.5) * Tile::SCALE, (start.y + 0.5) * Tile::SCALE);
    renderer->camera->skipPan();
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
