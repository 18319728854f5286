// The screen shake: the offsets a request gives frame by frame, its falloff with the rogue's
// distance from the source, the weaker-request rule and the player's option.
#include "RendererFixture.h"

#include <vector>

#include "geom/Pixel.h"

namespace {

class ShakeTest : public RendererFixture {
  protected:
    // Each entry is read after its step, so the list starts with the first moved offset and leaves
    // out the requested value itself. One updateShaker call steps both axes; vertical only picks
    // which one is recorded.
    std::vector<int> run(int frames, bool vertical = true) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            renderer->updateShaker();
            out.push_back(int(vertical ? renderer->shakeOffset.y : renderer->shakeOffset.x));
        }
        return out;
    }
};

// The sign of the request sets the side. While the offset is on that side a step only flips it;
// from the other side a step flips it and takes one off the size. So 5 goes to -5, then 4, -4, 3,
// and stays at 0 once there.
TEST_F(ShakeTest, EachRequestAlternatesAndDiesOnItsOwnSide) {
    const struct {
        double x, y;
        bool vertical;
        std::vector<int> offsets;
    } cases[] = {
        {0, 5, true, {-5, 4, -4, 3, -3, 2, -2, 1, -1, 0, 0}},
        {0, -2, true, {2, -1, 1, 0, 0}},
        {3, 0, false, {-3, 2, -2, 1, -1, 0}},
        {-1, 0, false, {1, 0}},
        {2.9, -1.7, false, {-2, 1, -1, 0}}, // fractions are cut toward zero
    };
    for (const auto& c : cases) {
        renderer->shakeOffset = Point();
        renderer->shake(c.x, c.y);
        EXPECT_EQ(run(int(c.offsets.size()), c.vertical), c.offsets) << c.x << "," << c.y;
    }
}

// The directions keep the signs of the request, 1 for 2 and -1 for -3. The rest position is read
// before the frame, so the frame's change is the shake alone: offset -2 moves the canvas by +2,
// offset 3 by -3.
TEST_F(ShakeTest, BothAxesStepVerticalFirstAndTheCameraShowsTheNegatedOffset) {
    renderer->shake(2, -3);
    EXPECT_EQ(renderer->shakeDirX, 1);
    EXPECT_EQ(renderer->shakeDirY, -1);
    snapTo(400, 300);
    const double restX = renderer->canvas->x, restY = renderer->canvas->y;
    renderer->main();
    EXPECT_EQ(renderer->shakeOffset.x, -2);
    EXPECT_EQ(renderer->shakeOffset.y, 3);
    EXPECT_EQ(renderer->canvas->x, restX + 2);
    EXPECT_EQ(renderer->canvas->y, restY - 3);
}

TEST_F(ShakeTest, ASourceWeakensTheRequestWithTheRogueDistance) {
    const struct {
        int dx, dy;
        int expectY;
    } cases[] = {
        {0, 0, 5}, {3, 0, 3}, {1, 2, 3}, {6, 0, 2}, {11, 0, 0}, {12, 0, 0}, {0, 40, 0},
    };
    for (const auto& c : cases) {
        // Without this reset the second case would ask for 3 while 5 is still running, and the
        // weaker request would be dropped.
        renderer->shakeOffset = Point();
        const Pixel source(game->player->mapX + c.dx, game->player->mapY - c.dy);
        renderer->shake(0, 5, &source);
        EXPECT_EQ(renderer->shakeOffset.y, c.expectY) << c.dx << "," << c.dy;
    }
}

// Sizes are compared without their signs, axis by axis, and one weaker axis drops the whole
// request: 5 down does not replace a running 3 across. An equal size is taken, so -4 becomes 4.
TEST_F(ShakeTest, AWeakerRequestOnEitherAxisIsIgnoredAnEqualOneRestarts) {
    const struct {
        Point running;
        double x, y;
        Point after;
    } cases[] = {
        {Point(0, -4), 0, 3, Point(0, -4)},
        {Point(0, -4), 0, 4, Point(0, 4)},
        {Point(0, -4), 0, -6, Point(0, -6)},
        {Point(3, 0), 0, 5, Point(3, 0)}, // its horizontal part 0 is weaker
        {Point(3, 2), 3, 2, Point(3, 2)},
        {Point(0, 0), 0, 0, Point(0, 0)},
    };
    for (const auto& c : cases) {
        renderer->shakeOffset = c.running;
        renderer->shake(c.x, c.y);
        EXPECT_EQ(renderer->shakeOffset.x, c.after.x) << c.x << "," << c.y;
        EXPECT_EQ(renderer->shakeOffset.y, c.after.y) << c.x << "," << c.y;
    }
}

TEST_F(ShakeTest, TheOptionIgnoresLaterRequestsButARunningShakeDiesOut) {
    renderer->shake(0, 2);
    renderer->screenshakeOff = true;
    renderer->shake(0, 9);
    // The 9 was stronger than the running 2, so only the option can have kept it out.
    EXPECT_EQ(renderer->shakeOffset.y, 2);
    EXPECT_EQ(run(4), (std::vector<int>{-2, 1, -1, 0}));
}

} // namespace
