// Effects over time: timed healing and bleeding, decay, periodic armour, dismissal with its
// take-back and buffering, and the undead rune's survival chance.
#include <gtest/gtest.h>

#include "ai/Brain.h"
#include "engine/EffectFixture.h"
#include "engine/Face.h"
#include "gfx/Renderer.h"
#include "level/Map.h"

namespace {

// Drives effects frame by frame: a test creates one with a source, calls step for a number of
// frames and reads the character's health, modifiers and lists. Eaten effects run out, at the end
// of a fixed time or level by level; some worn ones hold until dismissed, others act after a delay
// that then starts again. Dismissal takes back what the effect still adds, and with its flag set
// it parks the effect in the buffer for a later apply. The undead rune works through the same
// dismissal, when its bearer is no longer active.
class EffectTiming : public EffectFixture {};

constexpr int E = Effect::EATEN, W = Effect::WEAPON, A = Effect::ARMOUR;

TEST_F(EffectTiming, EatenHealRestoresTwiceTheTotalOverItsTimeCappedAtTheTotal) {
    auto t = make(Character::ORC, 6);
    // Twice the total over 180 frames adds one whole total by frame 90. From 0.001 that would
    // overshoot by 0.001, far more than the tolerance, so the check below also needs the cap.
    t->health = 0.001;
    auto heal = Effect::create(Effect::HEAL, 20, E, t);
    step(90);
    EXPECT_NEAR(t->health, t->totalHealth, 1e-9); // twice the total in 180 frames: full at 90
    step(90);
    EXPECT_TRUE(heal->active);
    step(1);
    EXPECT_FALSE(heal->active);
    EXPECT_TRUE(t->effects.empty());
    EXPECT_EQ(heal->target.lock(), nullptr);
}

// One level is a twentieth of the full effect: 2 * 1/20 of the total is the tenth expected here.
TEST_F(EffectTiming, WeaponHealOfLevelOneRestoresATenth) {
    auto t = make(Character::ORC, 6);
    t->health = 0;
    Effect::create(Effect::HEAL, 1, W, t);
    step(200);
    EXPECT_NEAR(t->health, t->totalHealth / 10, 1e-9);
    EXPECT_TRUE(t->effects.empty());
}

TEST_F(EffectTiming, EatenBleedTakesHalfAndSparesTheUndead) {
    auto t = make(Character::ORC, 6);
    giveBody(t, 40, 40);
    Effect::create(Effect::BLEED, 20, E, t);
    step(91);
    EXPECT_NEAR(t->health, t->totalHealth / 2, 1e-9);
    EXPECT_EQ(t->lastCause, Effect(Effect::BLEED).nameToString());
    EXPECT_TRUE(t->effects.empty());
    EXPECT_FALSE(game->renderer->fx.empty() && game->renderer->fxSpawn.empty());

    auto undead = make(Character::SKELETON, 6);
    auto bleed = Effect::create(Effect::BLEED, 20, E, undead);
    step(91);
    EXPECT_DOUBLE_EQ(undead->health, undead->totalHealth);
    EXPECT_FALSE(bleed->active);
}

TEST_F(EffectTiming, BleedingToDeathEndsTheBleedAtOnce) {
    auto t = make(Character::ORC, 6);
    // A level 20 bleed takes half the total in 90 frames. At an even rate that is a 180th each
    // frame, so a fortieth is used up on the fifth and ten frames are enough.
    t->health = t->totalHealth / 40;
    auto bleed = Effect::create(Effect::BLEED, 20, E, t);
    step(10);
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(bleed->active);
    EXPECT_EQ(ticking(bleed), 0u);
}

TEST_F(EffectTiming, WornBleedBleedsOnceThenStaysInactive) {
    auto t = make(Character::ORC, 6);
    auto bleed = Effect::create(Effect::BLEED, 20, A, t);
    step(95);
    EXPECT_FALSE(bleed->active);
    // Inactive is not the same as removed: unlike an eaten bleed, the worn one stays in the
    // character's list although it no longer ticks.
    ASSERT_EQ(t->effects.size(), 1u);
    EXPECT_EQ(t->effects[0], bleed);
    EXPECT_EQ(ticking(bleed), 0u);
}

TEST_F(EffectTiming, WornModifiersComeOffExactly) {
    for (int id : {Effect::PROTECTION, Effect::SLOW, Effect::HASTE}) {
        SCOPED_TRACE(id);
        auto t = make(Character::ORC, 6);
        const double endurance = t->endurance;
        auto worn = Effect::create(id, 4, A, t);
        EXPECT_NE(t->speedModifier * t->protectionModifier, 1.0);
        worn->dismiss();
        EXPECT_EQ(t->protectionModifier, 1.0);
        EXPECT_EQ(t->speedModifier, 1.0);
        EXPECT_EQ(t->attackSpeedModifier, 1.0);
        EXPECT_DOUBLE_EQ(t->endurance, endurance);
    }
}

TEST_F(EffectTiming, TimedModifiersDismissedEarlyTakeBackWhatTheyStillHold) {
    for (int id : {Effect::THORNS, Effect::SLOW, Effect::HASTE, Effect::PROTECTION}) {
        SCOPED_TRACE(id);
        auto t = make(Character::CACTUAR, 6);
        const double thorns = t->thorns, endurance = t->endurance;
        auto e = Effect::create(id, 12, E, t);
        // Levels fall on frames 91, 181, 271 and 361, so level 12 is now 8. The take-back must
        // match those 8 levels and not the 12 first applied.
        step(91 + 90 * 3); // four levels decayed
        EXPECT_EQ(e->level, 8);
        e->dismiss();
        EXPECT_NEAR(t->thorns, thorns, 1e-12);
        EXPECT_EQ(t->speedModifier, 1.0);
        EXPECT_EQ(t->protectionModifier, 1.0);
        EXPECT_NEAR(t->endurance, endurance, 1e-12);
    }
}

// Each level of haste is worth 0.05. Level 2 gives 1.1 through frame 90, frame 91 drops it to
// 1.05, and frame 181 takes the last level and ends the effect.
TEST_F(EffectTiming, DecayTakesALevelEvery90FramesAndWearsOffAtZero) {
    auto r = rogueAt(0, 0);
    auto haste = Effect::create(Effect::HASTE, 2, E, r);
    step(90);
    EXPECT_NEAR(r->speedModifier, 1.1, 1e-12);
    step(1);
    EXPECT_NEAR(r->speedModifier, 1.05, 1e-12);
    EXPECT_EQ(haste->level, 1);
    step(89);
    EXPECT_TRUE(haste->active);
    step(1);
    EXPECT_FALSE(haste->active);
    EXPECT_EQ(r->speedModifier, 1.0);
    EXPECT_TRUE(logHas("the " + haste->nameToString() + " wears off"));
}

// Decay ends an effect by taking its last level; at level 0 there is none to take, so a thousand
// frames change nothing.
TEST_F(EffectTiming, ALevelZeroDecayingEffectStaysUntilDismissed) {
    auto t = make(Character::ORC, 6);
    auto slow = Effect::create(Effect::SLOW, 0, E, t);
    step(1000);
    EXPECT_TRUE(slow->active);
    EXPECT_EQ(t->speedModifier, 1.0);
}

TEST_F(EffectTiming, LevelTwentyLightShrinksEverySecondLevel) {
    auto t = make(Character::ORC, 6);
    t->light = 3;
    std::vector<int> lights;
    EffectReach::setLight = [&](Character&, int radius, int strength) {
        lights.push_back(radius);
        EXPECT_EQ(strength, 150);
    };
    // The bonus is half the level rounded up: 20 and 19 give 10, 18 gives 9, on top of the 3 set
    // above. Level 0 comes on frame 1801, and the steps below run to 1892.
    auto light = Effect::create(Effect::LIGHT, 20, E, t);
    EXPECT_EQ(t->light, 13);
    step(91);
    EXPECT_EQ(light->level, 19);
    EXPECT_EQ(t->light, 13);
    step(90);
    EXPECT_EQ(light->level, 18);
    EXPECT_EQ(t->light, 12);
    step(91 + 90 * 18);
    EXPECT_FALSE(light->active);
    EXPECT_EQ(t->light, 3);
    EXPECT_EQ(lights.back(), 3);
}

TEST_F(EffectTiming, PeriodicArmourFirstActsAfter30FramesAtTwentyAnd600AtOne) {
    for (int id :
         {Effect::TELEPORT, Effect::STUN, Effect::FEAR, Effect::CONFUSION, Effect::CHAOS}) {
        for (int lvl : {20, 1}) {
            SCOPED_TRACE(std::to_string(id) + " level " + std::to_string(lvl));
            game->effects.clear();
            auto t = make(Character::ORC, 6);
            auto e = Effect::create(id, lvl, A, t);
            // Level 20 gives 1 * 30 = 30 frames and level 1 gives 20 * 30 = 600. The count stands
            // at 1 one frame earlier and is refilled on the frame it would reach 0.
            const int first = (21 - lvl) * 30;
            step(first - 1);
            EXPECT_EQ(e->count, 1);
            step(1);
            // triggered: counting down again from its next delay
            EXPECT_GE(e->count, first);
            EXPECT_LE(e->count, id == Effect::FEAR ? first : 600);
        }
    }
}

// The two wait differently. Stun counts down to 0 and holds there until its target walks, then
// fires on the next frame; teleport does not count at all during a stun and keeps its 30.
TEST_F(EffectTiming, PeriodicEffectsWaitForAWalkingTargetAndTeleportHoldsWhileStunned) {
    auto t = make(Character::ORC, 6);
    auto stun = Effect::create(Effect::STUN, 20, A, t);
    auto teleport = Effect::create(Effect::TELEPORT, 20, A, t);
    t->state = Character::STUNNED;
    step(100);
    EXPECT_EQ(stun->count, 0);
    EXPECT_TRUE(t->stuns.empty());
    EXPECT_EQ(teleport->count, 30);
    t->state = Character::WALKING;
    step(1);
    ASSERT_EQ(t->stuns.size(), 1u);
    EXPECT_NEAR(t->stuns[0], 0.5, 1e-12);
    EXPECT_GT(stun->count, 0);
}

TEST_F(EffectTiming, WornConfusionAndFearActForThirtyFrames) {
    std::vector<int> horrors;
    EffectReach::raiseHorror = [&](Character&, int frames) { horrors.push_back(frames); };
    auto t = make(Character::ORC, 6);
    t->brain = std::make_shared<Brain>(t.get(), Brain::MONSTER);
    Effect::create(Effect::CONFUSION, 20, A, t);
    auto fear = Effect::create(Effect::FEAR, 20, A, t);
    step(30);
    EXPECT_EQ(t->brain->confusedCount, 30);
    EXPECT_EQ(horrors, std::vector<int>{30});
    EXPECT_EQ(fear->count, 30); // fear's delay has no random part
}

// A refill from nothing takes 180 * 15 = 2700 frames whatever the total is. The step per frame is
// derived from the total and remembered with targetTotalHealth, so after the total doubles a
// single call to main must bring both up to date.
TEST_F(EffectTiming, RegenerationFollowsTheTotalHealth) {
    auto t = make(Character::TROLL, 6);
    auto regen = t->racialEffect;
    ASSERT_NE(regen, nullptr);
    t->health = 0;
    for (int i = 0; i < 180 * 15; ++i)
        regen->main();
    EXPECT_NEAR(t->health, t->totalHealth, 1e-6);
    t->totalHealth *= 2;
    t->health = 0;
    regen->main();
    EXPECT_NEAR(regen->healthStep, t->totalHealth / (180.0 * 15), 1e-12);
    EXPECT_DOUBLE_EQ(regen->targetTotalHealth, t->totalHealth);
}

TEST_F(EffectTiming, ASlowedMonsterParkedAndRestoredFiftyTimesKeepsOneSlow) {
    auto t = make(Character::ORC, 6);
    auto slow = Effect::create(Effect::SLOW, 8, E, t);
    const double slowed = t->speedModifier;
    // the effects buffer's own cycle: dismissed into the buffer, then applied with no count
    for (int i = 0; i < 50; ++i) {
        step(10);
        for (auto e : std::vector<std::shared_ptr<Effect>>(t->effects))
            e->dismiss(true);
        EXPECT_EQ(t->speedModifier, 1.0);
        for (auto e : std::vector<std::shared_ptr<Effect>>(t->effectsBuffer))
            e->apply(t);
        // Emptied by hand because apply was called on the effects directly; entries left here
        // would be applied again in the next round.
        t->effectsBuffer.clear();
    }
    // 500 frames have passed, yet no level has decayed: each apply restarts the count at 90, and
    // only 10 frames follow before the next dismissal.
    EXPECT_NEAR(t->speedModifier, slowed, 1e-12);
    EXPECT_EQ(slow->count, 90);
    EXPECT_EQ(ticking(slow), 1u);
    ASSERT_EQ(t->effects.size(), 1u);
    // and through the character's own parking
    for (int i = 0; i < 50; ++i) {
        t->remove();
        t->restoreEffects();
    }
    EXPECT_NEAR(t->speedModifier, slowed, 1e-12);
    t->setStats();
    EXPECT_NEAR(t->speedModifier, slowed, 1e-12);
}

// A dying living rogue with an undead rune of level 1 returns about one time in twenty.
TEST_F(EffectTiming, UndeadSurvivalIsAChanceOfOneTwentiethALevel) {
    auto survivals = [&](int lvl) {
        int back = 0;
        const int tries = 3000;
        for (uint32_t i = 1; i <= uint32_t(tries); ++i) {
            game->random = seeded(i);
            auto r = rogueAt(0, 0);
            Effect::create(Effect::UNDEAD, lvl, E, r);
            r->applyDamage(r->health + 0.5, "test");
            back += r->active;
            if (r->active) {
                EXPECT_TRUE(r->resurrect);
                // raised by her total: the blow's overshoot stays taken
                EXPECT_NEAR(r->health, r->totalHealth - 0.5, 1e-9);
            }
        }
        return back / double(tries);
    };
    // At a true chance of 0.05 the standard deviation over 3000 tries is about 0.004, so the
    // margin is three times that. Level 20 gives 20/20, so not one try may fail.
    EXPECT_NEAR(survivals(1), 0.05, 0.012);
    EXPECT_EQ(survivals(20), 1.0);
    EXPECT_TRUE(logHas("rogue returns as undead"));
}

// The runes are level 20, which makes survival certain once it is allowed, so no seed matters.
// Clearing active by hand plays the death; the buffer flag and being undead then each block the
// return on their own.
TEST_F(EffectTiming, UndeadSurvivalNeedsALivingDeathWithoutTheBuffer) {
    auto r = rogueAt(0, 0);
    auto e = Effect::create(Effect::UNDEAD, 20, E, r);
    r->active = false;
    e->dismiss(true);
    EXPECT_FALSE(r->active);
    // a rogue turned skeleton by a worn face still counts as living
    auto s = rogueAt(0, 0);
    auto kept = Effect::create(Effect::UNDEAD, 20, E, s);
    s->name = Character::SKELETON;
    s->setStats();
    ASSERT_TRUE(s->undead);
    auto face = std::make_shared<Face>(Character::SKELETON);
    face->previousName = Character::ROGUE;
    s->armour = face;
    s->active = false;
    kept->dismiss();
    EXPECT_TRUE(s->active);
    // an undead without a face does not
    auto wraith = make(Character::WRAITH, 3);
    auto rune = Effect::create(Effect::UNDEAD, 20, W, wraith);
    wraith->active = false;
    rune->dismiss();
    EXPECT_FALSE(wraith->active);
}

// The order matters. The first death happens with no minion set and opens the portal; once
// game->minion is set, the second heals it from 1 to its total and leaves the list of areas at one
// entry.
TEST_F(EffectTiming, ADyingMonsterFeedsTheMinionOrOpensTheUnderworld) {
    std::vector<int> areas;
    EffectReach::openAreaPortal = [&](int, int, int area) {
        areas.push_back(area);
        return true;
    };
    auto m = make(Character::ORC, 4);
    Effect::create(Effect::UNDEAD, 20, W, m);
    m->applyDamage(m->totalHealth * 2, "test");
    EXPECT_EQ(areas, std::vector<int>{Map::UNDERWORLD});
    EXPECT_TRUE(logHas("the underworld portal is opened by this sacrifice"));

    auto minion = make<DummyMinion>(Character::SKELETON, 3, Character::NORMAL, Character::MINION);
    minion->health = 1;
    game->minion = minion;
    auto m2 = make(Character::ORC, 4);
    Effect::create(Effect::UNDEAD, 20, W, m2);
    m2->applyDamage(m2->totalHealth * 2, "test");
    EXPECT_DOUBLE_EQ(minion->health, minion->totalHealth);
    EXPECT_TRUE(logHas("the minion is healed by this sacrifice"));
    EXPECT_EQ(areas.size(), 1u);
}

TEST_F(EffectTiming, TheMaySurviveLineIsForTheRogueAndMinion) {
    auto r = rogueAt(0, 0);
    Effect::create(Effect::UNDEAD, 3, E, r);
    EXPECT_TRUE(logHas("rogue may survive death"));
    game->console->log.clear();
    Effect::create(Effect::UNDEAD, 3, E, make(Character::ORC, 3));
    Effect::create(Effect::UNDEAD, 3, E, r, 0, false, false);
    EXPECT_EQ(log(), "");
}

TEST_F(EffectTiming, ChaosArmourCountsDownButCastsNothingInTheAreas) {
    game->map = std::make_shared<Map>(Map::OVERWORLD, Map::AREA);
    auto t = make(Character::ORC, 6);
    auto chaos = Effect::create(Effect::CHAOS, 20, A, t);
    // The generator is copied after create, so any draws made there are already spent. One value
    // taken from the copy gives the state to expect if the trigger draws its next delay and casts
    // nothing.
    Rng oneDraw = game->random;
    oneDraw.value(); // the next delay's draw, and nothing else
    step(30);
    EXPECT_EQ(game->random.r, oneDraw.r);
    EXPECT_GE(chaos->count, 30);
    EXPECT_EQ(t->effects.size(), 1u);
    game->map.reset();
}

TEST_F(EffectTiming, AWerewolfStunsItselfNowAndThen) {
    auto wolf = make(Character::WEREWOLF, 20);
    ASSERT_NE(wolf->racialEffect, nullptr);
    // The racial effect is in neither list, as the last two checks show, so the test calls main
    // itself. Thirty calls cover the first delay of level 20.
    for (int i = 0; i < 30; ++i)
        wolf->racialEffect->main();
    ASSERT_EQ(wolf->stuns.size(), 1u);
    EXPECT_NEAR(wolf->stuns[0], 20 * 0.025, 1e-12);
    EXPECT_TRUE(wolf->effects.empty());
    EXPECT_TRUE(game->effects.empty());
}

} // namespace
