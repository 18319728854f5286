#pragma once
// The renderer with a level of its own: an empty 20 x 15 grid whose whole area is the live
// window, the screen at the level's corner, and helpers to lay tiles and step one effect.
#include "RendererFixture.h"

#include <functional>
#include <memory>

#include "gfx/DebrisFX.h"
#include "gfx/DripFX.h"
#include "gfx/FX.h"
#include "gfx/FadingBlitRect.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"

class EffectsFixture : public RendererFixture {
  protected:
    static constexpr int COLS = 20;
    static constexpr int ROWS = 15;
    std::function<bool(double, double)> savedWindow;

    void SetUp() override {
        RendererFixture::SetUp();
        savedWindow = FX::liveWindow;
        game->world = std::make_shared<CollisionWorld>(COLS, ROWS, 16);
        FX::liveWindow = [](double x, double y) {
            return x >= 0 && y >= 0 && x < COLS * 16 && y < ROWS * 16;
        };
        renderer->bitmap->x = renderer->bitmap->y = 0;
        renderer->fx.clear();
        renderer->fxSpawn.clear();
        renderer->fxThrottle = false;
    }
    void TearDown() override {
        FX::liveWindow = savedWindow;
        RendererFixture::TearDown();
    }

    void setCell(int col, int row, int32_t bits) {
        game->world->map[size_t(row)][size_t(col)] = bits;
    }
    void floorRow(int row, int32_t bits = Collider::SOLID) {
        for (int c = 0; c < COLS; ++c)
            setCell(c, row, bits);
    }
    std::shared_ptr<DebrisFX> debris(double x, double y, bool withPrint = false,
                                     bool smear = false) {
        return renderer->addDebris(
            x, y, renderer->sparkBlit, 0, 0,
            withPrint ? std::shared_ptr<BlitRect>(renderer->smallFadeBlits[0]) : nullptr, smear);
    }
    std::shared_ptr<DripFX> drip(double x, double y, std::shared_ptr<Rectangle> rect = nullptr) {
        return std::make_shared<DripFX>(x, y, renderer->sparkBlit, renderer->bitmapData,
                                        renderer->bitmap, renderer->smallFadeBlits[0],
                                        std::move(rect));
    }
    // Steps until the effect ends or the limit passes; the frames it took.
    static int runOut(FX& effect, int limit = 1000) {
        int n = 0;
        while (effect.active && n < limit) {
            effect.main();
            ++n;
        }
        return n;
    }
};
