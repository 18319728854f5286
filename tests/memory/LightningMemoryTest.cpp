// A strike takes nothing from the heap once the drawing target has grown to hold its lines.
#include <gtest/gtest.h>

#include "CountingHeap.h"
#include "core/CoreFixture.h"
#include "gfx/Lightning.h"
#include "phys/Collider.h"
#include "runtime/Graphics.h"

namespace {

class LightningMemory : public CoreFixture {};

TEST_F(LightningMemory, StrikesAllocateNothingOnceWarmed) {
    Lightning::Map map(30, std::vector<int32_t>(40, 0));
    for (int x = 10; x < 14; ++x)
        map[12][x] |= Collider::WALL;
    Lightning lightning;
    Graphics gfx;
    const auto order = lightning.pos;
    auto frame = [&] {
        lightning.pos = order;
        gfx.clear();
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            game->random.r = seed;
            lightning.strike(gfx, map, 20, 20, 600, 400);
            lightning.strike(gfx, map, 600, 30, 10, 450);
        }
    };
    frame(); // the target's storage grows
    CountingHeap::Watch watch;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(watch.allocations(), 0u);
}

} // namespace
