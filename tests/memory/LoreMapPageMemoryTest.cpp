// The map page is drawn again on every idle frame while shown, minimap and all: while its
// text stands those frames take nothing from the heap.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ui/MapPageScene.h"
#include "ui/TextBox.h"

namespace {

TEST(LoreMapPageMemory, ShownFramesAllocateNothing) {
    MapPageScene scene;
    ASSERT_TRUE(scene.game->gameMenu->infoTextBox->visible);
    CountingHeap::Watch watch;
    for (int i = 0; i < 100; ++i)
        scene.frame();
    EXPECT_EQ(watch.allocations(), 0u);
}

} // namespace
