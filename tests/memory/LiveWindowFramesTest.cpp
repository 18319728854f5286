// The live window's step takes nothing from the heap on frames that cross no tile boundary,
// counted by this program's own operator new (CountingHeap.cpp).
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Entity.h"
#include "engine/MapTileManager.h"
#include "runtime/Sprite.h"

namespace {

TEST(LiveWindowFrames, StepsWithinOneTileAllocateNothing) {
    const int w = 120, h = 80;
    auto layers = std::make_shared<MapTileManager::StoredLayers>(
        3, MapTileManager::Grid(h, std::vector<MapCell>(w)));
    // Fixed objects every few cells, so that crossing a boundary parks and wakes them.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 4) {
            auto e = std::make_shared<Entity>(nullptr, false, false);
            e->mapX = x;
            e->mapY = y;
            (*layers)[MapTileManager::ENTITY_LAYER][y][x] = MapCell(e);
        }
    auto canvas = std::make_shared<Sprite>();
    MapTileManager tiles(nullptr, canvas, 16, w, h, 320, 240);
    tiles.setLayers(layers);
    tiles.layerToBitmapData(MapTileManager::BACKGROUND_LAYER);
    tiles.layerToBitmapData(MapTileManager::BLOCK_LAYER);
    tiles.init(60, 40);

    // A pixel a frame, a tile at a time: the crossing frame may allocate, the 15 within the
    // tile must not.
    for (int tile = 0; tile < 20; ++tile) {
        canvas->x -= 1;
        canvas->y -= tile % 2;
        tiles.main();
        const size_t before = CountingHeap::allocationCount();
        for (int px = 0; px < 14; ++px) {
            canvas->x -= 1;
            tiles.main();
        }
        EXPECT_EQ(CountingHeap::allocationCount() - before, 0u) << "tile " << tile;
        canvas->x -= 1;
        tiles.main();
    }
    EXPECT_GT(tiles.scrollTopleftX, 0);
    Entity::storedLayers.reset();
}

} // namespace
