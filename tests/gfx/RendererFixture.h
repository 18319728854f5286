#pragma once
// The app's root object with its renderer, its play screen built, the rogue standing on a
// tile of a made-up level whose layer pictures are drawn here (the tile manager that
// pre-renders real ones is not needed for what these tests look at).
#include "GoldenPicture.h"
#include "core/CoreFixture.h"

#include <cstdlib>
#include <string>

#include "ai/Brain.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "ui/ProgressBar.h"

class RendererFixture : public CoreFixture {
  protected:
    Renderer* renderer = nullptr;
    int savedSides = CanvasCamera::INTERFACE_BORDER_SIDES;

    void configure() override { Game::ONLINE = false; }

    void SetUp() override {
        CoreFixture::SetUp();
        // The desktop's borders unless a test asks for the phone's.
        savedSides = CanvasCamera::INTERFACE_BORDER_SIDES;
        CanvasCamera::INTERFACE_BORDER_SIDES = 0;
        renderer = Game::renderer.get();
        ASSERT_TRUE(renderer && renderer->canvas && renderer->camera);
        game->state = Game::GAME;
        // The level play opened on stays out of these pictures: the tests draw their own.
        game->entities.clear();
        game->items.clear();
        game->torches.clear();
        game->portals.clear();
        game->chaosWalls.clear();
        // Its torches keep burning in the light map while the tile manager holds them.
        if (game->lightMap) game->lightMap->entities.clear();
        renderer->liveWindowStep = nullptr;
        // These pictures are of what lies under the darkness, which has no light to show here.
        renderer->lightBitmap->visible = false;
        // The rogue and minion the level entry made leave, her light with her.
        Brain::playerCharacters.clear();
        game->minion.reset();
        game->player = std::make_shared<Player>();
        game->player->active = true;
        game->player->mapX = 12;
        game->player->mapY = 9;
        useMap(40, 30);
    }

    void TearDown() override {
        CanvasCamera::INTERFACE_BORDER_SIDES = savedSides;
        CoreFixture::TearDown();
    }

    // A map of w x h tiles: a checker of two stone shades for blocks, every third tile
    // clear so the backdrop shows, and a striped 7 x 5 backdrop.
    void useMap(int w, int h) {
        renderer->camera->mapRect = std::make_shared<Rectangle>(0, 0, w * 16, h * 16);
        renderer->blockBitmapData = std::make_shared<BitmapData>(w * 16, h * 16, true, 0);
        for (int ty = 0; ty < h; ++ty)
            for (int tx = 0; tx < w; ++tx) {
                if ((tx + 2 * ty) % 3 == 0) continue;
                const uint32_t col = (tx + ty) % 2 ? 0xFF434E68 : 0xFF6A7896;
                renderer->blockBitmapData->fillRect(Rectangle(tx * 16, ty * 16, 16, 16), col);
                renderer->blockBitmapData->fillRect(Rectangle(tx * 16, ty * 16, 16, 1), 0xFFA0AEC8);
            }
        renderer->backgroundBitmapData = std::make_shared<BitmapData>(7, 5, true, 0xFF141824);
        for (int x = 0; x < 7; ++x)
            renderer->backgroundBitmapData->setPixel32(x, x % 5, 0xFF283043);
    }

    void snapTo(double x, double y) {
        renderer->camera->setTarget(x, y);
        renderer->camera->skipPan();
    }

    // The play view as the canvas shows it over black.
    BitmapData view() const {
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        out.draw(*renderer->canvas, renderer->canvas->localMatrix());
        return out;
    }

    // Pixel for pixel against tests/gfx/data/<name>.png. To regenerate after a deliberate
    // change of the look:
    //     VESSAMINE_UPDATE_GOLDEN=1 build/release/tests/test_gfx --gtest_filter='RendererGolden*'
    // then look at the new pictures before committing them.
    void expectGolden(const BitmapData& got, const std::string& name) {
        expectGoldenPicture(got, VESSAMINE_TEST_DATA, name);
    }
};
