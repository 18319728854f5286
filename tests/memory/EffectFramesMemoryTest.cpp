// Once warm, effects in flight and on their rectangles step and draw without the heap, and a
// finished particle is put back into play by its recycle form without it either.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "gfx/EffectsFixture.h"

namespace {

class EffectFramesMemory : public EffectsFixture {};

TEST_F(EffectFramesMemory, SteppingAndRecyclingEffectsAllocatesNothing) {
    auto body = std::make_shared<Rectangle>(60, 0, 40, 2000);
    renderer->createDrips(body, 40, Renderer::BLOOD);
    renderer->createDebrisRectDir(Rectangle(20, 10, 200, 10), 1, -2, 40, Renderer::BONE);
    renderer->createSparkRect(Rectangle(20, 10, 200, 100), 20, 0, -1);
    for (int i = 0; i < 20; ++i)
        renderer->addFX(30.0 * i, 40, renderer->sparkBlit, std::nullopt, 0, false, true);
    auto spent = renderer->addDebris(50, 50, renderer->sparkBlit, 0, 0, nullptr, false);
    renderer->main();
    ASSERT_GT(renderer->fx.size(), 100u);

    const size_t before = CountingHeap::allocationCount();
    for (int frame = 0; frame < 10; ++frame) {
        renderer->main();
        spent->kill();
        spent->recycleDebris(50, 50, renderer->sparkBlit, renderer->bitmapData, renderer->bitmap);
        spent->addVelocity(1, -1);
    }
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_TRUE(renderer->fxSpawn.empty()); // nothing struck, so no prints were made
}

} // namespace
