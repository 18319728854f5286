#pragma once
// A live window of its own over hand-made or generated layers, inside a root object that is
// in play (so the game's lists, brains and collision world exist).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Game.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Entity.h"
#include "engine/MapTileManager.h"
#include "engine/Portal.h"
#include "engine/Torch.h"
#include "runtime/Sprite.h"

class LiveWindowFixture : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 12345.0;
        store();
    }

    std::shared_ptr<Sprite> canvas = std::make_shared<Sprite>();
    std::shared_ptr<MapTileManager::StoredLayers> stored;
    std::shared_ptr<MapTileManager> tiles;

    // Empty layers of w x h cells and a fresh window over them; the game's lists are emptied
    // so that they hold only what this window brings to life.
    void makeLevel(int w, int h) {
        stored = std::make_shared<MapTileManager::StoredLayers>(
            3, MapTileManager::Grid(static_cast<size_t>(h),
                                    std::vector<MapCell>(static_cast<size_t>(w))));
        adopt(stored, w, h);
    }
    void adopt(std::shared_ptr<MapTileManager::StoredLayers> layers, int w, int h) {
        clearLists();
        tiles = std::make_shared<MapTileManager>(game.get(), canvas, 16, w, h, 320, 240);
        tiles->setLayers(std::move(layers));
        tiles->layerToBitmapData(MapTileManager::BACKGROUND_LAYER);
        tiles->layerToBitmapData(MapTileManager::BLOCK_LAYER);
    }
    void clearLists() {
        game->entities.clear();
        game->items.clear();
        game->torches.clear();
        game->portals.clear();
        game->chaosWalls.clear();
        Brain::monsterCharacters.clear();
    }
    MapCell& stored2(int x, int y) {
        return (
            *stored)[MapTileManager::ENTITY_LAYER][static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    // The view's top-left moved to level pixel (x, y), then one step of the window.
    void viewAt(double x, double y) {
        canvas->x = -x;
        canvas->y = -y;
        tiles->main();
    }
    std::vector<int> cols() const {
        const auto& c = tiles->mapColsIndexLayers[MapTileManager::ENTITY_LAYER];
        return {c.begin(), c.end()};
    }
    std::vector<int> rows() const {
        const auto& r = tiles->mapRowsIndexLayers[MapTileManager::ENTITY_LAYER];
        return {r.begin(), r.end()};
    }
    static std::vector<int> span(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }
    template <class T, class E> static bool holds(const std::vector<T>& list, const E& e) {
        return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.get() == e; });
    }
    static std::shared_ptr<Entity> fixedAt(int x, int y) {
        auto e = std::make_shared<Entity>(nullptr, false, false);
        e->mapX = x;
        e->mapY = y;
        return e;
    }
};
