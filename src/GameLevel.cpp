#include "Game.h"

#include <algorithm>

#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Explosion.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/Writing.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/FX.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOption.h"

// Entering a level, and the save point of the run: the level left goes back into stored
// records and the profile and the run are stored before the new level is built, so a run
// stored here resumes on the level being entered.
void Game::setLevel(int level, int type) {
    prepareMenusForEntry(type);
    if (map && map->level == -1) level = lockTestBed();
    if (map) saveLevelLeft(level, type);

    if (level > deepestLevelReached && deepestLevelReached < MAX_LEVEL) deepestLevelReached = level;

    dismissEffectsLeftBehind();
    emptyLevelLists();
    letGoOfLevelLeft();
    Brain::voiceCount = Brain::VOICE_DELAY + static_cast<int>(random.range(30));

    buildLevel(level, type);
    placeCast(levelStart());
    if (library) library->releaseFreeCharacterClips();
    changeAreaForms();
    if (renderer) renderer->sceneManager = SceneManager::getSceneManager(level, type);
    if (enemyHealthBar && enemyHealthBar->active) enemyHealthBar->deactivate();
    walkIn();
    armEndGame();
    changeMusic();

    trackEvent("set level", levelLabel());
}

// A new level from its seed and stored records, with its path graphs, layers, physics,
// light and minimap; the live window opens around its start.
void Game::buildLevel(int level, int type) {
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
    chooseEntrance();
    pointMiniMap();
    snapCameraToStart();
}

// The rogue made or moved, the key she holds shown, then her minion and the boss.
void Game::placeCast(const Pixel& start) {
    if (!player) {
        createRogueAndMinion(start);
    } else {
        // Her touch of a portal of the level left ends with it.
        player->portalContact.reset();
        placeOnStart(*player, start);
        player->snapCamera();
    }
    if (player && keyItemStatus) keyItemStatus->visible = player->keyItem;
    placeMinion(start);
    placeBoss(start);
}

// The characters left behind lose their effects; the rogue and the minion keep theirs.
void Game::dismissEffectsLeftBehind() {
    const std::vector<std::shared_ptr<Entity>> left = entities;
    for (const auto& e : left) {
        auto* c = dynamic_cast<Character*>(e.get());
        if (c && e != minion && !c->effects.empty()) c->removeEffects();
    }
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
    entrance.reset();
    departedBalrog.reset();
    Brain::initCharacterLists();
    // The traps she stood beside stay with the level she left.
    if (player) player->disarmableTraps.clear();
    if (player) Brain::playerCharacters.push_back(player);
    if (minion) Brain::playerCharacters.push_back(minion);
}

// The level left's things go before the new level is made: its characters' clips are then
// free for the new level's. The map itself stays until the new one replaces it.
void Game::letGoOfLevelLeft() {
    if (mapTileManager) mapTileManager->letGoOfLevel();
    if (map) std::vector<Map::TileGrid>().swap(map->layers);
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

namespace {
// Band steps: rows [top, bottom) cleared, or copied from the backdrop.
void clearRows(BitmapData& b, int top, int bottom) {
    const size_t row = size_t(b.width());
    std::fill(b.data() + top * row, b.data() + bottom * row, 0u);
}

void copyRows(const BitmapData& from, BitmapData& to, int top, int bottom) {
    const size_t row = size_t(to.width());
    std::copy(from.data() + top * row, from.data() + bottom * row, to.data() + top * row);
}

// The level left's full-level picture when nothing but the renderer holds it: its pages are
// mapped already, where a fresh one faults every page in.
std::shared_ptr<BitmapData> reusedPicture(std::shared_ptr<BitmapData>& held) {
    std::shared_ptr<BitmapData> picture = std::move(held);
    if (!picture || picture.use_count() != 1 || !picture->transparent()) return nullptr;
    return picture;
}
} // namespace

// Only the entity layer streams from here on. The story levels' writings go into the
// backdrop before the block picture is copied from it, so both show them.
void Game::preRenderLayers() {
    auto& tiles = *mapTileManager;
    std::shared_ptr<BitmapData> back, blocks;
    if (renderer) {
        back = reusedPicture(renderer->backBitmapData);
        blocks = reusedPicture(renderer->blockBitmapData);
    }
    const int w = map->width * Tile::SCALE, h = map->height * Tile::SCALE;
    // Each band of rows is cleared, or given the backdrop, just before its tiles are drawn.
    if (back) back->reshape(w, h);
    const bool writings =
        map->type == Map::MAIN_DUNGEON && map->level <= int(Writing::story.size());
    if (map->type != Map::AREA && !writings) {
        // Both at once: each band of the backdrop is copied while still in the cache.
        if (blocks) blocks->reshape(w, h);
        MapTileManager::BandedLayer layers[] = {{MapTileManager::BACKGROUND_LAYER, back, clearRows},
                                                {MapTileManager::BLOCK_LAYER, blocks, {}}};
        const auto& backdrop = layers[0].bitmap;
        layers[1].prepareBand = [&backdrop](BitmapData& b, int top, int bottom) {
            copyRows(*backdrop, b, top, bottom);
        };
        tiles.layersToBitmapData(layers);
        back = layers[0].bitmap;
        blocks = layers[1].bitmap;
    } else {
        back = tiles.layerToBitmapData(MapTileManager::BACKGROUND_LAYER, back, clearRows);
        if (renderer) renderer->backBitmapData = back;
        if (writings) Writing::renderWritings();
        if (map->type == Map::AREA) {
            if (blocks)
                *blocks = *back;
            else
                blocks = std::make_shared<BitmapData>(back->clone());
            tiles.setLayerUpdate(MapTileManager::BLOCK_LAYER, false);
        } else {
            if (blocks) blocks->reshape(w, h);
            const BitmapData& backdrop = *back;
            blocks = tiles.layerToBitmapData(MapTileManager::BLOCK_LAYER, blocks,
                                             [&backdrop](BitmapData& b, int top, int bottom) {
                                                 copyRows(backdrop, b, top, bottom);
                                             });
        }
    }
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

// Brings the start's surroundings to life, the entrance among them.
void Game::openLiveWindow() {
    const Pixel start = levelStart();
    mapTileManager->init(start.x, start.y);
}

// The live window names the portal she came back through; when none leads back the way she
// came she enters by the portal on the start tile, never one of an earlier level.
void Game::chooseEntrance() {
    if (entrance) return;
    const Pixel start = levelStart();
    for (const auto& p : portals)
        if (p && p->mapX == start.x && p->mapY == start.y) {
            entrance = p;
            return;
        }
}

// One minimap for the app, made on the first entry and pointed at every later level.
void Game::pointMiniMap() {
    if (!miniMap) {
        miniMap = std::make_shared<MiniMap>(world->map, this, renderer.get());
        miniMap->x = miniMap->y = 5;
        if (miniMapHolder) miniMapHolder->addChild(miniMap);
    } else {
        miniMap->newMap(world->map);
    }
    if (map->type != Map::AREA && map->cleared) miniMap->reveal();
}

Pixel Game::levelStart() const {
    return map->start.value_or(Pixel(0, 0));
}

// On a level entered before the rogue is made, the camera starts on the start tile.
void Game::snapCameraToStart() {
    if (player || !renderer || !renderer->camera) return;
    const Pixel start = levelStart();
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
