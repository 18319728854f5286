// Drags turn into direction bits: four-way for the menus, eight-way for the rogue.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "phys/Collider.h"

namespace {

// One drag: its offset from the press point in pixels, and the direction bits expected in four-way
// and eight-way mode.
struct Drag {
    double dx, dy;
    int fourWay, eightWay;
};

TEST_F(CoreFixture, SwipeClassification) {
    const int U = Collider::UP, R = Collider::RIGHT, D = Collider::DOWN, L = Collider::LEFT;
    // The length must exceed 5: (3, 4) is exactly 5 long and gives nothing, while (4, 4), about
    // 5.7, counts. On an exact diagonal four-way mode picks the horizontal side. (10, 6) lies
    // about 31 degrees off the axis and is still plain right. The last two rows lie on either side
    // of the leftward axis, where an atan2 angle jumps between pi and -pi.
    const Drag cases[] = {{0, 0, 0, 0},        {3, 4, 0, 0},      {4, 4, R, D | R},
                          {6, 0, R, R},        {-6, 0, L, L},     {0, -6, U, U},
                          {0, 6, D, D},        {10, 6, R, R},     {6, 10, D, D},
                          {-4, -4, L, U | L},  {4, -4, R, R | U}, {-4, 4, L, L | D},
                          {-6, -0.0001, L, L}, {-6, 0.0001, L, L}};
    for (const auto& c : cases) {
        game->mouseDown(100, 100);
        game->mouseMove(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(game->getMouseSwipe(false), c.fourWay) << c.dx << "," << c.dy;
        EXPECT_EQ(game->getMouseSwipe(true), c.eightWay) << c.dx << "," << c.dy;
        game->mouseUp(100 + c.dx, 100 + c.dy);
    }
}

TEST_F(CoreFixture, SwipeIsKeptUntilANewPressOrKey) {
    game->mouseDown(50, 50);
    game->mouseMove(70, 50);
    EXPECT_EQ(game->getMouseSwipe(), Collider::RIGHT);
    EXPECT_EQ(game->mouseSwipeSent, Collider::RIGHT);
    game->mouseMove(50, 52); // back within 5 pixels: no swipe, the last one stays
    EXPECT_EQ(game->getMouseSwipe(), 0);
    EXPECT_EQ(game->mouseSwipeSent, Collider::RIGHT);
    game->mouseMove(70, 50);
    // A key press clears only the sent swipe; the press point stays, so the drag is still measured
    // from (50, 50).
    game->keyPressed(Key::A);
    EXPECT_EQ(game->mouseSwipeSent, 0);
    EXPECT_EQ(game->getMouseSwipe(), Collider::RIGHT); // the drag itself goes on
    game->mouseDown(70, 50);
    EXPECT_EQ(game->mouseSwipeSent, 0);
    EXPECT_EQ(game->mousePressedCount, game->actualFrameCount);
}

TEST_F(CoreFixture, PointerHidesAfter45StillFramesAndShowsOnMove) {
    for (int i = 0; i < 44; ++i)
        game->main();
    EXPECT_FALSE(game->mouseHidden);
    game->main();
    EXPECT_TRUE(game->mouseHidden);
    game->mouseMove(1, 1);
    EXPECT_FALSE(game->mouseHidden);
}

} // namespace
