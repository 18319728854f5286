// Effects, debris and drips stepped one frame at a time on a small level of their own.
#include "EffectsFixture.h"

#include <vector>

#include "gfx/BlitRect.h"
#include "gfx/FadingBlitRect.h"
#include "runtime/BitmapData.h"

namespace {

// Steps effects by calling their main() directly, so each call is one frame and the renderer's own
// walk takes no part. Tests lay tiles in the fixture's grid, whose 16 px cells put the top of row
// r at y = 16 * r, then make a particle and check where it stops. Prints left by debris and drips
// collect in renderer->fxSpawn. Tiles and fxSpawn carry over within a test, so a loop over cases
// must reset both.
class EffectsTest : public EffectsFixture {};

TEST_F(EffectsTest, ADelayedDriftingEffectDrawsItsFramesThenEnds) {
    auto blit = std::make_shared<FadingBlitRect>(0, 0, 1, 1, 5, 0xFFFFFFFF);
    FX effect(50, 60, blit, renderer->bitmapData, renderer->bitmap, Point(0, -1), 3);
    std::vector<int> drawn;
    for (int call = 1; call <= 8; ++call) {
        ASSERT_TRUE(effect.active) << call;
        // A delay of 3 starts the frame count at -3, so the first three calls draw nothing. The
        // eighth call draws frame 4 and ends the effect.
        const int before = effect.frame;
        effect.main();
        if (before >= 0) drawn.push_back(before);
    }
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(effect.active);
    EXPECT_EQ(effect.frame, 5);
    // The drift runs during the delay too: eight calls at -1 take y from 60 to 52.
    EXPECT_DOUBLE_EQ(effect.y, 52);
}

TEST_F(EffectsTest, LoopedEffectsGoOnAndOffScreenOnesStillEnd) {
    auto blit = std::make_shared<FadingBlitRect>(0, 0, 1, 1, 5, 0xFFFFFFFF);
    FX looped(10, 10, blit, renderer->bitmapData, renderer->bitmap, std::nullopt, 0, true);
    FX offScreen(-500, -500, blit, renderer->bitmapData, renderer->bitmap);
    renderer->bitmapData->fillRect(renderer->bitmapData->rect(), 0);
    for (int i = 0; i < 12; ++i)
        looped.main();
    EXPECT_TRUE(looped.active);
    // Twelve calls over five frames wrap twice: 12 - 10 = 2.
    EXPECT_EQ(looped.frame, 2);
    EXPECT_NE(renderer->bitmapData->getPixel32(10, 10), 0u);
    EXPECT_EQ(runOut(offScreen), 5);
}

TEST_F(EffectsTest, DebrisFallsByVerletStepsWithHorizontalDrag) {
    auto d = debris(100, 20);
    d->addVelocity(4, 0);
    // Each step adds 1 to the fall, giving moves of 1, 2, 3 and 4 from y = 20. Sideways speed is
    // multiplied by 0.95 before the move, so a speed of 4 first moves 3.8.
    const double wantY[] = {21, 23, 26, 30};
    const double wantVx[] = {3.8, 3.61, 3.4295};
    double lastX = d->x;
    for (int i = 0; i < 4; ++i) {
        d->main();
        EXPECT_DOUBLE_EQ(d->y, wantY[i]) << i;
        if (i < 3) {
            EXPECT_NEAR(d->x - lastX, wantVx[i], 1e-12) << i;
        }
        lastX = d->x;
    }
    EXPECT_TRUE(d->active);
}

TEST_F(EffectsTest, DebrisLeavingTheLiveWindowVanishesWithoutAPrint) {
    auto d = debris(5, 50, true, true);
    // The first step moves 7.6 px left, from 5 to -2.6, past the window's edge at 0.
    d->addVelocity(-8, 0);
    d->main();
    EXPECT_FALSE(d->active);
    EXPECT_TRUE(renderer->fxSpawn.empty());
}

TEST_F(EffectsTest, WhatDebrisDoesWhereItStrikes) {
    struct Case {
        const char* name;
        bool print, smear;
        double vx, vy;
        int32_t wallCol; // -1: none
        bool survives;
        size_t prints;
    } cases[] = {
        {"a spark dies at the floor and leaves nothing", false, false, 0, 0, -1, false, 0},
        {"a smear lands on the floor, prints and dies", true, true, 0, 0, -1, false, 1},
        {"a smear strikes a wall side, prints and lives", true, true, 6, -2, 7, true, 1},
        {"plain debris dies at a wall", true, false, 6, -2, 7, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int r = 0; r < ROWS; ++r)
            for (int col = 0; col < COLS; ++col)
                setCell(col, r, 0);
        floorRow(10);
        // With the wall at column 7, x goes to 105.7, then 111.1, and would pass 112 on the third
        // step, while y stays near 150, so the wall is struck before the floor.
        if (c.wallCol >= 0)
            for (int r = 0; r < 10; ++r)
                setCell(c.wallCol, r, Collider::SOLID);
        renderer->fxSpawn.clear();
        auto d = debris(100, 150, c.print, c.smear);
        d->addVelocity(c.vx, c.vy);
        int steps = 0;
        // Stops at the first print as well, because a smear that hits a wall stays active; 100
        // only guards against an endless loop.
        while (d->active && renderer->fxSpawn.empty() && steps++ < 100)
            d->main();
        EXPECT_EQ(d->active, c.survives);
        EXPECT_EQ(renderer->fxSpawn.size(), c.prints);
        if (c.wallCol >= 0 && c.survives) {
            EXPECT_NEAR(d->x, c.wallCol * 16.0, 1e-9);
        } else if (c.wallCol < 0) {
            EXPECT_NEAR(d->y, 160.0, 1e-9);
        }
        if (c.prints) {
            EXPECT_DOUBLE_EQ(renderer->fxSpawn[0]->x, d->x);
            EXPECT_DOUBLE_EQ(renderer->fxSpawn[0]->y, d->y);
            EXPECT_FALSE(renderer->fxSpawn[0]->looped);
        }
    }
}

TEST_F(EffectsTest, DebrisFallsThroughLedgesAndLaddersButDripsLandOnLedges) {
    // The ledge's top is at y 80, the ladder's at 96 and the solid row's at 192, where the debris
    // ends.
    floorRow(5, Collider::UP | Collider::LEDGE);
    floorRow(6, Collider::LADDER);
    floorRow(12);
    auto d = debris(100, 60);
    runOut(*d);
    EXPECT_NEAR(d->y, 192, 1e-9);

    auto drop = drip(100, 60);
    for (int i = 0; i < 10 && !drop->surface; ++i)
        drop->main();
    EXPECT_TRUE(drop->surface);
    EXPECT_DOUBLE_EQ(drop->y, 79);
}

TEST_F(EffectsTest, ADripRunsDownItsRectangleThenFallsFromRest) {
    auto body = std::make_shared<Rectangle>(40, 30, 8, 10);
    auto drop = drip(44, 32, body);
    drop->speed = 1;
    ASSERT_TRUE(drop->surface);
    for (int frame = 1; frame <= 7; ++frame) {
        drop->main();
        EXPECT_TRUE(drop->surface) << frame;
    }
    body->x += 3; // the rectangle moves and the drip with it
    // The eighth step would reach the rectangle's bottom at 40, so the drip lets go and keeps y at
    // 39. Its x is still tied to the rectangle: an offset of 4 plus the new left edge 43 gives 47.
    drop->main();
    EXPECT_FALSE(drop->surface);
    EXPECT_DOUBLE_EQ(drop->y, 39);
    EXPECT_DOUBLE_EQ(drop->x, 47);
    // The slide speed of 1 is not carried over; otherwise the first fall would be longer than 1.
    const double falls[] = {1, 2, 3};
    for (double step : falls) {
        const double before = drop->y;
        drop->main();
        EXPECT_DOUBLE_EQ(drop->y - before, step);
    }
}

// A drip resting on a floor at x, sliding in the given direction.
struct Slide {
    const char* name;
    // The drip starts at y = floorRow * 16 - 1; ROWS means no tiles, only the grid's bottom edge.
    int32_t floorRow;
    double x;
    int dir;
    int wallCol;  // -1: none
    int floorEnd; // last floor column; -1: the whole row
};

TEST_F(EffectsTest, SlidingDripsTurnAtWallsFallOffEdgesAndDryAtTheGridsEdges) {
    struct Want {
        bool turned, fell, dried;
    };
    const std::pair<Slide, Want> cases[] = {
        {{"meets a wall and turns back", 10, 100, 1, 6, -1}, {true, false, false}},
        {{"reaches the end of the floor and falls", 10, 100, 1, -1, 6}, {false, true, false}},
        {{"slides off the grid's right side and dries", 10, 318, 1, -1, -1}, {false, false, true}},
        {{"slides off the grid's left side and dries", 10, 1, -1, -1, -1}, {false, false, true}},
        {{"rests on the bottom row and dries", ROWS, 100, 1, -1, -1}, {false, false, true}},
    };
    for (const auto& [c, want] : cases) {
        SCOPED_TRACE(c.name);
        for (int r = 0; r < ROWS; ++r)
            for (int col = 0; col < COLS; ++col)
                setCell(col, r, 0);
        // Row ROWS lies past the end of the map, so writing it would be out of bounds.
        if (c.floorRow < ROWS)
            for (int col = 0; col <= (c.floorEnd < 0 ? COLS - 1 : c.floorEnd); ++col)
                setCell(col, c.floorRow, Collider::SOLID);
        if (c.wallCol >= 0) setCell(c.wallCol, c.floorRow - 1, Collider::SOLID);
        renderer->fxSpawn.clear();
        auto drop = drip(c.x, c.floorRow * 16.0 - 1);
        drop->surface = true;
        drop->slideDir = c.dir;
        drop->speed = 1.05;
        // More than the 60 frames of the loop, so a drip that ends here was dried by the grid's
        // edge and not by its count.
        drop->count = 200;
        bool turned = false, fell = false;
        for (int i = 0; i < 60 && drop->active && !fell; ++i) {
            drop->main();
            turned = turned || drop->slideDir != c.dir;
            fell = !drop->surface;
        }
        EXPECT_EQ(turned, want.turned);
        EXPECT_EQ(fell, want.fell);
        EXPECT_EQ(!drop->active, want.dried);
        EXPECT_GE(drop->x, 0);
        EXPECT_LT(drop->x, COLS * 16);
        EXPECT_EQ(renderer->fxSpawn.size(), want.dried ? 1u : 0u);
        if (want.fell) {
            EXPECT_GE(drop->x, 112); // over the first cell without a floor
            EXPECT_LT(drop->x, 114);
        }
    }
}

TEST_F(EffectsTest, ALandedDripDriesAfterItsCountAndAFallenOneLeavesNothing) {
    floorRow(10);
    auto drop = drip(100, 100);
    const int count = drop->count;
    int frames = 0;
    while (!drop->surface && frames < 100) {
        drop->main();
        ++frames;
    }
    ASSERT_TRUE(drop->surface);
    EXPECT_DOUBLE_EQ(drop->y, 159);
    setCell(int(drop->x / 16), 10, Collider::SOLID); // keep it from sliding off
    for (int c = 0; c < COLS; ++c)
        setCell(c, 9, 0);
    drop->speed = 0;
    // The drip ends on the frame after its count runs out: a count of 40 takes 41 frames.
    EXPECT_EQ(runOut(*drop), count + 1);
    ASSERT_EQ(renderer->fxSpawn.size(), 1u);
    EXPECT_DOUBLE_EQ(renderer->fxSpawn[0]->y, 159);

    renderer->fxSpawn.clear();
    for (int c = 0; c < COLS; ++c)
        setCell(c, 10, 0);
    // With the floor gone, the window ends at y 160, so the falling drip leaves it well before the
    // grid's bottom at 240.
    FX::liveWindow = [](double x, double y) { return x >= 0 && y >= 0 && x < 320 && y < 160; };
    auto lost = drip(100, 100);
    runOut(*lost);
    EXPECT_TRUE(renderer->fxSpawn.empty());
}

} // namespace

TEST_F(EffectsTest, FinishedDebrisFliesAgainAndHeldDebrisIsNeverTaken) {
    // every particle of the pool in flight and held by whoever made it
    std::vector<std::shared_ptr<DebrisFX>> held;
    for (size_t i = 0; i < Renderer::DEBRIS_POOL_SIZE; ++i)
        held.push_back(debris(40, 40));
    // one ends and leaves the effect lists, as the frame loop drops it
    const DebrisFX* finished = held[7].get();
    held[7]->active = false;
    held.erase(held.begin() + 7);
    // The renderer's list holds the particle too; while it stays there, the particle is not free
    // for reuse.
    std::erase_if(renderer->fx, [&](const auto& f) { return f.get() == finished; });
    auto again = debris(80, 20);
    EXPECT_EQ(again.get(), finished) << "the finished particle is reused";
    EXPECT_TRUE(again->active);
    EXPECT_DOUBLE_EQ(again->x, 80);
    // with none free a new one is made; a particle someone holds stays theirs
    auto fresh = debris(90, 20);
    for (const auto& h : held)
        EXPECT_NE(fresh.get(), h.get());
    EXPECT_NE(fresh.get(), again.get());
}
