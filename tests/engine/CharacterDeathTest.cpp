// Death (its line, what it leaves, who earns it, undead return, the body leaving the world),
// levelling up into the quickening and out of it, smites, and the effects buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "engine/Corpse.h"
#include "engine/Effect.h"
#include "engine/Head.h"
#include "engine/Minion.h"
#include "engine/Stone.h"
#include "gfx/BlitClip.h"
#include "gfx/DebrisFX.h"
#include "runtime/Sprite.h"

namespace {

// An undead effect's return, as the effect brings it: a dead wearer comes back with its
// total health added and is marked for the skeleton's body.
class ReturningEffect : public Effect {
  public:
    // The same effect name, strength and source serve the one test that uses it; the return itself
    // lies in dismiss, not in how the effect is applied.
    ReturningEffect() : Effect(UNDEAD, 20, EATEN) {}
    // The wearer is locked before the base dismissal because that call lets go of the target.
    // Locked afterwards, the pointer would be empty and the dead wearer would stay dead.
    void dismiss(bool buffer) override {
        auto on = target.lock();
        Effect::dismiss(buffer);
        // Three cases end here: the effect is merely being set aside, the wearer is gone, or the
        // wearer is still alive. An effect that runs out on a living wearer must not add health or
        // ask for a new body.
        if (buffer || !on || on->active) return;
        on->active = true;
        // This adds to the health left at death instead of replacing it. A wearer struck down to
        // -1 with a total of T comes back with T - 1, which is what the undead test below expects.
        on->applyHealth(on->totalHealth);
        on->resurrect = true;
    }
};

// Keeps every dismissal and application it goes through.
class WatchedEffect : public Effect {
  public:
    // Borrowed from the test, so the vector has to outlive the effect.
    std::vector<std::string>* log;
    WatchedEffect(int name, std::vector<std::string>* log) : Effect(name, 1, EATEN), log(log) {}
    // The entry is written before the base call, so the log keeps the order in which calls arrive.
    // The default arguments are repeated because C++ takes them from the static type the call is
    // made through, and the tests call apply on a WatchedEffect pointer.
    void apply(const std::shared_ptr<Character>& on, int count = -1, bool racial = false) override {
        log->push_back("apply " + std::to_string(name));
        Effect::apply(on, count, racial);
    }
    // One method serves both for setting aside and for ending, so the prefix tells them apart:
    // name 10 gives "buffer 10" when parked and "dismiss 10" when it is over.
    void dismiss(bool buffer) override {
        log->push_back((buffer ? "buffer " : "dismiss ") + std::to_string(name));
        Effect::dismiss(buffer);
    }
};

// A secret wall that keeps the blows it takes.
class RecordingStone : public Stone {
  public:
    // Copies of the arguments as they arrived; the attacker and the last flag are left out because
    // the wall test does not look at them.
    struct Blow {
        double n;
        std::string source;
        double knockback;
        bool critical;
    };
    std::vector<Blow> blows;
    RecordingStone() : Stone(0, 0, SECRET_WALL) {}
    // The base version is not called, so a recorded blow costs no health and kills nothing. The
    // test can then read the state and facing that smite itself left on the wall.
    void applyDamage(double n, const std::string& source, double knockback, bool critical,
                     Character*, bool) override {
        blows.push_back({n, source, knockback, critical});
    }
};

class CharacterDeath : public FightFixture {};

TEST_F(CharacterDeath, AKoboldSlainByTheRogue) {
    auto kobold = make(Character::KOBOLD, 1);
    // Half a point of health and no defence against an attack of 10 make the one blow enough to
    // kill.
    kobold->health = 0.5;
    kobold->defence = 0;
    rogue->attack = 10;
    giveBody(*rogue, 5);
    drawNext(0.5);
    rogue->meleeAttack(kobold);
    EXPECT_FALSE(kobold->active);
    EXPECT_EQ(lastLine(), shown("kobold punished by rogue"));
}

// The line is built from the name, the manner of death and the cause. An orc is "beat" and a troll
// "gutted", but a critical blow puts "decapitated" in place of the race's word, and the elite
// goblin gets that word without a critical blow.
TEST_F(CharacterDeath, DeathLinesNameTheMethodAndTheCause) {
    struct Case {
        const char* what;
        int race;
        int rank;
        std::string unique;
        std::string cause;
        bool critical;
        const char* line;
    };
    const Case cases[] = {
        {"the race's word", Character::ORC, Character::NORMAL, "", "trap", false,
         "orc beat by trap"},
        {"a critical blow decapitates", Character::ORC, Character::NORMAL, "", "rogue", true,
         "orc decapitated by rogue"},
        {"a proper name", Character::TROLL, Character::NORMAL, "Ugg", "explosion", false,
         "Ugg gutted by explosion"},
        {"the elite goblin", Character::GOBLIN, Character::ELITE, "", "minion", false,
         "decapitated by minion"},
    };
    for (const auto& c : cases) {
        auto victim = make(c.race, 2, Character::MONSTER, c.rank);
        if (!c.unique.empty()) victim->uniqueNameStr = c.unique;
        // One more than the health it has, so the victim ends at -1 whatever health its level and
        // rank gave it.
        victim->applyDamage(victim->health + 1, c.cause, 0, c.critical);
        std::string expect = c.line;
        // The elite's name is read from the victim itself, so the table holds just the part of the
        // line that follows the name.
        if (c.rank == Character::ELITE) expect = victim->nameToString() + " " + expect;
        EXPECT_EQ(lastLine(), shown(expect)) << c.what;
    }
}

// A head (half the total health as its damage) and a corpse on decapitating deaths only.
TEST_F(CharacterDeath, HeadsAndCorpsesOnDecapitatingDeaths) {
    struct Case {
        const char* what;
        int race;
        int rank;
        bool critical;
        // Sends the case through smite first, so the damage comes from smiteDamage and not from a
        // fixed number.
        bool bySmite;
        bool decapitated;
    };
    const Case cases[] = {
        {"an ordinary blow", Character::ORC, Character::NORMAL, false, false, false},
        {"a critical blow", Character::ORC, Character::NORMAL, true, false, true},
        {"a smite's landing", Character::DROW, Character::CHAMPION, false, true, true},
        {"the elite goblin by any blow", Character::GOBLIN, Character::ELITE, false, false, true},
        {"a normal goblin", Character::GOBLIN, Character::NORMAL, false, false, false},
        {"an elite orc", Character::ORC, Character::ELITE, false, false, false},
    };
    for (const auto& c : cases) {
        // Heads and corpses of the previous case would spoil the counts, and the check of the
        // first entity further down relies on this victim's head being at index 0.
        game->entities.clear();
        auto victim = make(c.race, 3, Character::MONSTER, c.rank);
        if (c.bySmite) {
            // A smite of 2 sets a damage of 3, half as much again, so with 1 health the landing is
            // sure to exceed what is left.
            victim->health = 1;
            victim->smite(Character::RIGHT, 2);
            // what the flight deals where it strikes the wall
            victim->applyDamage(victim->smiteDamage, "smite", 0, true);
        } else {
            victim->applyDamage(victim->health + 1, "rogue", 0, c.critical);
        }
        // Stops here if the victim lives, since the checks on its remains would then mean nothing.
        ASSERT_FALSE(victim->active) << c.what;
        EXPECT_EQ(countEntities<Head>(), c.decapitated ? 1u : 0u) << c.what;
        EXPECT_EQ(countEntities<Corpse>(), c.decapitated ? 1u : 0u) << c.what;
        // Both sides are truth values: the word must be in the death line exactly when a head and
        // a corpse are expected, so the text and the remains cannot drift apart.
        EXPECT_EQ(lastLine().find(shown("decapitated")) != std::string::npos, c.decapitated)
            << c.what;
        if (!c.decapitated) continue;
        for (const auto& e : game->entities) {
            // The victim is held weakly by head and corpse, so it is locked before comparing. The
            // loop still holds the victim, which keeps the lock from coming back empty.
            if (auto* head = dynamic_cast<Head*>(e.get())) {
                EXPECT_EQ(head->victim.lock(), victim) << c.what;
                EXPECT_DOUBLE_EQ(head->damage, victim->totalHealth * 0.5) << c.what;
            } else if (auto* corpse = dynamic_cast<Corpse*>(e.get())) {
                EXPECT_EQ(corpse->victim.lock(), victim) << c.what;
            }
        }
        // the head first, then the corpse
        EXPECT_NE(dynamic_cast<Head*>(game->entities[0].get()), nullptr) << c.what;
    }
}

// The rogue earns a monster's reward times its rank, whoever or whatever killed it.
TEST_F(CharacterDeath, TheRogueEarnsEveryMonstersRewardByRank) {
    struct Case {
        const char* what;
        int type;
        int rank;
        std::string cause;
        bool byMinion;
        // The separate awards in order, not their sum. An empty list means that no award was made
        // at all, which differs from an award of 0.
        std::vector<double> gains;
    };
    const Case cases[] = {
        {"normal, by the rogue", Character::MONSTER, Character::NORMAL, "rogue", false, {7}},
        {"champion, by the minion",
         Character::MONSTER,
         Character::CHAMPION,
         "skeleton",
         true,
         {14}},
        {"elite, by a trap", Character::MONSTER, Character::ELITE, "trap", false, {21}},
        {"elite, by the quickening",
         Character::MONSTER,
         Character::ELITE,
         "quickening",
         false,
         {21}},
        {"the minion is worth nothing", Character::MINION, Character::NORMAL, "orc", false, {}},
        {"a stone is worth nothing", Character::STONE, Character::NORMAL, "rogue", false, {}},
    };
    // Made once and shared by the cases, as it is just passed as the attacker. The reward is
    // expected on the rogue's list even when this minion strikes the blow.
    auto minion = make(Character::SKELETON, 1, Character::MINION, Character::NORMAL, 4);
    for (const auto& c : cases) {
        // The rogue is the same throughout, so without this the second case would find 7 and 14
        // where it expects 14 alone.
        rogue->gains.clear();
        auto victim = make(Character::ORC, 2, c.type, c.rank);
        // Overrides the reward the orc came with, so the results depend on type and rank alone: 7
        // times 1 for normal, 7 times 2 for champion, 7 times 3 for elite.
        victim->xpReward = 7;
        victim->applyDamage(victim->health + 1, c.cause, 0, false,
                            c.byMinion ? minion.get() : nullptr);
        EXPECT_EQ(rogue->gains, c.gains) << c.what;
    }
}

TEST_F(CharacterDeath, TheDeadLeaveTheWorldInABurstWithAShakeAndASound) {
    auto victim = make(Character::ORC, 1);
    auto rune = std::make_shared<Effect>(Effect::HASTE, 1, Effect::EATEN);
    // Applied before the blow so that the death has a live effect to dismiss. The test keeps its
    // own pointer, and can look at the effect after the victim's list has dropped it.
    rune->apply(victim);
    victim->applyDamage(victim->health + 1, "rogue");
    EXPECT_FALSE(victim->active);
    // The link is checked from both ends: the body no longer knows a world, and the world no
    // longer lists the body. Clearing one side alone would leave a dead body that still collides
    // or a collider with a stale world.
    EXPECT_EQ(victim->collider->world, nullptr);
    EXPECT_TRUE(game->world->colliders.empty());
    EXPECT_EQ(renderer->fx.size(), 40u);
    EXPECT_EQ(renderer->shakeOffset.y, 3);
    EXPECT_TRUE(queued("kill"));
    // Death has to dismiss the effect and not just empty the list: the effect also becomes
    // inactive and gives up its target.
    EXPECT_TRUE(victim->effects.empty());
    EXPECT_FALSE(rune->active);
    EXPECT_TRUE(rune->target.expired());
}

// The undead return comes through the dismissal of the effect: the death line stands, the
// body stays, and the skeleton's race is asked for.
TEST_F(CharacterDeath, AnUndeadEffectBringsTheMinionBackAsASkeleton) {
    auto minion = make(Character::ORC, 3, Character::MINION);
    const double total = minion->totalHealth;
    // The test keeps no pointer of its own, so from here the effect lives through the minion's
    // list until death dismisses it.
    std::make_shared<ReturningEffect>()->apply(minion);
    minion->applyDamage(minion->health + 1, "troll");
    // The death line, then the effect's own word of the return.
    EXPECT_NE(game->console->log.find(shown("orc beat by troll") + "\n"), std::string::npos);
    EXPECT_TRUE(minion->active);
    // The blow leaves -1 and the return adds the full total, hence one short of full health.
    EXPECT_DOUBLE_EQ(minion->health, total - 1);
    // Exactly one request, for the skeleton. The mark set in the effect's dismissal is used up by
    // the same death, so resurrect is false again and a later death does not bring the minion back
    // by itself.
    EXPECT_EQ(minion->raceChanges, std::vector<int>{Character::SKELETON});
    EXPECT_FALSE(minion->resurrect);
    // Unlike an ordinary death, the body must still be in the world, or the returned minion would
    // no longer collide with anything.
    EXPECT_EQ(minion->collider->world, game->world.get());
}

// The queue is a flag and not a counter: going from level 3 to 5 in two steps before quicken is
// called gives one quickening, with one group of sounds. The health is filled at the moment of
// levelling, without waiting for the quickening.
TEST_F(CharacterDeath, LevelUpHealsAndQueuesOneQuickening) {
    auto orc = make(Character::ORC, 3);
    orc->health = 1;
    orc->levelUp();
    orc->levelUp();
    EXPECT_EQ(orc->level, 5);
    EXPECT_DOUBLE_EQ(orc->health, orc->totalHealth);
    // Compared with an orc made at level 5, so stats reached by levelling up must equal those of a
    // character created at that level.
    EXPECT_DOUBLE_EQ(orc->totalHealth, make(Character::ORC, 5)->totalHealth);
    EXPECT_TRUE(orc->quickenQueued);

    orc->quicken();
    EXPECT_FALSE(orc->quickenQueued) << "one quickening for both";
    ASSERT_EQ(game->soundQueue->groups.size(), 1u);
    EXPECT_TRUE(groupAsked("quickening"));
}

// Level 20 is the top. The call has to leave even the wounded health alone, so it cannot be used
// as a free healing, and no quickening is queued.
TEST_F(CharacterDeath, AtLevelTwentyALevelUpDoesNothing) {
    auto orc = make(Character::ORC, 20);
    orc->health = 1;
    const double total = orc->totalHealth;
    orc->levelUp();
    EXPECT_EQ(orc->level, 20);
    EXPECT_DOUBLE_EQ(orc->health, 1);
    EXPECT_DOUBLE_EQ(orc->totalHealth, total);
    EXPECT_FALSE(orc->quickenQueued);
}

// The fields are first moved away from the values expected at the end, so a reset that quicken
// leaves out shows up as a failure.
TEST_F(CharacterDeath, QuickeningStartsReadyAndLoose) {
    auto orc = make(Character::ORC, 3);
    auto rider = make(Character::KOBOLD, 1);
    // Something standing on the orc is a child of its collider, and quickening must release it so
    // that it is not carried along.
    orc->collider->addChild(rider->collider.get());
    orc->state = Character::STUNNED;
    orc->stunCount = 0.7;
    orc->attackCount = 0.2;
    orc->dir = Character::LEFT;
    orc->lungeState = Character::LUNGE_BACK;
    orc->quickenQueued = true;
    game->frameCount = 31;
    orc->quicken();
    EXPECT_EQ(orc->state, Character::QUICKENING);
    EXPECT_EQ(orc->dir, Character::RIGHT);
    EXPECT_EQ(orc->quickeningCount, Character::QUICKENING_DELAY);
    EXPECT_EQ(orc->stunCount, 0);
    EXPECT_EQ(orc->attackCount, 1);
    EXPECT_EQ(orc->lungeState, Character::LUNGE_FORWARD);
    // The current frame number goes into this field, which is how a restack of the worn graphics
    // is asked for: at frame 31 it must read 31.
    EXPECT_EQ(orc->equipmentGfxLayerUpdateCount, 31);
    EXPECT_TRUE(orc->collider->children.empty()) << "divorced";
}

// The minion's quickening keeps quiet while the rogue's is heard.
TEST_F(CharacterDeath, ASharedLevelUpIsHeardOnce) {
    auto minion = make<Minion>(Character::SKELETON, 3, Character::MINION);
    struct Case {
        const char* what;
        bool rogueQuickens;
        size_t groupsAsked;
    };
    for (const auto& c : {Case{"together", true, 1}, Case{"the minion alone", false, 1}}) {
        quiet();
        // The first case leaves the rogue quickening. Without this reset the second case would not
        // be the minion alone, and its own sound would not be tested.
        rogue->state = Character::WALKING;
        if (c.rogueQuickens) rogue->quicken();
        // Read before the minion quickens, so a change it makes to the rogue's sound can be
        // noticed. The 0 covers the case where nothing sounds yet and is not compared later.
        const double volume =
            game->soundQueue->sounds.empty() ? 0 : game->soundQueue->sounds.at(0).value;
        minion->quicken();
        // One group in both cases, for different reasons: together it is the rogue's and the
        // minion adds none, alone it is the minion's own.
        EXPECT_EQ(game->soundQueue->groups.size(), c.groupsAsked) << c.what;
        ASSERT_EQ(game->soundQueue->sounds.size(), 1u) << c.what;
        if (c.rogueQuickens) {
            EXPECT_DOUBLE_EQ(game->soundQueue->sounds.at(0).value, volume) << c.what;
        }
    }
}

// Levels 2 and 19 get the welcome with their number, while 20 gets a line of its own, so the
// switch lies at the top level itself.
TEST_F(CharacterDeath, TheRogueIsWelcomedToHerLevel) {
    struct Case {
        int level;
        const char* line;
    };
    for (const auto& c :
         {Case{2, "welcome to level 2 rogue"}, Case{19, "welcome to level 19 rogue"},
          Case{20, "rogue has reached maximum level"}}) {
        rogue->level = c.level;
        rogue->gfx = std::make_shared<Sprite>();
        // The colour multipliers stay at 1 and the offsets at 200 stand for the brightening at its
        // height, which finishing must bring back to 0.
        rogue->gfx->colorTransform = ColorTransform(1, 1, 1, 1, 200, 200, 200, 0);
        rogue->state = Character::QUICKENING;
        rogue->finishQuicken();
        EXPECT_EQ(rogue->state, Character::WALKING);
        EXPECT_EQ(lastLine(), shown(c.line));
        EXPECT_EQ(rogue->gfx->colorTransform.redOffset, 0) << "brightening undone";
    }
    // Counted before the orc finishes, so an unchanged number shows that it printed nothing.
    const int lines = linesPrinted();
    auto orc = make(Character::ORC, 2);
    orc->state = Character::QUICKENING;
    orc->finishQuicken();
    EXPECT_EQ(linesPrinted(), lines) << "only the rogue is welcomed";
}

// The direction given is the way the victim flies, so it ends up looking the opposite way: smitten
// to the right, it looks left, where the blow came from. The ring appears on that same side.
TEST_F(CharacterDeath, ASmiteSetsUpTheFlightAndFacesTheBlow) {
    struct Case {
        const char* what;
        int dir;
        int looking;
        double fxX; // relative to the body's left edge
        double drift;
    };
    for (const auto& c : {Case{"from the left", Character::RIGHT, Character::LEFT, 0, 1},
                          Case{"from the right", Character::LEFT, Character::RIGHT, 10, -1}}) {
        quiet();
        // A ring left from the first case would break the count of one and put the wrong ring at
        // index 0.
        renderer->fx.clear();
        auto orc = make(Character::ORC, 2);
        orc->stunCount = 0.5;
        orc->smite(c.dir, 4);
        EXPECT_EQ(orc->state, Character::SMITED) << c.what;
        EXPECT_EQ(orc->collider->state, Collider::HOVER) << c.what;
        EXPECT_EQ(orc->dir, c.dir) << c.what;
        // Half as much again as the amount passed in: 4 becomes 6.
        EXPECT_DOUBLE_EQ(orc->smiteDamage, 6) << c.what;
        EXPECT_EQ(orc->stunCount, 0) << c.what;
        EXPECT_EQ(orc->looking, c.looking) << c.what;
        EXPECT_TRUE(groupAsked("smite")) << c.what;
        ASSERT_EQ(renderer->fx.size(), 1u) << c.what;
        const auto& ring = *renderer->fx[0];
        EXPECT_DOUBLE_EQ(ring.x, orc->collider->x + c.fxX) << c.what;
        EXPECT_DOUBLE_EQ(ring.y, orc->collider->y + orc->collider->height / 2) << c.what;
        const auto& ringBlit =
            c.dir == Character::RIGHT ? renderer->smiteRightBlit : renderer->smiteLeftBlit;
        // The ring holds its blit as a BlitRect pointer, so the clip is cast to that base before
        // the addresses are compared.
        EXPECT_EQ(ring.blit.get(), static_cast<BlitRect*>(ringBlit.get())) << c.what;
        ASSERT_TRUE(ring.dir.has_value()) << c.what;
        EXPECT_DOUBLE_EQ(ring.dir->x, c.drift) << c.what;
    }
}

TEST_F(CharacterDeath, BlessedArmourTurnsASmiteIntoSparks) {
    auto orc = make(Character::ORC, 2);
    orc->armour = std::make_shared<Item>(Item::HALO, Item::ARMOUR, 1);
    orc->armour->holyState = Item::BLESSED;
    // Set to the side the blow does not come from. An ordinary smite to the right would turn the
    // orc left, so this shows that the blessed armour also prevents the turn.
    orc->looking = Character::RIGHT;
    orc->smite(Character::RIGHT, 4);
    EXPECT_EQ(orc->state, Character::WALKING);
    EXPECT_EQ(orc->looking, Character::RIGHT);
    EXPECT_DOUBLE_EQ(orc->smiteDamage, 0);
    EXPECT_TRUE(groupAsked("smite"));
    // Ten sparks take the place of the single ring, while the sound of the smite is kept.
    ASSERT_EQ(renderer->fx.size(), 10u);
    for (const auto& spark : renderer->fx) {
        EXPECT_DOUBLE_EQ(spark->x, orc->collider->x) << "from the edge the blow came to";
        EXPECT_EQ(spark->blit, renderer->sparkBlit);
    }
}

TEST_F(CharacterDeath, ASecretWallSmittenWithHalfOfFourTakesThreeAtOnce) {
    auto wall = std::make_shared<RecordingStone>();
    giveBody(*wall, 7);
    // Half of 4 is 2, and the usual half as much again makes 3. A wall cannot fly, so the damage
    // is dealt inside smite and not on striking something later.
    wall->smite(Character::LEFT, 4 * 0.5);
    ASSERT_EQ(wall->blows.size(), 1u);
    EXPECT_DOUBLE_EQ(wall->blows[0].n, 3);
    EXPECT_EQ(wall->blows[0].source, "smite");
    EXPECT_DOUBLE_EQ(wall->blows[0].knockback, 0);
    EXPECT_TRUE(wall->blows[0].critical);
    // No flight has begun, yet the wall still turns towards the blow: smitten to the left, it
    // looks right.
    EXPECT_NE(wall->state, Character::SMITED);
    EXPECT_EQ(wall->looking, Character::RIGHT);
}

// Parking and coming back: the same effects, dismissed for the buffer and applied afresh.
TEST_F(CharacterDeath, TheEffectsBufferKeepsEffectsAsideAndAppliesThemAgain) {
    std::vector<std::string> log;
    auto orc = make(Character::ORC, 2);
    auto haste = std::make_shared<WatchedEffect>(Effect::HASTE, &log);
    auto light = std::make_shared<WatchedEffect>(Effect::LIGHT, &log);
    haste->apply(orc, 50);
    light->apply(orc, 60);
    // Drops the two entries of the first application, so the log starts with the parking.
    log.clear();

    orc->bufferEffects();
    EXPECT_TRUE(orc->effects.empty());
    // The same objects in the same order, not copies. They are inactive while parked, and the
    // order decides the order in which they are applied again.
    EXPECT_EQ(orc->effectsBuffer, (std::vector<std::shared_ptr<Effect>>{haste, light}));
    EXPECT_FALSE(haste->active);

    orc->restoreEffects();
    EXPECT_TRUE(orc->effectsBuffer.empty());
    EXPECT_EQ(orc->effects, (std::vector<std::shared_ptr<Effect>>{haste, light}));
    EXPECT_TRUE(haste->active);
    EXPECT_EQ(haste->target.lock(), orc);

    // A real dismissal this time, so the log shows "dismiss" and not "buffer", and nothing is left
    // to restore.
    orc->removeEffects();
    EXPECT_TRUE(orc->effects.empty());
    EXPECT_TRUE(orc->effectsBuffer.empty());
    const std::vector<std::string> expect = {
        "buffer 10", "buffer 0", "apply 10", "apply 0", "dismiss 10", "dismiss 0",
    };
    EXPECT_EQ(log, expect);
}

// Effects read back onto the list without being applied still come and go.
TEST_F(CharacterDeath, EffectsNeverAppliedStillComeAndGo) {
    auto orc = make(Character::ORC, 2);
    auto haste = std::make_shared<Effect>(Effect::HASTE, 1, Effect::EATEN);
    auto slow = std::make_shared<Effect>(Effect::SLOW, 1, Effect::EATEN);
    // Put straight onto the list, so neither effect has a target. Parking must still move them,
    // although their dismissal finds no wearer to act on.
    orc->effects = {haste, slow};
    orc->bufferEffects();
    EXPECT_TRUE(orc->effects.empty());
    EXPECT_EQ(orc->effectsBuffer.size(), 2u);
    orc->restoreEffects();
    EXPECT_EQ(orc->effects, (std::vector<std::shared_ptr<Effect>>{haste, slow}));
    // Restoring goes through apply, which gives the effect the target it lacked until now.
    EXPECT_EQ(slow->target.lock(), orc);

    auto stray = std::make_shared<Effect>(Effect::HASTE, 1, Effect::EATEN);
    orc->effects.push_back(stray);
    // The list has to be emptied even though the stray has no target through which it could take
    // itself off.
    orc->removeEffects();
    EXPECT_TRUE(orc->effects.empty());
    EXPECT_FALSE(stray->active);
}

} // namespace
