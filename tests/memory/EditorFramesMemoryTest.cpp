// The editor's frame with every debug view on draws the same overlay again while the mouse
// rests on one tile: those frames take nothing from the heap.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "ui/menu/EditorScene.h"

namespace {

TEST(EditorFramesMemory, AStillMouseOverEveryViewAllocatesNothing) {
    EditorScene scene;
    ASSERT_GE(Brain::monsterCharacters.size(), size_t(EditorScene::MONSTERS));
    for (int i = 0; i < 3; ++i)
        scene.frame(); // the line storage grows to the scene once
    CountingHeap::Watch watch;
    for (int i = 0; i < 100; ++i)
        scene.frame();
    EXPECT_EQ(watch.allocations(), 0u);
}

} // namespace
