/*
 * Gives a level its moving scenery and advances it in two passes a frame, one behind the tiles and
 * one in front of the objects. getSceneManager decides whether a level needs a manager; the
 * constructor then prepares what the kind of level and the ending flag call for, and the passes
 * run those parts. The static game and renderer pointers, and the renderer's nova blit for the
 * underworld, have to be in place before a manager is constructed.
 */
#include "gfx/SceneManager.h"

#include "Game.h"
#include "GameStore.h"
#include "Library.h"
#include "geom/Tile.h"
#include "gfx/BlitClip.h"
#include "gfx/CollapseEnding.h"
#include "gfx/FX.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"

Game* SceneManager::game = nullptr;
Renderer* SceneManager::renderer = nullptr;

namespace {

// The level a dungeon manager is made for: on the test bed, the level picked in the editor.
int sceneLevel(int level) {
    // The selection counts from 0 and levels from 1, so selection 0 gives level 1.
    return level == -1 ? Map::testBedSelection + 1 : level;
}

int zoneOf(int level, int type) {
    if (type == Map::AREA) return Map::DUNGEONS;
    return Map::currentPlan().getLevelZone(level);
}

} // namespace

bool SceneManager::endingFlag() {
    return GameStore::runHusband() || (game && game->carriesAmulet());
}

std::shared_ptr<SceneManager> SceneManager::getSceneManager(int level, int type) {
    if (type == Map::AREA) return std::make_shared<SceneManager>(level, type);
    if (type != Map::MAIN_DUNGEON && type != Map::ITEM_DUNGEON) return nullptr;
    const int made = type == Map::MAIN_DUNGEON ? sceneLevel(level) : level;
    if (zoneOf(made, type) == Map::CHAOS || endingFlag())
        return std::make_shared<SceneManager>(made, type);
    return nullptr;
}

SceneManager::SceneManager(int level, int type)
    : mapLevel(level), mapType(type), mapZone(zoneOf(level, type)) {
    if (underworld())
        setUpUnderworld();
    else if (chaos())
        setUpChaos();
    // Read once here, so an amulet picked up later starts no quakes until another manager is made.
    if (!endingFlag()) return;
    if (type != Map::AREA) {
        quakes = true;
        quakeHits = QUAKE_HITS + game->random.rangeInt(QUAKE_HITS);
        quakeCount = QUAKE_DELAY + game->random.rangeInt(QUAKE_DELAY);
    } else if (level == Map::OVERWORLD) {
        setUpEnding();
    }
}

// Defined here, where CollapseEnding is a complete type, because unique_ptr cannot delete a type
// the header only declares.
SceneManager::~SceneManager() = default;

bool SceneManager::underworld() const {
    return mapType == Map::AREA && mapLevel == Map::UNDERWORLD;
}

bool SceneManager::chaos() const {
    return mapType != Map::AREA && mapZone == Map::CHAOS;
}

void SceneManager::setUpUnderworld() {
    stars.reserve(UNDERWORLD_NOVAS);
    for (int i = 0; i < UNDERWORLD_NOVAS; ++i) {
        auto star =
            std::make_shared<FX>(0, 0, renderer->novaBlit, renderer->bitmapData, renderer->bitmap);
        placeStar(*star);
        // Set after placeStar, which restarts the star at its first frame; random frames keep the
        // stars from twinkling in step.
        star->frame = game->random.rangeInt(renderer->novaBlit->totalFrames);
        stars.push_back(star);
    }
    if (game->library)
        if (auto wave = game->library->newBitmap("WaveB")) waveBitmap = wave->bitmapData;
}

// A star somewhere in the top of the sky, from its first frame.
void SceneManager::placeStar(FX& star) const {
    const int mapWidth = game->map ? game->map->width : 0;
    const double x = game->random.range(mapWidth * Tile::SCALE);
    const double y = game->random.range(UNDERWORLD_NOVA_HEIGHT * Tile::SCALE);
    star.recycle(x, y, renderer->novaBlit, renderer->bitmapData, renderer->bitmap);
}

void SceneManager::setUpEnding() {
    const int mapHeight = game->map ? game->map->height : 0;
    endingData = std::make_unique<CollapseEnding>(mapHeight);
    quakeCount = 1;
}

// --- the frame ---

void SceneManager::renderBackground() {
    if (underworld()) stepStars();
    if (chaos()) stepChaos();
    if (quakes) stepQuake();
}

void SceneManager::renderForeground() {
    if (underworld()) drawWaves();
    if (endingData) endingData->main(quakeCount);
}

// A star that has gone out is replaced and waits for the next frame to show.
void SceneManager::stepStars() {
    for (size_t i = stars.size(); i-- > 0;) {
        FX& star = *stars[i];
        if (!star.active) {
            placeStar(star);
            continue;
        }
        star.main();
        if (!star.active && game->soundQueue) game->soundQueue->addRandom("star", STAR_SOUNDS, 1);
    }
}

// Tiled at view positions, so the row only drifts; the lower edge stays at a level height.
void SceneManager::drawWaves() {
    // A width of 0 would leave the tiling loop below without a step, and it would never end.
    if (!waveBitmap || waveBitmap->width() <= 0) return;
    const double w = waveBitmap->width();
    // The reset does not show: at vx = w the row starts at 0, at vx = 0 it starts at -w, and both
    // put pictures at the same places.
    if (vx < w)
        vx += WAVE_SPEED;
    else
        vx = 0;
    const double viewTop = -renderer->canvas->y;
    const double mapWidth = game->map ? double(game->map->width * Tile::SCALE) : 0;
    // For an edge at level height 192, a picture 32 high and a view top of 100, y is 192 - 32 -
    // 100 = 60, so the edge shows at 92.
    Renderer::point.y = UNDERWORLD_WAVE_HEIGHT * Tile::SCALE - waveBitmap->height() - viewTop;
    for (double x = vx - w; x < mapWidth; x += w) {
        Renderer::point.x = x;
        renderer->bitmapData->copyPixels(*waveBitmap, waveBitmap->rect(), Renderer::point, true);
    }
}
