// The open menu's steady frames allocate nothing: idle frames (marquees, pulse, guides) and
// the frames of a move after the one that starts it, step and drawing both.
#include "CountingHeap.h"

#include "Library.h"
#include "runtime/BitmapData.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh menu on a stage: three options, each opening a list of two leaves,
// already run long enough for first-use allocations to be over.
class MenuFrameMemory : public ::testing::Test {
  protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Menu> menu;
    BitmapData view{320, 240, false, 0xFF000000};

    void SetUp() override {
        TextBox::init(*Library::sharedAssets());
        Key::resetForTests();
        Key::custom = Key::defaultKeys();
        Menu::game = nullptr;
        Menu::moveDelay = 5;
        auto trunk = std::make_shared<MenuList>();
        // The middle label overflows its column, so the counted frames include scrolling text.
        for (const char* name : {"short", "a label much too long for its column", "third"}) {
            auto next = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
                std::make_shared<MenuOption>("leaf"), std::make_shared<MenuOption>("other")});
            trunk->options.push_back(std::make_shared<MenuOption>(name, next));
        }
        trunk->options[2]->visited = false;
        menu = std::make_shared<Menu>(320, 205);
        menu->setTrunk(trunk);
        stage->addChild(menu);
        menu->activate();
        for (int i = 0; i < 40; ++i)
            frame();
    }
    void TearDown() override { Key::resetForTests(); }
    void frame() {
        menu->main();
        stage->render(view);
    }
    // The closure is wrapped in its std::function before the first reading, so an allocation made
    // by the wrapping is not counted.
    static size_t allocationsOf(const std::function<void()>& run) {
        const size_t before = CountingHeap::allocationCount();
        run();
        return CountingHeap::allocationCount() - before;
    }
};

} // namespace

TEST_F(MenuFrameMemory, IdleFramesAllocateNothing) {
    EXPECT_EQ(allocationsOf([&] {
                  for (int i = 0; i < 100; ++i)
                      frame();
              }),
              0u);
}

TEST_F(MenuFrameMemory, FramesOfARunningMoveAllocateNothing) {
    // LEFT undoes RIGHT and UP undoes DOWN, so the four moves end where they began.
    for (int key : {Key::DOWN, Key::RIGHT, Key::LEFT, Key::UP}) {
        Key::onKeyDown(key);
        frame(); // the move starts: columns are refilled
        Key::onKeyUp(key);
        // Without a move under way the counted loop could run no frames and pass for nothing.
        ASSERT_NE(menu->dir, 0) << key;
        EXPECT_EQ(allocationsOf([&] {
                      // Stops at a count of 1, leaving the move's last frame uncounted.
                      while (menu->moveCount > 1)
                          frame();
                  }),
                  0u)
            << key;
        // Finishes the move, so the next key meets a menu at rest.
        while (menu->dir)
            frame();
    }
}
