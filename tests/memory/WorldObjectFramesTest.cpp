// The world objects' per-frame work, drawing and the trigger's walk, takes nothing from the
// heap once warmed up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CountingHeap.h"
#include "core/CoreFixture.h"
#include "engine/ColliderEntitySensor.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

namespace {

class WorldObjectFrames : public CoreFixture {};

// After one warm-up frame, thirty more draw 120 objects and run the sensor between two reads of
// the allocation count, which must come out equal.
TEST_F(WorldObjectFrames, DrawingAndSensingAllocateNothing) {
    ASSERT_NE(Entity::renderer, nullptr);
    // The renderer is reached through a static pointer, so its picture and bitmap are kept here
    // and put back at the end; otherwise later tests would draw into this one's screen.
    auto savedData = Entity::renderer->bitmapData;
    auto savedBitmap = Entity::renderer->bitmap;
    auto screen = std::make_shared<BitmapData>(320, 240, true, 0);
    Entity::renderer->bitmapData = screen;
    Entity::renderer->bitmap = std::make_shared<Bitmap>(screen);

    auto pic = std::make_shared<BitmapData>(8, 8, true, 0xFF336699);
    std::vector<std::shared_ptr<ColliderEntity>> objects;
    game->entities.clear();
    for (int i = 0; i < 120; ++i) {
        auto gfx = std::make_shared<Bitmap>(pic);
        // Spreads the objects past the 320 pixel wide screen: object 1 lands at (37, 13), while
        // object 10 lands at (370, 130), beyond the right edge. Odd ones are mirrored, so both
        // orientations are drawn.
        gfx->x = (i * 37) % 400;
        gfx->y = (i * 13) % 220;
        gfx->scaleX = i % 2 ? -1 : 1;
        auto e = std::make_shared<ColliderEntity>(gfx, false);
        e->collider = std::make_shared<Collider>(gfx->x, gfx->y, 8, 8, 16);
        objects.push_back(e);
        game->entities.push_back(e);
    }
    game->player = std::make_shared<Player>();
    game->player->collider = std::make_shared<Collider>(20, 20, 6, 10, 16);
    int reported = 0;
    ColliderEntitySensor sensor(Rectangle(0, 0, 200, 100), [&](Entity&) { ++reported; });

    auto frame = [&](int f) {
        Entity::renderer->bitmap->x = f;
        for (auto& e : objects)
            e->render();
        sensor.main();
    };
    // Must run before the count is read, since storage made on first use would otherwise be
    // counted.
    frame(0);
    const size_t before = CountingHeap::allocationCount();
    for (int f = 1; f <= 30; ++f)
        frame(f);
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    // Guards against an idle pass: a sensor that met nothing would prove little about its walk.
    EXPECT_GT(reported, 0);

    Entity::renderer->bitmapData = savedData;
    Entity::renderer->bitmap = savedBitmap;
}

} // namespace
