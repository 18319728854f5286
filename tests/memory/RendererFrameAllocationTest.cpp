// A busy frame of play allocates nothing: the renderer's frame and the compose of the stage,
// over frames that scroll a pixel at a time without crossing a tile boundary (crossing one
// wakes and parks objects, which may take from the heap).
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ScratchDataDir.h"
#include "gfx/BusyLevel.h"

TEST(RendererFrameAllocation, ScrollingFramesAllocateNothing) {
    ScratchDataDir scratch("memory");
    busy::Scene scene;
    scene.swingInsideOneTile();
    for (int i = 0; i < 40; ++i)
        scene.frame(); // settle into the stretch
    const int tileX = int(std::floor(scene.renderer->canvas->x / 16));
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 40; ++i)
        scene.frame();
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_EQ(int(std::floor(scene.renderer->canvas->x / 16)), tileX);
}
