#pragma once
// The root object in play with its light map, pointed at a small level drawn as text ('#' a
// wall, anything else open) whose light window the test places by hand.
#include "core/CoreFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "ui/MiniMap.h"

class LightMapFixture : public CoreFixture {
  protected:
    LightMap* lights = nullptr;
    Renderer* renderer = nullptr;
    std::shared_ptr<LightMap::PropertyMap> blockMap;
    // The owners of the lights a test makes; the light list only remembers them.
    std::vector<std::shared_ptr<Entity>> owners;

    void configure() override { Game::ONLINE = false; }

    void SetUp() override {
        CoreFixture::SetUp();
        renderer = Game::renderer.get();
        ASSERT_TRUE(renderer && renderer->bitmap);
        ASSERT_TRUE(game->lightMap);
        lights = game->lightMap.get();
    }

    void useMap(const std::vector<std::string>& rows) {
        blockMap = std::make_shared<LightMap::PropertyMap>();
        for (const std::string& row : rows) {
            std::vector<int32_t> cells;
            for (char c : row)
                cells.push_back(c == '#' ? Collider::WALL | Collider::SOLID : 0);
            blockMap->push_back(cells);
        }
        lights->newMap(blockMap);
        placeWindow(0, 0);
        placeScreen(0, 0);
    }
    void openField(int w, int h) {
        useMap(std::vector<std::string>(size_t(h), std::string(size_t(w), '.')));
    }

    // The live window's corner, in tiles.
    void placeWindow(int tx, int ty) {
        game->mapTileManager->scrollTopleftX = tx * 16;
        game->mapTileManager->scrollTopleftY = ty * 16;
    }
    // The screen bitmap's place in the canvas, as the renderer sets it each frame.
    void placeScreen(double x, double y) {
        renderer->bitmap->x = x;
        renderer->bitmap->y = y;
    }

    std::shared_ptr<Entity> lightAt(int x, int y, int radius, int strength = 255) {
        return own(std::make_shared<Entity>(), x, y, radius, strength);
    }
    std::shared_ptr<Player> rogueAt(int x, int y, int radius = 5) {
        auto p = std::make_shared<Player>();
        own(p, x, y, radius, 255);
        return p;
    }
    std::shared_ptr<Entity> own(std::shared_ptr<Entity> e, int x, int y, int radius, int strength) {
        e->mapX = x;
        e->mapY = y;
        lights->setLight(e, radius, strength);
        owners.push_back(e);
        return e;
    }

    // One update over a freshly cleared screen bitmap.
    void update(int times = 1) {
        for (int i = 0; i < times; ++i) {
            renderer->bitmapData->fillRect(renderer->bitmapData->rect(), 0);
            lights->main();
        }
    }

    int alpha(int x, int y) const { return int(lights->darkImage->getPixel32(x, y) >> 24); }
    void setAlpha(int x, int y, int a) { lights->darkImage->setPixel32(x, y, uint32_t(a) << 24); }
    uint32_t screen(int x, int y) const { return renderer->bitmapData->getPixel32(x, y); }

    // Tiles other than (x, y) left lighter than unseen, and how many of them a given alpha.
    int litAround(int x, int y) const {
        int n = 0;
        for (int r = 0; r < lights->height; ++r)
            for (int c = 0; c < lights->width; ++c)
                if ((c != x || r != y) && lights->seen(c, r)) ++n;
        return n;
    }
    int tilesOfAlpha(int a) const {
        int n = 0;
        for (int r = 0; r < lights->height; ++r)
            for (int c = 0; c < lights->width; ++c)
                if (alpha(c, r) == a) ++n;
        return n;
    }

    std::shared_ptr<MiniMap> makeMiniMap() {
        game->miniMap = std::make_shared<MiniMap>(*blockMap, game.get(), renderer);
        return game->miniMap;
    }
};
