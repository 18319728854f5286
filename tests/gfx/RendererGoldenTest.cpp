// Frames of the renderer pixel for pixel, and the rules behind them: the low-health vignette
// and its pulse, a redraw from the menu, the backdrop anchored to the map while the view
// scrolls, the black bands beyond the map, and the order the world's objects draw in. Regenerate
// the pictures with the command in RendererFixture.h.
#include "RendererFixture.h"

#include <cmath>

#include "engine/Torch.h"
#include "runtime/Shape.h"

namespace {

class RendererGoldenTest : public RendererFixture {
  protected:
    void glow(bool on, int count = 0) {
        game->playerHealthBar->glowActive = on;
        ProgressBar::glowCount = count;
    }
    // A world object at a map position drawing through its own graphic: a filled box with a
    // dark rim, so what covers what shows at every edge.
    template <class Kind>
    std::shared_ptr<Kind> boxAt(double mx, double my, double w, double h, uint32_t col) {
        auto shape = std::make_shared<Shape>();
        shape->graphics.beginFill(0x101010);
        shape->graphics.drawRect(0, 0, w, h);
        shape->graphics.beginFill(col);
        shape->graphics.drawRect(1, 1, w - 2, h - 2);
        shape->graphics.endFill();
        shape->x = mx;
        shape->y = my;
        auto object = std::make_shared<Kind>();
        object->gfx = shape;
        object->active = true;
        return object;
    }
    // Screen position of the middle of the rogue's tile.
    Point rogueOnScreen() const {
        return Point(game->player->mapX * 16 + 8 + renderer->canvas->x,
                     game->player->mapY * 16 + 8 + renderer->canvas->y);
    }
};

TEST_F(RendererGoldenTest, TheVignetteSwingsWithTheGlowAndLeavesHerTileClear) {
    snapTo(game->player->mapX * 16 + 8, game->player->mapY * 16);
    glow(false);
    renderer->main();
    EXPECT_FALSE(renderer->hurtFlash->visible);
    const BitmapData plain = view();

    const struct {
        int count;
        double alpha;
    } cases[] = {{0, 0.45},
                 {7, 0.45 + 0.05 * std::sin(7 * M_PI / 15)},
                 {22, 0.45 + 0.05 * std::sin(22 * M_PI / 15)}};
    for (const auto& c : cases) {
        glow(true, c.count);
        renderer->main();
        EXPECT_TRUE(renderer->hurtFlash->visible);
        EXPECT_NEAR(renderer->hurtFlash->alpha, c.alpha, 1e-9) << c.count;
    }
    glow(true, 7);
    renderer->main();
    const BitmapData hurt = view();
    const Point her = rogueOnScreen();
    EXPECT_EQ(hurt.getPixel32(int(her.x), int(her.y)), plain.getPixel32(int(her.x), int(her.y)));
    EXPECT_NE(hurt.getPixel32(2, 2), plain.getPixel32(2, 2)); // the rim darkens the corner
    expectGolden(hurt, "vignette_glow");
}

TEST_F(RendererGoldenTest, APulseFadesOverTwentyFiveFramesEvenWhenHealthRecovers) {
    snapTo(300, 200);
    glow(false);
    renderer->painHurtAlpha = 0.5;
    renderer->main();
    EXPECT_NEAR(renderer->hurtFlash->alpha, 0.48, 1e-9);
    expectGolden(view(), "vignette_pulse");
    int shown = 1;
    for (int i = 0; i < 40; ++i) {
        renderer->main();
        if (renderer->hurtFlash->visible) ++shown;
    }
    EXPECT_EQ(shown, 24); // the 25th step reaches 0 and hides it
    EXPECT_EQ(renderer->painHurtAlpha, 0);

    // a hit at low health adds the pulse to the glow
    glow(true, 0);
    renderer->painHurtAlpha = 0.5;
    renderer->main();
    EXPECT_NEAR(renderer->hurtFlash->alpha, 0.48 + 0.45, 1e-9);
    // while she is out of play the vignette is hidden
    game->player->active = false;
    renderer->main();
    EXPECT_FALSE(renderer->hurtFlash->visible);
}

TEST_F(RendererGoldenTest, AMenuRedrawStepsTheShakeAndPulseButNotTheCamera) {
    snapTo(320, 240);
    renderer->camera->setTarget(500, 300);
    renderer->shake(0, 4);
    renderer->painHurtAlpha = 0.3;
    game->state = Game::MENU;
    const double x = renderer->canvas->x, y = renderer->canvas->y;
    renderer->main();
    EXPECT_EQ(renderer->canvas->x, x);
    EXPECT_EQ(renderer->canvas->y, y);
    EXPECT_EQ(renderer->shakeOffset.y, -4);
    EXPECT_NEAR(renderer->painHurtAlpha, 0.28, 1e-9);
    renderer->main();
    EXPECT_EQ(renderer->shakeOffset.y, 3);
    EXPECT_EQ(renderer->canvas->y, y);
    expectGolden(view(), "menu_redraw");
}

// Each kind draws over the one before: the tiles, then torches, then entities, then the rogue.
TEST_F(RendererGoldenTest, TheRogueOverEntitiesOverTorchesOverTiles) {
    glow(false);
    snapTo(200, 150);
    game->torches.push_back(boxAt<Torch>(176, 128, 20, 28, 0xE0A030));
    game->entities.push_back(boxAt<Entity>(186, 138, 22, 24, 0x40B060));
    game->entities.push_back(boxAt<Entity>(214, 126, 14, 30, 0x6080D0));
    game->player = boxAt<Player>(198, 150, 12, 20, 0xD04060);
    game->player->mapX = 12;
    game->player->mapY = 9;
    renderer->main();
    const BitmapData shown = view();
    auto at = [&](double mx, double my) {
        return shown.getPixel32(int(mx + renderer->canvas->x), int(my + renderer->canvas->y));
    };
    EXPECT_EQ(at(180, 132), 0xFFE0A030u); // the torch over the tiles
    EXPECT_EQ(at(190, 142), 0xFF40B060u); // an entity over the torch
    EXPECT_EQ(at(202, 155), 0xFFD04060u); // the rogue over the entity
    expectGolden(shown, "draw_order");
}

// The backdrop shows through clear cells, anchored to the map origin: a screen pixel in a
// clear cell shows the backdrop's pixel at its map position, frame after frame.
TEST_F(RendererGoldenTest, TheBackdropStaysAnchoredToTheMapWhileScrolling) {
    glow(false);
    game->player->active = false;
    snapTo(330, 250);
    const BitmapData& back = *renderer->backgroundBitmapData;
    const BitmapData& blocks = *renderer->blockBitmapData;
    for (int frame = 0; frame < 24; ++frame) {
        renderer->camera->setTarget(330 + frame * 5, 250 + frame * 3);
        renderer->main();
        const BitmapData shown = view();
        const int cx = int(renderer->canvas->x), cy = int(renderer->canvas->y);
        for (int sy = 0; sy < 205; sy += 3)
            for (int sx = 0; sx < 320; sx += 3) {
                const int mx = sx - cx, my = sy - cy;
                if (blocks.getPixel32(mx, my) != 0) continue;
                const int bx = ((mx % 7) + 7) % 7, by = ((my % 5) + 5) % 5;
                ASSERT_EQ(shown.getPixel32(sx, sy), back.getPixel32(bx, by))
                    << "frame " << frame << " at " << sx << "," << sy;
            }
        if (frame == 12) expectGolden(shown, "backdrop_scroll");
    }
}

TEST_F(RendererGoldenTest, BandsCoverTheViewBeyondANarrowShortMap) {
    glow(false);
    game->player->active = false;
    useMap(12, 8);
    snapTo(0, 0);
    for (int i = 0; i < 30; ++i)
        renderer->main();
    const BitmapData shown = view();
    const double left = renderer->canvas->x;
    // eased onto the centre from the left, the truncated position stops a pixel short
    EXPECT_NEAR(left, 160 - 12 * 8, 1);
    EXPECT_NEAR(renderer->canvas->y, 205 - 20 - 8 * 16, 1);
    EXPECT_EQ(shown.getPixel32(int(left) - 1, 100), 0xFF000000u);
    EXPECT_EQ(shown.getPixel32(int(left) + 12 * 16, 100), 0xFF000000u);
    EXPECT_EQ(shown.getPixel32(100, 10), 0xFF000000u);
    expectGolden(shown, "narrow_bands");
}

} // namespace
