// A busy frame of play allocates nothing: the renderer's frame and the compose of the stage,
// over frames that scroll a pixel at a time.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ScratchDataDir.h"
#include "gfx/BusyLevel.h"

TEST(RendererFrameAllocation, ScrollingFramesAllocateNothing) {
    ScratchDataDir scratch("memory");
    busy::Scene scene;
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 40; ++i)
        scene.frame();
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
}
