// The renderer's particle factories: each particle's draws in their order, replayed on a copy of
// the play generator; the throttle; the walk that steps the effect list.
#include "EffectsFixture.h"

#include <functional>

#include "gfx/BlitRect.h"

namespace {

// Checks the burst factories by copying game->random before the call, running the factory, and
// then drawing the same numbers from the copy to predict the particles. The two streams agree only
// while both draw in the same order, so a reordered, added or dropped draw in a factory shifts the
// values after it. New particles are read from renderer->fx in creation order. The last two tests
// leave the generator alone and count particles under fxThrottle and across calls of main().
class EffectFactoriesTest : public EffectsFixture {
  protected:
    const Rectangle box{40, 50, 30, 20};

    DebrisFX& debrisAt(size_t i) { return dynamic_cast<DebrisFX&>(*renderer->fx.at(i)); }
    void expectDebris(size_t i, double x, double y, double vx, double vy,
                      const std::shared_ptr<BlitRect>& blit, const std::shared_ptr<BlitRect>& print,
                      bool smear) {
        SCOPED_TRACE(i);
        const DebrisFX& d = debrisAt(i);
        EXPECT_DOUBLE_EQ(d.x, x);
        EXPECT_DOUBLE_EQ(d.y, y);
        // Velocity is read as the gap between the present and the previous position. That
        // subtraction rounds, hence a tolerance here and an exact comparison for the position.
        EXPECT_NEAR(d.x - d.px, vx, 1e-9);
        EXPECT_NEAR(d.y - d.py, vy, 1e-9);
        EXPECT_EQ(d.blit, blit);
        EXPECT_EQ(d.print, print);
        EXPECT_EQ(d.smear, smear);
        EXPECT_TRUE(d.map);
    }
    // The small pair on a coin, else the big one, as every debris factory picks.
    std::pair<std::shared_ptr<BlitRect>, std::shared_ptr<BlitRect>> pair(Rng& r, int type) {
        const auto t = size_t(type);
        // One coin picks both blits, so a small piece leaves a small print; a second draw here
        // would put the replay out of step.
        if (r.coinFlip()) return {renderer->smallDebrisBlits[t], renderer->smallFadeBlits[t]};
        return {renderer->bigDebrisBlits[t], renderer->bigFadeBlits[t]};
    }
};

TEST_F(EffectFactoriesTest, DebrisFactoriesDrawPointBlitThenVelocity) {
    Rng r = game->random;
    renderer->createDebrisRect(box, -2, 3, Renderer::BLOOD);
    renderer->createDebrisRectDir(box, 1.5, -3, 2, Renderer::STONE);
    renderer->createDebrisExplosion(box, 4, 3, Renderer::BONE);
    renderer->createDebrisSpurt(7, 9, 2.5, 2, Renderer::BLOOD);
    ASSERT_EQ(renderer->fx.size(), 10u);
    size_t i = 0;
    for (int n = 0; n < 3; ++n, ++i) {
        const double x = box.x + r.range(box.width), y = box.y + r.range(box.height);
        auto [blit, print] = pair(r, Renderer::BLOOD);
        // range() keeps the sign of its argument, so the given speed is a minimum and at most
        // doubles: -2 gives -2 to -4.
        const double vx = -2 + r.range(-2), vy = -r.range(5.5);
        EXPECT_LE(vx, -2);
        EXPECT_GE(vx, -4);
        expectDebris(i, x, y, vx, vy, blit, print, true);
    }
    for (int n = 0; n < 2; ++n, ++i) {
        const double x = box.x + r.range(box.width), y = box.y + r.range(box.height);
        auto [blit, print] = pair(r, Renderer::STONE);
        const double vx = 1.5 + r.range(1.5), vy = -3 + r.range(-3);
        expectDebris(i, x, y, vx, vy, blit, print, true);
    }
    for (int n = 0; n < 3; ++n, ++i) {
        const double x = box.x + r.range(box.width), y = box.y + r.range(box.height);
        auto [blit, print] = pair(r, Renderer::BONE);
        // Both signs are drawn before either speed. With 4, vx lies between -4 and 4, and vy
        // between -7.5 and 0.5, so mostly upward.
        const double s1 = r.coinFlip() ? -4 : 4, s2 = r.coinFlip() ? -4 : 4;
        const double vx = r.range(s1), vy = -3.5 + r.range(s2);
        expectDebris(i, x, y, vx, vy, blit, print, true);
    }
    for (int n = 0; n < 2; ++n, ++i) {
        // A spurt starts at the given point, so it makes no position draws and its first draw is
        // the coin.
        auto [blit, print] = pair(r, Renderer::BLOOD);
        const double vx = 2.5 + r.range(2.5), vy = -r.range(4.5);
        expectDebris(i, 7, 9, vx, vy, blit, print, true);
    }
    // Equal end states also rule out extra draws after the last particle, which the value checks
    // alone would miss.
    EXPECT_EQ(game->random.r, r.r);
}

TEST_F(EffectFactoriesTest, SparksSpreadLopsidedly) {
    struct Case {
        double dx, dy, minVy, maxVy;
    } cases[] = {{2, 0, -2, 18}, {-2, 0, -18, 2}};
    for (const auto& c : cases) {
        renderer->fx.clear();
        Rng r = game->random;
        renderer->createSparks(30, 40, c.dx, c.dy, 10);
        ASSERT_EQ(renderer->fx.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            // Each axis scatters by the other axis's speed. For dx 2 and dy 0, sx comes from
            // range(0) and is 0, so vx stays 2, while sy reaches up to 4 and vy runs from -2 to -2
            // + 4 * 5 = 18.
            const double sx = r.range(2 * c.dy);
            const double vx = c.dx - c.dy + sx * r.range(5);
            const double sy = r.range(2 * c.dx);
            const double vy = c.dy - c.dx + sy * r.range(5);
            expectDebris(i, 30, 40, vx, vy, renderer->sparkBlit, nullptr, false);
            EXPECT_DOUBLE_EQ(vx, c.dx);
            EXPECT_GE(vy, c.minVy);
            EXPECT_LE(vy, c.maxVy);
        }
    }
}

TEST_F(EffectFactoriesTest, SparkRectsDriftWithoutGravityFromARandomFrame) {
    Rng r = game->random;
    renderer->createSparkRect(box, 4, 0, -1);
    ASSERT_EQ(renderer->fx.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const FX& s = *renderer->fx[i];
        const double x = box.x + r.range(box.width), y = box.y + r.range(box.height);
        const auto t = size_t(Renderer::BONE);
        // The coin is read the other way round from pair(): a true flip gives the big blit.
        // Swapping the arms would still draw the same numbers but pick the wrong size.
        const std::shared_ptr<BlitRect> blit =
            r.coinFlip() ? std::shared_ptr<BlitRect>(renderer->bigFadeBlits[t])
                         : renderer->smallFadeBlits[t];
        const double vy = r.range(-1);
        // The start frame is the last draw for each particle and is made inside the check, so this
        // line must stay after the one for vy.
        EXPECT_EQ(s.frame, r.rangeInt(30));
        EXPECT_DOUBLE_EQ(s.x, x);
        EXPECT_DOUBLE_EQ(s.y, y);
        EXPECT_EQ(s.blit, blit);
        ASSERT_TRUE(s.dir);
        EXPECT_EQ(s.dir->x, 0);
        EXPECT_DOUBLE_EQ(s.dir->y, vy);
        EXPECT_FALSE(s.looped);
        EXPECT_EQ(dynamic_cast<const DebrisFX*>(&s), nullptr);
    }
    renderer->fx.clear();
    renderer->createSparkRect(box, 3);
    for (const auto& s : renderer->fx)
        EXPECT_EQ(*s->dir, Point(0, 0));
}

TEST_F(EffectFactoriesTest, DripsDrawTheirCoinFirstAndRideTheirRectangle) {
    auto body = std::make_shared<Rectangle>(box);
    Rng r = game->random;
    renderer->createDrips(body, 3, Renderer::BLOOD);
    ASSERT_EQ(renderer->fx.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& d = dynamic_cast<const DripFX&>(*renderer->fx[i]);
        auto [blit, print] = pair(r, Renderer::BLOOD);
        const double x = box.x + r.range(box.width), y = box.y + r.range(box.height);
        // Count and speed are drawn inside the checks, count first, so these two lines cannot be
        // swapped. int() cuts the fraction: a draw of 12.7 gives a count of 42.
        EXPECT_EQ(d.count, 30 + int(r.range(30)));
        EXPECT_DOUBLE_EQ(d.speed, 0.05 + r.value());
        EXPECT_EQ(d.blit, blit);
        EXPECT_EQ(d.print, print);
        EXPECT_DOUBLE_EQ(d.x, x);
        EXPECT_DOUBLE_EQ(d.y, y);
        EXPECT_DOUBLE_EQ(d.offsetX, x - box.x);
        EXPECT_EQ(d.rect, body);
        EXPECT_TRUE(d.surface);
    }
}

TEST_F(EffectFactoriesTest, TheThrottleHalvesEveryBurstButNotSingleEffects) {
    const std::function<void()> bursts[] = {
        [&] { renderer->createSparkRect(box, 5); },
        [&] { renderer->createDebrisRect(box, 1, 5, 0); },
        [&] { renderer->createDebrisRectDir(box, 1, 1, 5, 0); },
        [&] { renderer->createDebrisExplosion(box, 1, 5, 0); },
        [&] { renderer->createDebrisSpurt(10, 10, 1, 5, 0); },
        [&] { renderer->createSparks(10, 10, 1, 1, 5); },
        [&] { renderer->createDrips(std::make_shared<Rectangle>(box), 5, 0); },
    };
    // Off comes first, on second: the checks after the loop rely on the throttle being left on. 5
    // halves to 2, rounding down, and the single particle below halves to none.
    for (bool throttle : {false, true}) {
        renderer->fxThrottle = throttle;
        for (const auto& burst : bursts) {
            renderer->fx.clear();
            burst();
            EXPECT_EQ(renderer->fx.size(), throttle ? 2u : 5u);
        }
    }
    renderer->fx.clear();
    renderer->createDebrisRect(box, 1, 1, 0);
    EXPECT_TRUE(renderer->fx.empty());
    renderer->addFX(1, 1, renderer->sparkBlit);
    renderer->addDebris(1, 1, renderer->sparkBlit);
    EXPECT_EQ(renderer->fx.size(), 2u);
}

TEST_F(EffectFactoriesTest, TheWalkSetsTheThrottleAndPrintsShowFromTheNextFrame) {
    // 101 effects switch the throttle on and 100 switch it off, so the limit is crossed only above
    // 100.
    for (int i = 0; i < 101; ++i)
        renderer->addFX(-100, -100, renderer->sparkBlit, std::nullopt, 0, false, true);
    renderer->main();
    EXPECT_TRUE(renderer->fxThrottle);
    renderer->fx.resize(100);
    renderer->main();
    EXPECT_FALSE(renderer->fxThrottle);

    renderer->fx.clear();
    floorRow(10);
    // Half a pixel above the floor's top at 160, so the first step strikes it.
    auto d = renderer->addDebris(100, 159.5, renderer->sparkBlit, 0, 0,
                                 renderer->smallFadeBlits[Renderer::BONE], true);
    renderer->main();
    EXPECT_FALSE(d->active);
    ASSERT_EQ(renderer->fxSpawn.size(), 1u);
    const auto print = renderer->fxSpawn[0];
    EXPECT_EQ(print->frame, 0);
    renderer->main();
    EXPECT_EQ(print->frame, 1);
    EXPECT_EQ(renderer->fx.size(), 1u); // the dead particle is gone, the print walks
}

} // namespace
