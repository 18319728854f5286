// Recording rides on every drawn frame, so it must take nothing from the heap: the ring of
// frames is made when recording starts, and a full ring reuses its oldest frame.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ScratchDataDir.h"
#include "gfx/BusyLevel.h"
#include "gfx/GifBuffer.h"

TEST(GifRecordingMemory, RecordingFramesAllocatesNothingEvenOnceTheRingIsFull) {
    ScratchDataDir scratch("memory");
    busy::Scene scene;
    GifBuffer& recorder = *scene.renderer->gifBuffer;
    recorder.activate();
    scene.swingInsideOneTile();
    for (int i = 0; i < 40; ++i)
        scene.frame(); // settle, as the frame's own allocation test does
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 2 * GifBuffer::DURATION; ++i)
        scene.frame();
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_EQ(recorder.frameCount(), size_t(GifBuffer::DURATION));
}
