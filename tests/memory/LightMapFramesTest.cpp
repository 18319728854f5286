// The light map's update allocates nothing: fade, snap and casting, highlights and minimap.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ScratchDataDir.h"
#include "gfx/LitLevel.h"
#include "ui/MiniMap.h"

TEST(LightMapFrames, UpdatesAllocateNothing) {
    ScratchDataDir scratch("memory");
    lit::Scene scene;
    Game& game = *scene.busy.game;
    game.miniMap = std::make_shared<MiniMap>(*scene.blockMap, &game, scene.busy.renderer);
    scene.step();
    ASSERT_TRUE(scene.lights->seen(scene.rogue->mapX + 1, scene.rogue->mapY) ||
                scene.lights->seen(scene.rogue->mapX, scene.rogue->mapY));
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 40; ++i) {
        scene.rogue->mapX += i % 2 ? 1 : -1; // her light moves and is cast anew
        scene.step();
    }
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
}
