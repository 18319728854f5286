// The app as the host runs it: the entry object, the stage and frames of the runtime's driver.
#include <filesystem>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Game.h"
#include "Main.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "host/headless/HeadlessHost.h"
#include "phys/Collider.h"
#include "runtime/App.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MenuCarousel.h"
#include "util/FPS.h"

namespace {

// Drives the whole app without a window: a test queues input on the host, and each step lets the
// app deliver it and run the game for a frame. Main is built on the app's stage and the app on the
// host, so they are created in that order and torn down in reverse. Settings held in statics
// outlive a test and are therefore reset or restored around each one.
class Headless : public ::testing::Test {
  protected:
    std::optional<ScratchDataDir> scratch;
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::unique_ptr<Main> entry;
    // Read when the fixture is constructed, before start() can change the static.
    bool savedMobile = Game::MOBILE;

    void SetUp() override {
        scratch.emplace("main");
        UserData::disabled = false;
        Key::resetForTests();
        Game::trace = nullptr;
        app = std::make_unique<App>(host);
    }
    void start(bool mobile) { entry = std::make_unique<Main>(*app->stage, mobile); }
    void TearDown() override {
        // The entry holds on to the app's stage, so it goes first; the scratch directory goes
        // last, after everything that might still use it.
        entry.reset();
        app.reset();
        Game::MOBILE = savedMobile;
        Key::resetForTests();
        scratch.reset();
    }
    Game& game() { return *entry->game; }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            app->step();
    }
};

TEST_F(Headless, FocusPromptGivesWayToTheTitleOnActivation) {
    start(true);
    steps(5);
    EXPECT_EQ(game().state, Game::UNFOCUSED);
    host.focusIn();
    steps(1);
    EXPECT_EQ(game().state, Game::TITLE);
    host.focusOut();
    steps(1);
    EXPECT_EQ(game().state, Game::UNFOCUSED);
    host.focusIn();
    steps(1);
    EXPECT_EQ(game().state, Game::TITLE);
}

TEST_F(Headless, KeysReachTheKeyboardStateBeforeTheRoot) {
    start(false);
    host.focusIn();
    steps(1);
    host.keyDown(Key::SPACE);
    steps(1);
    // The root saw the menu key held: its own handler ran after the keyboard state's.
    EXPECT_TRUE(game().menuCarousel->active);
    EXPECT_EQ(Key::keysPressed, 1);
    host.keyUp(Key::SPACE);
    steps(1);
    EXPECT_EQ(Key::keysPressed, 0);
}

TEST_F(Headless, RunsAtThirtyFramesASecondOfHostTime) {
    start(true);
    host.focusIn();
    // Taken before the first step, so 90 steps, three seconds at 30 frames a second, must raise
    // the count by exactly 90.
    int before = game().actualFrameCount;
    steps(90);
    EXPECT_EQ(game().actualFrameCount, before + 90);
    EXPECT_NEAR(FPS::value, 30, 1);
}

TEST_F(Headless, VariantsScaleAndButtons) {
    start(true);
    EXPECT_TRUE(Game::MOBILE);
    EXPECT_TRUE(game().menuButton);
    EXPECT_EQ(app->stage->displayState, Stage::FULL_SCREEN_INTERACTIVE);
    // Assigning a new Main in start() would build it while the old one still lived, so the old one
    // is dropped first.
    entry.reset();
    start(false);
    EXPECT_FALSE(Game::MOBILE);
    EXPECT_FALSE(game().menuButton);
    EXPECT_DOUBLE_EQ(game().root->scaleX, app->stage->stageWidth / double(Game::WIDTH));
}

TEST_F(Headless, MenuButtonTouchOpensTheTitleMenu) {
    start(true);
    host.focusIn();
    steps(1);
    auto& b = *game().menuButton;
    // Five units in from the button's corner, so the touch lands inside it and not on its edge.
    const double x = b.x + 5, y = b.y + 5;
    host.touchBegin(1, x, y);
    // The touch begins and ends before a single step runs, so even a tap shorter than a frame must
    // count.
    host.touchEnd(1, x, y);
    steps(1);
    EXPECT_TRUE(game().menuCarousel->active); // one press, though it came as touch and pointer
}

TEST_F(Headless, MouseClickOnATouchButtonActsAsATouch) {
    start(true);
    host.focusIn();
    steps(1);
    auto& b = *game().menuButton;
    host.pointerDown(b.x + 5, b.y + 5);
    host.pointerUp(b.x + 5, b.y + 5);
    steps(1);
    EXPECT_TRUE(game().menuCarousel->active);
    // The click went to the button, so the game is left with no press of its own.
    EXPECT_FALSE(game().mousePressed);
}

TEST_F(Headless, DragsOnTheStageBecomeSwipes) {
    start(false);
    host.focusIn();
    host.pointerDown(100, 100);
    // From y 100 to y 130 with x unchanged: y grows downwards, so the 30 units read as a swipe
    // down while the pointer is still held.
    host.pointerMove(100, 130);
    steps(1);
    EXPECT_TRUE(game().mousePressed);
    EXPECT_EQ(game().getMouseSwipe(), Collider::DOWN);
    host.pointerUp(100, 130);
    steps(1);
    EXPECT_FALSE(game().mousePressed);
}

} // namespace
