// The chaos zone's backdrop and the earthquakes of a dungeon level.
#include "gfx/SceneManager.h"

#include <algorithm>

#include "Game.h"
#include "geom/Tile.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"

namespace {
// A slide moves one tile-wide strip.
constexpr int STRIP = Tile::SCALE;
} // namespace

BitmapData* SceneManager::backdrop() const {
    return renderer ? renderer->backgroundBitmapData.get() : nullptr;
}

void SceneManager::setUpChaos() {
    BitmapData* picture = backdrop();
    if (!picture) return;
    ChaosAutomata::readPixels(*picture);
    crawlers.reserve(CHAOS_CRAWLERS);
    for (int i = 0; i < CHAOS_CRAWLERS; ++i)
        crawlers.emplace_back(i < CHAOS_CRAWLERS / 2);
    count = CHAOS_SLIDE_DELAY + game->random.rangeInt(CHAOS_SLIDE_DELAY);
    const int w = picture->width(), h = picture->height();
    columnBuffer = std::make_shared<BitmapData>(std::min(STRIP, w), h, true, 0);
    rowBuffer = std::make_shared<BitmapData>(w, std::min(STRIP, h), true, 0);
}

void SceneManager::stepChaos() {
    BitmapData* picture = backdrop();
    if (!picture || crawlers.empty()) return;
    if (count > 0) {
        if (--count == 0) prepareSlide();
        crawl();
    } else if (slideDist > 0) {
        slide();
    } else {
        refreshCrawl();
    }
}

void SceneManager::crawl() {
    for (ChaosAutomata& c : crawlers)
        c.main();
    ChaosAutomata::writePixels(*backdrop());
}

// A strip chosen among the whole strips the backdrop holds (eight on the usual one).
void SceneManager::prepareSlide() {
    const BitmapData& picture = *backdrop();
    const int w = picture.width(), h = picture.height();
    slideDist = (game->random.rangeInt(4) + 3) * STRIP;
    if (game->random.coinFlip()) {
        const int x = game->random.rangeInt(std::max(1, w / STRIP)) * STRIP;
        slideRect = Rectangle(x, 0, columnBuffer->width(), h);
        slideX = 0;
        slideY = game->random.coinFlip() ? 1 : -1;
        slideBuffer = columnBuffer;
    } else {
        const int y = game->random.rangeInt(std::max(1, h / STRIP)) * STRIP;
        slideRect = Rectangle(0, y, w, rowBuffer->height());
        slideX = game->random.coinFlip() ? 1 : -1;
        slideY = 0;
        slideBuffer = rowBuffer;
    }
}

// Two block copies rotate the strip by one pixel: what leaves one end comes in at the other.
void SceneManager::slide() {
    BitmapData& picture = *backdrop();
    Renderer::point.x = Renderer::point.y = 0;
    slideBuffer->copyPixels(picture, slideRect, Renderer::point);
    const Rectangle whole = slideBuffer->rect();
    Renderer::point.x = slideRect.x + slideX * CHAOS_SLIDE_SPEED;
    Renderer::point.y = slideRect.y + slideY * CHAOS_SLIDE_SPEED;
    picture.copyPixels(*slideBuffer, whole, Renderer::point);
    Renderer::point.x -= slideX * slideRect.width;
    Renderer::point.y -= slideY * slideRect.height;
    picture.copyPixels(*slideBuffer, whole, Renderer::point);
    --slideDist;
}

// The slide moved the pixels under the crawlers: they read the backdrop again.
void SceneManager::refreshCrawl() {
    count = CHAOS_SLIDE_DELAY + game->random.rangeInt(CHAOS_SLIDE_DELAY);
    ChaosAutomata::readPixels(*backdrop());
}

void SceneManager::stepQuake() {
    if (quakeCount > 0) {
        if (--quakeCount == 0 && game->soundQueue)
            game->soundQueue->addRandom("quake", SoundGroups::STONE_DEATHS, STONE_VOLUME);
        return;
    }
    quakeHit();
    if (quakeHits > 0) {
        --quakeHits;
    } else {
        quakeHits = QUAKE_HITS + game->random.rangeInt(QUAKE_HITS);
        quakeCount = QUAKE_DELAY + game->random.rangeInt(QUAKE_DELAY);
    }
}

// Debris falls over the whole view even with the shake switched off.
void SceneManager::quakeHit() {
    const Rectangle view(-renderer->canvas->x, -renderer->canvas->y, Game::WIDTH, Game::HEIGHT);
    renderer->createDebrisRect(view, 0, QUAKE_DEBRIS, Renderer::STONE);
    renderer->shake(0, QUAKE_SHAKE + game->random.rangeInt(QUAKE_SHAKE_SPREAD));
    quakeCount = QUAKE_HIT_GAP + game->random.rangeInt(QUAKE_HIT_GAP);
}
