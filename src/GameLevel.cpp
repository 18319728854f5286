#include "Game.h"

#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Explosion.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "ui/Console.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOption.h"

namespace {

Pixel startOf(const Map& map) {
    return map.start.value_or(Pixel(0, 0));
}

} // namespace

// Entering a level. What stands so far: the level is regenerated from its seed, its tile
// layers are pre-rendered and streamed through the live window, it gets a fresh collision
// world and its darkness, and the rogue and her minion walk in through the entrance. Saving
// on the way in, restoring them from the stored run, the minimap, the demon boss and the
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
    Explosion::initMap(map->width, map->height);
    lightLevel();

    openLiveWindow();
    snapCameraToStart();
    showDarkness();

    const Pixel start = startOf(*map);
    if (!player)
        createRogueAndMinion(start);
    else
        placeRogue(start);
    placeMinion(start);
    walkRogueIn();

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

// One light map for the run, made on the first entry and pointed at every later level's live
// property map; the rogue carries her light over.
void Game::lightLevel() {
    auto blockMap = std::shared_ptr<const LightMap::PropertyMap>(world, &world->map);
    if (!lightMap) {
        lightMap = std::make_shared<LightMap>(blockMap);
        return;
    }
    lightMap->newMap(blockMap);
    if (player) lightMap->setLight(player, player->light);
}

// The areas and the test bed are lit throughout; leaving an area brings the darkness back.
void Game::showDarkness() {
    if (!renderer || !renderer->lightBitmap) return;
    if (map->type == Map::AREA || map->level == -1)
        renderer->lightBitmap->visible = false;
    else if (Player::previousMapType == Map::AREA)
        renderer->lightBitmap->visible = true;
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

// The first entry after start-up or a reset: both stand on the start tile's bottom centre.
void Game::createRogueAndMinion(const Pixel& start) {
    const double x = (start.x + 0.5) * Tile::SCALE, y = (start.y + 1) * Tile::SCALE;
    player = std::make_shared<Player>(library ? library->newClip("RogueMC") : nullptr, x, y);
    Brain::playerCharacters.push_back(player);
    if (lightMap) lightMap->setLight(player, Player::DEFAULT_LIGHT_RADIUS);
    if (console) console->print("welcome " + player->nameToString());
    const bool minionLost =
        !UserData::gameState["minion"].isUndefined() && !UserData::gameState["minion"].toBool();
    if (!minionLost && !GameStore::profileBool("minionConsumed", false))
        minion = Minion::make(library ? library->newClip("SkeletonMC") : nullptr, x, y,
                              Character::SKELETON);
    player->snapCamera();
}

// Later entries: her body on the start tile's bottom centre.
void Game::placeRogue(const Pixel& start) {
    if (!player->collider) return;
    Collider& c = *player->collider;
    c.x = (start.x + 0.5) * Tile::SCALE - c.width * 0.5;
    c.y = (start.y + 1) * Tile::SCALE - c.height;
    player->mapX = static_cast<int>((c.x + c.width * 0.5) * Tile::INV_SCALE);
    player->mapY = static_cast<int>((c.y + c.height * 0.5) * Tile::INV_SCALE);
    player->snapCamera();
}

void Game::placeMinion(const Pixel& start) {
    if (!minion) {
        if (minionHealthBar) minionHealthBar->visible = false;
        if (gameMenu && gameMenu->summonOption) gameMenu->summonOption->active = false;
        if (gameMenu) gameMenu->update();
        return;
    }
    if (minion->collider) {
        Collider& c = *minion->collider;
        c.x = (start.x + 0.5) * Tile::SCALE - c.width * 0.5;
        c.y = (start.y + 1) * Tile::SCALE - c.height;
    }
    entities.push_back(minion);
    if (lightMap && minion->light) lightMap->setLight(minion, minion->light, 150);
    minion->prepareToEnter(entrance);
    if (minion->brain) minion->brain->clear();
    minion->addMinimapFeature();
}

// Through the entrance, facing the way she was going; a level without one takes her in at
// its start.
void Game::walkRogueIn() {
    if (!player || !player->active) return;
    if (entrance) {
        player->enterLevel(entrance,
                           Player::previousLevel < map->level ? Character::RIGHT : Character::LEFT);
    } else if (player->collider && world) {
        world->restoreCollider(player->collider);
    }
}
