// The camera: the clamp to the map rectangle and the interface borders, the jump, the easing,
// the delayed target; and over random maps and targets on both builds, the view never shows
// more than the borders beyond the map rectangle, and a narrow map is centred.
#include "RendererFixture.h"

#include "util/Rng.h"

namespace {

class CameraTest : public RendererFixture {
  protected:
    CanvasCamera& camera() { return *renderer->camera; }
};

TEST_F(CameraTest, TheTargetIsClampedLeftEdgeFirstAndBottomLast) {
    const struct {
        Rectangle map;
        int sides;
        double x, y;
        double tx, ty;
    } cases[] = {
        {Rectangle(0, 0, 640, 480), 0, 320, 240, -160, -137},   // inside: 160 - x, 102.5 - y
        {Rectangle(0, 0, 640, 480), 0, 0, 0, 0, 30},            // the top-left corner
        {Rectangle(0, 0, 640, 480), 0, 9999, 9999, -320, -295}, // the bottom-right corner
        {Rectangle(0, 0, 640, 480), 16, 0, 9999, 16, -295},     // the phone's side border
        {Rectangle(0, 0, 640, 480), 16, 9999, 0, -336, 30},
        {Rectangle(32, 0, 576, 480), 0, 0, 0, -32, 30},   // a closed strip on the left
        {Rectangle(0, 0, 640, 100), 0, 0, 0, 0, 85},      // short: the bottom border wins
        {Rectangle(0, 0, 160, 480), 0, 0, 0, 0, 30},      // narrow: the left edge is tried first
        {Rectangle(0, 0, 160, 480), 0, 9999, 0, 160, 30}, // then the right edge
        {Rectangle(0, 0, 640, 480), 0, 160.7, 102.9, -0, -0}, // truncation toward zero
    };
    for (const auto& c : cases) {
        CanvasCamera::INTERFACE_BORDER_SIDES = c.sides;
        camera().mapRect = std::make_shared<Rectangle>(c.map);
        camera().setTarget(c.x, c.y);
        EXPECT_EQ(camera().targetPos.x, c.tx) << c.x << "," << c.y << " sides " << c.sides;
        EXPECT_EQ(camera().targetPos.y, c.ty) << c.x << "," << c.y << " sides " << c.sides;
    }
}

TEST_F(CameraTest, SkipPanJumpsAndEachStepClosesAFifth) {
    useMap(200, 60);
    snapTo(1000, 300);
    EXPECT_EQ(renderer->canvas->x, -840);
    EXPECT_EQ(renderer->canvas->y, -197);
    EXPECT_EQ(camera().lastCanvasX, -840);
    camera().setTarget(1100, 300);
    camera().main();
    EXPECT_DOUBLE_EQ(camera().vx, -20);
    EXPECT_DOUBLE_EQ(camera().canvasX, -860);
    EXPECT_DOUBLE_EQ(camera().lastCanvasX, -840);
    camera().main();
    EXPECT_DOUBLE_EQ(camera().canvasX, -876);
    EXPECT_EQ(renderer->canvas->x, -876);
    camera().setTarget(1101, 300);
    camera().main(); // -876 + (-941 + 876) / 5 = -889: whole pixels on the canvas
    EXPECT_EQ(renderer->canvas->x, -889);
}

TEST_F(CameraTest, ADelayedTargetIsSetWhenItsCountReachesZero) {
    useMap(200, 60);
    snapTo(400, 300);
    camera().setDelayedTarget(600, 300, 3);
    const double before = camera().targetPos.x;
    camera().main();
    camera().main();
    EXPECT_EQ(camera().targetPos.x, before);
    camera().main();
    EXPECT_EQ(camera().targetPos.x, -440);
    EXPECT_DOUBLE_EQ(camera().getTarget().x, 600);
}

TEST_F(CameraTest, AMenuRedrawHoldsTheViewStill) {
    snapTo(400, 300);
    camera().setTarget(600, 300);
    game->state = Game::MENU;
    renderer->main();
    EXPECT_EQ(renderer->canvas->x, -240);
    game->state = Game::GAME;
    renderer->main();
    EXPECT_NE(renderer->canvas->x, -240);
}

// Random maps at least the view's size and random targets, jumps included, on both builds:
// apart from the shake, the canvas never lets the view show more than the borders beyond
// the map rectangle.
TEST_F(CameraTest, TheViewNeverShowsMoreThanTheBordersBeyondTheMap) {
    Rng rng(20261226);
    for (const int sides : {0, 16}) {
        CanvasCamera::INTERFACE_BORDER_SIDES = sides;
        for (int map = 0; map < 60; ++map) {
            const int strip = rng.range(2) < 1 ? 0 : 16 * (1 + int(rng.range(3)));
            const double w = 16 * (20 + int(rng.range(60))), h = 16 * (13 + int(rng.range(50)));
            camera().mapRect = std::make_shared<Rectangle>(strip, 0, w, h);
            snapTo(rng.range(w + 400) - 200, rng.range(h + 400) - 200);
            for (int step = 0; step < 120; ++step) {
                if (step % 15 == 0) camera().setTarget(rng.range(w * 3) - w, rng.range(h * 3) - h);
                if (step % 40 == 39) camera().skipPan();
                renderer->main();
                const double cx = renderer->canvas->x, cy = renderer->canvas->y;
                const Rectangle& m = *camera().mapRect;
                ASSERT_LE(cx + m.x, sides) << "left border, map " << map << " step " << step;
                ASSERT_GE(cx + m.x + m.width, 320 - sides) << "right border, map " << map;
                ASSERT_LE(cy, 30) << "top border, map " << map;
                ASSERT_GE(cy + m.height, 205 - 20) << "bottom border, map " << map;
            }
        }
    }
}

TEST_F(CameraTest, ANarrowMapIsCentredWhateverTheTarget) {
    Rng rng(7);
    for (const int sides : {0, 16}) {
        CanvasCamera::INTERFACE_BORDER_SIDES = sides;
        for (int map = 0; map < 40; ++map) {
            const double strip = 16 * int(rng.range(3));
            const double w = 16 * (1 + int(rng.range(19))), h = 16 * (13 + int(rng.range(30)));
            camera().mapRect = std::make_shared<Rectangle>(strip, 0, w, h);
            snapTo(0, 0);
            for (int step = 0; step < 60; ++step) {
                if (step % 10 == 0)
                    camera().setTarget(rng.range(2000) - 1000, rng.range(2000) - 1000);
                renderer->main();
            }
            // eased onto the centred target, to within the last truncated pixel
            const double centred = 160 - (strip + w / 2);
            EXPECT_NEAR(renderer->canvas->x, centred, 1) << "map " << map << " sides " << sides;
            EXPECT_EQ(camera().targetPos.x, centred);
        }
    }
}

} // namespace
