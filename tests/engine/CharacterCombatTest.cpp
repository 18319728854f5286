// The to-hit roll at its boundaries, the melee strike's damage, smites, leech and thorns, the
// receiving side (damage, health, stuns), who fights whom and being landed on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Gate.h"
#include "engine/Stone.h"
#include "gfx/DebrisFX.h"
#include "runtime/Sprite.h"
#include "sound/SoundTable.h"

namespace {

// A brain that only keeps whom it was told to flee from.
class FleeingBrain : public Brain {
  public:
    // Kept in call order and as owning pointers, so a test can count the flights a strike started
    // and compare the first with the target itself.
    std::vector<std::shared_ptr<Character>> fledFrom;
    // Records the call and does not pass it on to the base class, so the attacker starts no real
    // flight in the middle of a test.
    void flee(const std::shared_ptr<Character>& from) override { fledFrom.push_back(from); }
};

// Most tests here fix the random generator first and strike second, so the number and order of
// draws a strike makes is part of what they pin down. A new draw placed before the hit roll, or
// between the roll and the draw a case steers, would shift these tests even if the rules of combat
// stayed the same.
class CharacterCombat : public FightFixture {
  protected:
    // Two orcs face to face: the attacker at column 6 looking right, the target at 7
    // looking left, no armour, no weapon, nothing that draws after the roll.
    std::shared_ptr<Fighter> attacker, target;

    // The base fixture runs first because the fighters are made through it. One is a monster and
    // the other a minion, two types that count as enemies of each other. The stats that come with
    // race and level are then overwritten, so the expected numbers in the tests follow from the
    // values set here.
    void SetUp() override {
        FightFixture::SetUp();
        attacker = make(Character::ORC, 1, Character::MONSTER, Character::NORMAL, 6);
        target = make(Character::ORC, 1, Character::MINION, Character::NORMAL, 7);
        for (auto* c : {attacker.get(), target.get()}) {
            // With no stun on either side an ordinary hit has no stun chance and makes no second
            // draw, and with no knockback it adds no force. Tests that need these set them again
            // themselves.
            c->stun = c->knockback = c->endurance = 0;
            c->health = c->totalHealth = 100;
        }
        attacker->looking = Character::RIGHT;
        target->looking = Character::LEFT;
        attacker->damage = 2;
        // With attack 10 against defence 0 any ordinary roll hits, for example 10 + 0.5 > 0. A
        // draw of 0.05 or less still misses, which is how a test forces a miss without touching
        // these stats.
        attacker->attack = 10;
        target->defence = 0;
    }

    // One strike whose roll is an ordinary hit (or the given draw).
    void strike(double roll = 0.5) {
        // The generator has to be set right before the blow, since the roll is the first draw
        // meleeAttack takes. Only that first draw is chosen. Tests that care about a second one
        // use drawsWhere and call meleeAttack themselves.
        drawNext(roll);
        attacker->meleeAttack(target);
    }
    // Counts from 100, not from the health before the blow, so it tells the damage of one strike
    // only if the target stood at 100 when struck. Loops that use it restore the health on each
    // pass.
    double dealt() const { return 100 - target->health; }
};

TEST_F(CharacterCombat, ToHitBoundaries) {
    struct Case {
        const char* what;
        double roll;
        bool justBelow; // the last draw below roll rather than the first at or above it
        double attack;
        double defence;
        bool defenceAfterRoll; // defence is attack + the drawn roll + the value above
        int expect;
    };
    // The two ends of the roll ignore the stats: 0.94 and up is critical even with attack 0
    // against defence 100, and 0.05 and below misses even with attack 100 against defence 0.
    // Between them attack plus roll must be strictly greater than the defence, so a tie is a miss
    // and a defence lower by 1e-9 is a hit.
    const Case cases[] = {
        {"first draw at 0.94 beats any defence", 0.94, false, 0, 100, false,
         Character::CRITICAL | Character::STUN},
        {"last draw below 0.94 is an ordinary roll", 0.94, true, 0, 100, false, Character::MISS},
        {"last draw below 0.94 that beats the defence hits", 0.94, true, 10, 0, false,
         Character::HIT},
        {"draw at 0.05 or below misses any attack", 0.05, true, 100, 0, false, Character::MISS},
        {"first draw above 0.05 rolls", 0.05, false, 100, 0, false, Character::HIT},
        {"attack equal to defence misses", 0.5, false, 0.4, 0, true, Character::MISS},
        {"attack just above defence hits", 0.5, false, 0.4, -1e-9, true, Character::HIT},
    };
    for (const auto& c : cases) {
        if (c.justBelow)
            drawJustBelow(c.roll);
        else
            drawNext(c.roll);
        attacker->attack = c.attack;
        // peek must come after the draw was chosen and must not use it up, because hit has to roll
        // that same number. With attack 0.4 and a roll near 0.5 the defence becomes about 0.9,
        // exactly the sum hit compares it with, so the tie does not depend on which draw was
        // found.
        target->defence = c.defenceAfterRoll ? c.attack + peek() + c.defence : c.defence;
        EXPECT_EQ(attacker->hit(*target, Item::MELEE), c.expect) << c.what;
    }
}

TEST_F(CharacterCombat, IndifferentAttackerMissesWithoutDrawing) {
    attacker->indifferent = true;
    // A draw of 0.99 would be a critical hit for anyone else, so the miss can only come from the
    // indifference.
    drawNext(0.99);
    const uint32_t before = game->random.r;
    EXPECT_EQ(attacker->hit(*target, Item::MELEE), Character::MISS);
    // The generator's state is unchanged, which shows that the indifference is checked before the
    // roll. Rolling first and discarding the result would shift the later draws.
    EXPECT_EQ(uint32_t(game->random.r), before);
}

// The item adds its attack and stun only for its own kind of attack; armour adds defence.
TEST_F(CharacterCombat, ItemsCountForTheirRangeAndArmourDefends) {
    struct Case {
        const char* what;
        int range;
        double armourDefence;
        int expect;
    };
    // The roll is about 0.5 and the defence 0.9. The melee weapon brings the sum to 0 + 0.5 + 0.5
    // = 1, which beats 0.9. A bow's 0.5 is left out, so 0.5 fails. Armour of 0.5 raises the
    // defence to 1.4, and the same sum of 1 is no longer enough.
    const Case cases[] = {
        {"melee weapon lifts the roll", Item::MELEE, 0, Character::HIT},
        {"a bow does not help in melee", Item::MISSILE, 0, Character::MISS},
        {"armour cancels the weapon", Item::MELEE, 0.5, Character::MISS},
    };
    for (const auto& c : cases) {
        attacker->attack = 0;
        target->defence = 0.9;
        auto sword = weapon(c.range);
        sword->attack = 0.5;
        auto armour = std::make_shared<Item>(Item::HELMET, Item::ARMOUR, 1);
        armour->defence = c.armourDefence;
        target->armour = armour;
        drawNext(0.5);
        EXPECT_EQ(attacker->hit(*target, Item::MELEE, sword.get()), c.expect) << c.what;
    }
}

// A hit draws a second time only when there is a chance of stunning, and stuns when that
// draw is no greater than the chance.
TEST_F(CharacterCombat, StunChanceIsASecondDrawDampedByEndurance) {
    struct Case {
        const char* what;
        double ownStun, itemStun, endurance;
        int itemRange;
        double secondAbove, secondBelow; // the second draw lies in this window
        int expect;
        int draws;
    };
    // The chance is the attacker's own stun plus that of a matching item, times one minus the
    // target's endurance. With 0.2 + 0.1 and no endurance it is 0.3, so a draw below 0.29 stuns
    // and one above 0.31 does not. Endurance 0.5 brings it down to 0.15, and the window from 0.16
    // to 0.29 holds draws that would have stunned without the damping.
    const Case cases[] = {
        {"no chance: one draw", 0, 0, 0, Item::MELEE, 0, 1, Character::HIT, 1},
        {"second draw under the chance", 0.2, 0.1, 0, Item::MELEE, 0, 0.29,
         Character::HIT | Character::STUN, 2},
        {"second draw over the chance", 0.2, 0.1, 0, Item::MELEE, 0.31, 1, Character::HIT, 2},
        {"endurance halves the chance", 0.2, 0.1, 0.5, Item::MELEE, 0.16, 0.29, Character::HIT, 2},
        {"a missile's stun stays out of melee", 0, 1, 0, Item::MISSILE, 0, 1, Character::HIT, 1},
        {"endurance 1 leaves no chance", 0.5, 0.5, 1, Item::MELEE, 0, 1, Character::HIT, 1},
    };
    for (const auto& c : cases) {
        attacker->stun = c.ownStun;
        target->endurance = c.endurance;
        auto sword = weapon(c.itemRange);
        sword->stun = c.itemStun;
        drawsWhere(
            [&](const std::vector<double>& d) {
                // The first draw stays well inside the ordinary range. A roll of 0.94 or more
                // would stun without any second draw, and one of 0.05 or less would miss before
                // the stun came up.
                return d[0] > 0.1 && d[0] < 0.9 && d[1] > c.secondAbove && d[1] < c.secondBelow;
            },
            2);
        // Read after drawsWhere has set the generator and before the blow, so that drawsSince
        // counts what hit itself used.
        const uint32_t before = game->random.r;
        EXPECT_EQ(attacker->hit(*target, Item::MELEE, sword.get()), c.expect) << c.what;
        EXPECT_EQ(drawsSince(before), c.draws) << c.what;
    }
}

TEST_F(CharacterCombat, WithoutAnItemTheHandOfTheLungeStrikes) {
    attacker->attack = 0;
    target->defence = 0.9;
    auto sword = weapon(Item::MELEE);
    sword->attack = 0.5;
    // The same sword stays in the throwing hand for both blows, and no item is passed to hit.
    // Forward, the empty weapon hand leaves 0 + 0.5 against 0.9, a miss. Back, the throwable adds
    // its 0.5 and the sum of 1 hits.
    attacker->throwable = sword;
    drawNext(0.5);
    EXPECT_EQ(attacker->hit(*target, Item::MELEE), Character::MISS) << "forward: no weapon";
    attacker->lungeState = Character::LUNGE_BACK;
    drawNext(0.5);
    EXPECT_EQ(attacker->hit(*target, Item::MELEE), Character::HIT) << "back: the throwable";
}

// Damage 2 by race: a backstab doubles, a critical doubles again, and a blessed weapon's
// smite sets half aside for the flight and halves what is dealt now.
TEST_F(CharacterCombat, BackstabCriticalAndSmite) {
    struct Case {
        const char* what;
        int race;
        bool behind;
        bool critical;
        bool blessed;
        double dealt;
        double smiteDamage; // 0: no smite
    };
    // A critical backstab goes 2, 4, 8. With the blessed blade only 4 of the 8 is dealt at once,
    // and smiteDamage holds 6 for the flight. The backstab depends on the attacker's race, so the
    // orc in the same place deals a plain 2.
    const Case cases[] = {
        {"rogue from the front", Character::ROGUE, false, false, false, 2, 0},
        {"rogue from behind", Character::ROGUE, true, false, false, 4, 0},
        {"husband from behind", Character::HUSBAND, true, false, false, 4, 0},
        {"orc from behind: no backstab", Character::ORC, true, false, false, 2, 0},
        {"critical from the front", Character::ROGUE, false, true, false, 4, 0},
        {"critical backstab", Character::ROGUE, true, true, false, 8, 0},
        {"critical backstab with a blessed blade", Character::ROGUE, true, true, true, 4, 6},
    };
    for (const auto& c : cases) {
        // A new target for each case, because a smite leaves its victim in another state and
        // turned around. strike and dealt use the member, so replacing it is enough.
        target = make(Character::ORC, 1, Character::MONSTER, Character::NORMAL, 7);
        target->health = target->totalHealth = 100;
        target->endurance = 1; // no stun or push to muddle the numbers
        target->defence = 0;
        // The attacker stands to the left and looks right, so a target that also looks right shows
        // its back.
        target->looking = c.behind ? Character::RIGHT : Character::LEFT;
        attacker->name = c.race;
        auto blade = weapon(Item::MELEE, 0, 1);
        blade->holyState = c.blessed ? Item::BLESSED : Item::NO_CURSE;
        attacker->weapon = blade;
        renderer->fx.clear();
        strike(c.critical ? 0.94 : 0.5);
        EXPECT_DOUBLE_EQ(dealt(), c.dealt) << c.what;
        if (c.smiteDamage != 0) {
            EXPECT_EQ(target->state, Character::SMITED) << c.what;
            EXPECT_DOUBLE_EQ(target->smiteDamage, c.smiteDamage) << c.what;
            // This target began the blow looking right, since the smite case is also a backstab,
            // so the check proves that the smite turned it round.
            EXPECT_EQ(target->looking, Character::LEFT) << c.what << ": faces the blow";
        } else {
            EXPECT_NE(target->state, Character::SMITED) << c.what;
        }
        // the spurt of 8, the backstab's burst of 30 and the smite's ring
        const size_t burst = c.behind && c.race != Character::ORC ? 30 : 0;
        // The list was emptied just before the strike, so the count belongs to this blow alone: 8
        // from the front, 8 + 30 = 38 for a backstab, and 39 when the smite's ring is added.
        EXPECT_EQ(renderer->fx.size(), 8 + burst + (c.smiteDamage != 0 ? 1 : 0)) << c.what;
    }
}

// A falling attacker smites by its level when a draw falls under it.
TEST_F(CharacterCombat, AFallingAttackerSmitesByItsLevel) {
    attacker->level = 10; // a chance of 0.5
    attacker->collider->state = Collider::FALL;
    struct Case {
        const char* what;
        double smiteDraw;
        bool smites;
    };
    for (const Case& c :
         {Case{"draw under the chance", 0.3, true}, Case{"draw over the chance", 0.7, false}}) {
        // The first case leaves the target smitten. Without this reset the second would find the
        // old state and seem to smite as well.
        target->state = Character::WALKING;
        target->health = 100;
        drawsWhere(
            [&](const std::vector<double>& d) {
                // With stun at 0 the hit takes only its roll, so the second draw is the one that
                // decides the smite. Draws near 0.3 fall under the chance of 0.5 and those near
                // 0.7 do not.
                return d[0] > 0.1 && d[0] < 0.9 && std::abs(d[1] - c.smiteDraw) < 0.1;
            },
            2);
        attacker->meleeAttack(target);
        EXPECT_EQ(target->state == Character::SMITED, c.smites) << c.what;
        // The smite halves what is dealt at once, 2 to 1, just as the blessed blade does.
        EXPECT_DOUBLE_EQ(dealt(), c.smites ? 1 : 2) << c.what;
    }
}

TEST_F(CharacterCombat, ProtectionLetsAtLeastHalfThrough) {
    struct Case {
        double protection;
        double dealt;
    };
    // The modifier multiplies the damage, so a lower number protects better: 2 x 0.8 = 1.6. It
    // counts as no less than 0.5, so 0.3 and even -2 still let 1 of the 2 through, and a negative
    // value cannot turn a blow into healing.
    for (const auto& c : {Case{1, 2}, Case{0.8, 1.6}, Case{0.5, 1}, Case{0.3, 1}, Case{-2, 1}}) {
        target->health = 100;
        target->protectionModifier = c.protection;
        strike();
        // The damage is found by subtracting from 100, and a value such as 1.6 loses its last
        // digits on the way there and back, more than EXPECT_DOUBLE_EQ would forgive.
        EXPECT_NEAR(dealt(), c.dealt, 1e-9) << "protection " << c.protection;
    }
}

TEST_F(CharacterCombat, LeechIsCappedByTheBlowAndWhatTheTargetHad) {
    struct Case {
        const char* what;
        double leech, itemLeech, targetHealth;
        int armour; // -1: none
        int targetType;
        double gained;
    };
    // The attacker's and the weapon's shares are added and capped at 1, then taken from a blow of
    // 2: 0.25 gives 0.5, 0.25 + 0.25 gives 1, and 0.7 + 0.6 gives 2, not 2.6. A target with 1.5
    // left yields 1.5 at most. Blood armour, stones and gates yield nothing.
    const Case cases[] = {
        {"own share", 0.25, 0, 100, -1, Character::MINION, 0.5},
        {"own and weapon share", 0.25, 0.25, 100, -1, Character::MINION, 1},
        {"shares above 1 return the whole blow", 0.7, 0.6, 100, -1, Character::MINION, 2},
        {"no more than the target had", 1, 0, 1.5, -1, Character::MINION, 1.5},
        {"blood armour", 1, 0, 100, Item::BLOOD, Character::MINION, 0},
        {"other armour", 1, 0, 100, Item::HELMET, Character::MINION, 2},
        {"a stone", 1, 0, 100, -1, Character::STONE, 0},
        {"a gate", 1, 0, 100, -1, Character::GATE, 0},
    };
    for (const auto& c : cases) {
        attacker->leech = c.leech;
        attacker->weapon = weapon(Item::MELEE);
        attacker->weapon->leech = c.itemLeech;
        // Starting at 10 of 100 leaves room for the whole gain. Near the total, the cap on health
        // would hide part of it.
        attacker->health = 10;
        attacker->totalHealth = 100;
        target->type = c.targetType;
        target->health = c.targetHealth;
        target->armour = c.armour < 0 ? nullptr : std::make_shared<Item>(c.armour, Item::ARMOUR, 1);
        target->state = Character::WALKING;
        strike();
        EXPECT_DOUBLE_EQ(attacker->health - 10, c.gained) << c.what;
    }
}

TEST_F(CharacterCombat, ThornsReflectAtMostTheBlowNamingTheTarget) {
    struct Case {
        double thorns;
        double taken;
    };
    // The thorns are a share of the blow, capped at 1, so 0.5 returns 1 of the 2 and 3 returns 2,
    // not 6.
    for (const auto& c : {Case{0, 0}, Case{0.5, 1}, Case{1, 2}, Case{3, 2}}) {
        attacker->health = 100;
        target->health = 100;
        target->thorns = c.thorns;
        renderer->fx.clear();
        strike();
        EXPECT_DOUBLE_EQ(100 - attacker->health, c.taken) << "thorns " << c.thorns;
        // Thorns that bite add 10 particles to the 8 of the blow, and thorns of 0 add none.
        EXPECT_EQ(renderer->fx.size(), c.thorns != 0 ? 18u : 8u) << "thorns " << c.thorns;
    }
    // reflected thorns kill by the target's name
    target->uniqueNameStr = "Spiny";
    target->thorns = 1;
    // The whole blow of 2 comes back against a health of 1, so the attacker dies of its own
    // strike. The death line must then credit the target's own name and not its race.
    attacker->health = 1;
    strike();
    EXPECT_FALSE(attacker->active);
    EXPECT_EQ(lastLine(), shown("orc beat by Spiny"));
}

// Endurance damps the push and the stun; the push follows the strike's facing.
TEST_F(CharacterCombat, KnockbackAndStunOfAHit) {
    struct Case {
        const char* what;
        int facing;
        double endurance;
        bool critical;
        double push; // 0: no force
        double stun; // 0: not stunned
    };
    // Both effects are multiplied by one minus the endurance: at 0.5 a knockback of 16 pushes by 8
    // and a stun of 0.5 lasts 0.25. At 1 nothing is left. Above 1 the factor would be negative,
    // and the last case makes sure that this neither pulls the target in nor stuns it. The target
    // stands to the right throughout, so the push of -16 follows the attacker's facing and not the
    // positions.
    const Case cases[] = {
        {"to the right", Character::RIGHT, 0, false, 16, 0},
        {"to the left", Character::LEFT, 0, false, -16, 0},
        {"half endurance", Character::RIGHT, 0.5, false, 8, 0},
        {"critical stuns", Character::RIGHT, 0.5, true, 8, 0.25},
        {"endurance 1: nothing, even critical", Character::RIGHT, 1, true, 0, 0},
        {"endurance above 1: nothing", Character::RIGHT, 1.5, true, 0, 0},
    };
    for (const auto& c : cases) {
        // Forces of earlier passes would stay in the list, and both the count of one and the look
        // at the first entry rely on it holding only this blow's push.
        game->world->forces.clear();
        attacker->knockback = 16;
        attacker->stun = 0.5;
        attacker->looking = c.facing;
        target->endurance = c.endurance;
        target->state = Character::WALKING;
        target->stunCount = 0;
        target->health = 100;
        drawsWhere(
            [&](const std::vector<double>& d) {
                // an ordinary hit whose stun draw fails (0.5 x damping is the chance)
                return c.critical ? d[0] >= 0.94 : (d[0] > 0.1 && d[0] < 0.9 && d[1] > 0.6);
            },
            2);
        attacker->meleeAttack(target);
        if (c.push == 0) {
            EXPECT_TRUE(game->world->forces.empty()) << c.what;
        } else {
            ASSERT_EQ(game->world->forces.size(), 1u) << c.what;
            EXPECT_DOUBLE_EQ(game->world->forces[0]->x, c.push) << c.what;
            EXPECT_DOUBLE_EQ(game->world->forces[0]->dampingX, Character::KNOCKBACK_DAMPING);
        }
        EXPECT_EQ(target->state == Character::STUNNED, c.stun != 0) << c.what;
        if (c.stun != 0) {
            EXPECT_DOUBLE_EQ(target->stunCount, c.stun) << c.what;
        }
    }
}

TEST_F(CharacterCombat, AStrikeLeavesTheAttackerLungingWithItsVictim) {
    struct Case {
        const char* what;
        double roll;
        bool missSound;
        double dealt;
    };
    for (const auto& c : {Case{"miss", 0.01, true, 0}, Case{"hit", 0.5, false, 2}}) {
        quiet();
        target->health = 100;
        // A nonzero count, a walking state and no victim, so that each of the checks below sees a
        // change made by this strike and not a value left by the last one.
        attacker->attackCount = 1;
        attacker->state = Character::WALKING;
        attacker->victim.reset();
        strike(c.roll);
        // A roll of 0.01 misses in spite of attack 10. The sound and the damage differ between the
        // two cases, while the lunge, the cleared count and the victim must be the same for both:
        // a missed blow costs the attacker as much time as one that lands.
        EXPECT_EQ(queued("miss"), c.missSound) << c.what;
        EXPECT_DOUBLE_EQ(dealt(), c.dealt) << c.what;
        EXPECT_EQ(attacker->attackCount, 0) << c.what;
        EXPECT_EQ(attacker->state, Character::LUNGING) << c.what;
        EXPECT_EQ(attacker->victim.lock(), target) << c.what;
    }
}

TEST_F(CharacterCombat, AQuickeningAttackerKeepsItsStateAndBringsItsHandForward) {
    attacker->state = Character::QUICKENING;
    attacker->lungeState = Character::LUNGE_BACK;
    // Any number unlike the count's earlier value would do. Finding it in
    // equipmentGfxLayerUpdateCount shows that moving the hand also marked the frame in which the
    // equipment layers changed.
    game->frameCount = 77;
    strike();
    EXPECT_EQ(attacker->state, Character::QUICKENING);
    EXPECT_EQ(attacker->lungeState, Character::LUNGE_FORWARD);
    EXPECT_EQ(attacker->equipmentGfxLayerUpdateCount, 77);
}

TEST_F(CharacterCombat, HitAndRunFleesWhenBraveryFails) {
    struct Case {
        const char* what;
        double bravery;
        double speedModifier;
        bool targetBrain;
        double fleeDraw;
        bool flees;
    };
    // The attacker flees when the draw is not below its bravery, it is at least as fast as the
    // target and the target has a brain. Equal speeds of 2 are enough, while a modifier of 0.5
    // makes the attacker's 1 and it stays. Bravery 1 cannot fail, since even 0.99 is below it.
    const Case cases[] = {
        {"draw at or above bravery", 0.5, 1, true, 0.7, true},
        {"draw below bravery", 0.5, 1, true, 0.3, false},
        {"brave", 1, 1, true, 0.99, false},
        {"slower than the target", 0.5, 0.5, true, 0.7, false},
        {"a target without a brain", 0.5, 1, false, 0.7, false},
    };
    for (const auto& c : cases) {
        // A new brain for each case, so that its list holds the flights of one strike only. The
        // local pointer keeps the recording type, which attacker->brain does not offer.
        auto brain = std::make_shared<FleeingBrain>();
        attacker->brain = brain;
        attacker->bravery = c.bravery;
        attacker->speed = target->speed = 2;
        attacker->speedModifier = c.speedModifier;
        target->brain = c.targetBrain ? std::make_shared<Brain>() : nullptr;
        target->health = 100;
        target->collider.reset(); // no body, no blood: the flight draw follows the roll
        drawsWhere(
            [&](const std::vector<double>& d) {
                return d[0] > 0.1 && d[0] < 0.9 && std::abs(d[1] - c.fleeDraw) < 0.05;
            },
            2);
        attacker->meleeAttack(target);
        EXPECT_EQ(brain->fledFrom.size(), c.flees ? 1u : 0u) << c.what;
        if (c.flees) {
            EXPECT_EQ(brain->fledFrom[0], target) << c.what;
        }
    }
}

// A fixture effect: counts the characters it was applied to.
class CountingEffect : public Effect {
  public:
    using Effect::Effect;
    static inline int applied = 0;
    void apply(const std::shared_ptr<Character>& on, int count = -1, bool racial = false) override {
        ++applied;
        Effect::apply(on, count, racial);
    }
};

TEST_F(CharacterCombat, WeaponEffectsReachLivingTargetsButNotBlocks) {
    auto blade = weapon(Item::MELEE);
    // Two kinds of weapon effect: the slow one is handed on to whoever is hit, and the leech one,
    // marked as not applicable, must stay on the blade.
    auto slow = std::make_shared<Effect>(Effect::SLOW, 2, Effect::WEAPON);
    auto leech = std::make_shared<Effect>(Effect::LEECH, 3, Effect::WEAPON);
    leech->applicable = false; // acts through the blade's stats only
    blade->effects = {slow, leech};
    attacker->weapon = blade;

    strike();
    ASSERT_EQ(target->effects.size(), 1u);
    // The target gets its own copy, bound to it, while the blade's effect stays unbound. Sharing
    // one object would tie the blade to its first victim and let the effect's state run from one
    // target into the next.
    EXPECT_NE(target->effects[0], slow) << "a copy, not the blade's own";
    EXPECT_EQ(target->effects[0]->name, Effect::SLOW);
    EXPECT_EQ(target->effects[0]->level, 2);
    EXPECT_EQ(target->effects[0]->target.lock(), target);
    EXPECT_TRUE(slow->target.expired());

    for (int blockType : {Character::STONE, Character::GATE}) {
        auto block = make(Character::ORC, 1, blockType, Character::NORMAL, 7);
        block->health = 100;
        block->defence = 0;
        // strike always aims at the member target, so the roll is set by hand for the block. With
        // attack 10 against defence 0 it surely hits, and the empty list then means that the
        // effect was withheld and not that the blow missed.
        drawNext(0.5);
        attacker->meleeAttack(block);
        EXPECT_TRUE(block->effects.empty()) << blockType;
    }
}

TEST_F(CharacterCombat, APushHoldsTheTargetButNotABlock) {
    // A value other than 1, so that the hit is seen to set it. The stone below starts with the
    // same 0.2 and must keep it although it is hit too.
    target->collider->pushDamping = 0.2;
    strike();
    EXPECT_DOUBLE_EQ(target->collider->pushDamping, 1);
    auto stone = make(Character::ORC, 1, Character::STONE, Character::NORMAL, 7);
    stone->collider->pushDamping = 0.2;
    stone->defence = 0;
    stone->health = 100;
    drawNext(0.5);
    attacker->meleeAttack(stone);
    EXPECT_DOUBLE_EQ(stone->collider->pushDamping, 0.2);
}

// The blood flies from the weapon point, but never from inside the target.
TEST_F(CharacterCombat, BloodSpurtStartsOutsideTheTarget) {
    struct Case {
        const char* what;
        int facing;
        int lunge;
        double pointX; // relative to the target's left edge
        double startX; // the same
        double towardsX;
    };
    // The target is 10 wide, so a point at 3 lies inside it. The spurt then moves out to -1 on the
    // left or 10 on the right, the side the attacker strikes from. Points at -4 and 14 are already
    // outside and stay. A back lunge swaps the side, which is why the last case faces left and yet
    // uses -1.
    const Case cases[] = {
        {"right, point before the target", Character::RIGHT, Character::LUNGE_FORWARD, -4, -4, -1},
        {"right, point inside", Character::RIGHT, Character::LUNGE_FORWARD, 3, -1, -1},
        {"left, point inside", Character::LEFT, Character::LUNGE_FORWARD, 3, 10, 1},
        {"left, point beyond", Character::LEFT, Character::LUNGE_FORWARD, 14, 14, 1},
        {"left back lunge flies left", Character::LEFT, Character::LUNGE_BACK, 3, -1, -1},
    };
    // A minimal figure for the attacker: a body with one child named weapon, whose place is the
    // sum of both. The body's y of 80 and the point's -6 give the 74 expected of each particle.
    auto body = std::make_shared<Sprite>();
    auto point = std::make_shared<Sprite>();
    point->name = "weapon";
    point->y = -6;
    body->addChild(point);
    attacker->gfx = body;
    for (const auto& c : cases) {
        attacker->looking = c.facing;
        attacker->lungeState = c.lunge;
        // Only the body is moved, in step with the target's collider, so the cases hold wherever
        // the fixture put the target.
        body->x = target->collider->x + c.pointX;
        body->y = 80;
        point->x = 0;
        target->health = 100;
        renderer->fx.clear();
        strike();
        ASSERT_EQ(renderer->fx.size(), 8u) << c.what;
        for (const auto& p : renderer->fx) {
            const auto* d = dynamic_cast<DebrisFX*>(p.get());
            ASSERT_NE(d, nullptr);
            EXPECT_DOUBLE_EQ(d->x, target->collider->x + c.startX) << c.what;
            EXPECT_DOUBLE_EQ(d->y, 74) << c.what;
            // The difference between x and px carries the direction of flight. Multiplied by the
            // expected sign it must be positive, so a particle at rest fails as well as one flying
            // into the target.
            EXPECT_GT((d->x - d->px) * c.towardsX, 0) << c.what;
        }
    }
}

// --- the receiving side ---

TEST_F(CharacterCombat, DamageIsIgnoredWhileEnteringExitingOrQuickening) {
    for (int state : {Character::ENTERING, Character::EXITING, Character::QUICKENING}) {
        quiet();
        target->state = state;
        target->health = 1;
        // Damage 5 against a health of 1, a push of 10 and the critical flag together: if the
        // state did not stop it, the target would die with a sound, a force and a shake. The
        // checks below show that none of these slips through.
        target->applyDamage(5, "trap", 10, true);
        EXPECT_DOUBLE_EQ(target->health, 1) << state;
        EXPECT_TRUE(target->active) << state;
        EXPECT_TRUE(game->soundQueue->sounds.empty()) << state;
        EXPECT_TRUE(game->world->forces.empty()) << state;
        EXPECT_EQ(renderer->shakeOffset.y, 0) << state;
    }
}

TEST_F(CharacterCombat, DamageWakesSoundsByMaterialAndShakesWhenCritical) {
    struct Case {
        int material;
        const char* key;
        bool sound;
        bool critical;
    };
    // The material picks the sound group, and the shake depends only on the critical flag. The
    // last case turns the sound off and still expects the damage, the waking and the shake.
    const Case cases[] = {
        {Renderer::BLOOD, "hit0", true, false},
        {Renderer::BONE, "hit1", true, true},
        {Renderer::STONE, "hit2", true, false},
        {Renderer::BLOOD, "hit0", false, true},
    };
    for (const auto& c : cases) {
        quiet();
        renderer->shakeOffset = Point();
        target->debrisType = c.material;
        target->asleep = true;
        target->health = 100;
        target->applyDamage(1.5, "trap", 0, c.critical, nullptr, c.sound);
        EXPECT_DOUBLE_EQ(target->health, 98.5);
        EXPECT_FALSE(target->asleep);
        EXPECT_EQ(groupAsked(c.key), c.sound) << c.key;
        if (c.sound) {
            const auto& picked = *game->soundQueue->groups.find(c.key);
            const auto& family = Character::HIT_SOUNDS[size_t(c.material)];
            // The group is asked for by key and one of its sounds is picked, so the test accepts
            // any member of the material's family.
            EXPECT_NE(std::find(family.begin(), family.end(), picked), family.end());
        }
        EXPECT_EQ(renderer->shakeOffset.y, c.critical ? 5 : 0);
    }
    EXPECT_TRUE(game->world->forces.empty()) << "no push without knockback";
}

TEST_F(CharacterCombat, HealthIsCappedAtTheTotal) {
    struct Case {
        double from, add, to;
    };
    // Only the top is capped: 90 + 20 stops at the total of 100. A negative amount goes through
    // and lowers the health, 40 - 5 = 35, and adding 0 changes nothing.
    for (const auto& c : {Case{50, 20, 70}, Case{90, 20, 100}, Case{100, 0, 100}, Case{40, 0, 40},
                          Case{40, -5, 35}}) {
        target->health = c.from;
        target->applyHealth(c.add);
        EXPECT_DOUBLE_EQ(target->health, c.to) << c.from << " + " << c.add;
    }
}

TEST_F(CharacterCombat, ASecondStunReplacesTheFirstWithoutASound) {
    target->collider->state = Collider::HOVER; // on a ladder
    target->lungeState = Character::LUNGE_BACK;
    game->frameCount = 12;
    target->applyStun(2);
    EXPECT_TRUE(groupAsked("stun"));
    EXPECT_EQ(target->state, Character::STUNNED);
    EXPECT_DOUBLE_EQ(target->stunCount, 2);
    EXPECT_EQ(target->lungeState, Character::LUNGE_FORWARD);
    EXPECT_EQ(target->equipmentGfxLayerUpdateCount, 12);
    EXPECT_EQ(target->collider->state, Collider::FALL) << "let go of the ladder";

    quiet();
    // The new stun is shorter than what is left of the old. Adding would give 2 and keeping the
    // longer would give 1.5, so 0.5 can only mean that it was replaced. A weak stun can therefore
    // cut a strong one short.
    target->stunCount = 1.5; // some of it spent
    target->applyStun(0.5);
    EXPECT_FALSE(groupAsked("stun"));
    EXPECT_DOUBLE_EQ(target->stunCount, 0.5) << "replaced, not added";
}

TEST_F(CharacterCombat, AStunEndsTheQuickeningAtOnce) {
    rogue->level = 2;
    rogue->setStats();
    giveBody(*rogue, 5);
    rogue->quicken();
    // Counted after quicken, so that only the lines the stun brings are measured.
    const int lines = linesPrinted();
    rogue->applyStun(1);
    // The stun has the last word on the state: the quickening is finished, its welcome line
    // printed, and the rogue still ends up stunned and not walking.
    EXPECT_EQ(rogue->state, Character::STUNNED);
    EXPECT_EQ(linesPrinted(), lines + 1);
    EXPECT_EQ(lastLine(), shown("welcome to level 2 rogue"));
}

TEST_F(CharacterCombat, OnlyDeathAmongStonesAndNoGateTakesAStun) {
    struct Case {
        const char* what;
        std::shared_ptr<Character> block;
        bool stunned;
    };
    // Death is a stone by class but takes a stun as a living fighter does. The others refuse it
    // silently, so the state and the sound are checked together.
    const Case cases[] = {
        {"secret wall", std::make_shared<Stone>(0, 0, Stone::SECRET_WALL), false},
        {"heal stone", std::make_shared<Stone>(0, 0, Stone::HEAL), false},
        {"grind wheel", std::make_shared<Stone>(0, 0, Stone::GRIND), false},
        {"Death", std::make_shared<Stone>(0, 0, Stone::DEATH), true},
        {"gate", std::make_shared<Gate>(0, 0, Gate::RAISE), false},
    };
    for (const auto& c : cases) {
        quiet();
        c.block->applyStun(1);
        EXPECT_EQ(c.block->state == Character::STUNNED, c.stunned) << c.what;
        EXPECT_EQ(groupAsked("stun"), c.stunned) << c.what;
    }
}

TEST_F(CharacterCombat, WhoFightsWhom) {
    struct Case {
        int type;
        int targetType;
        int targetState;
        bool targetActive;
        bool enemy;
    };
    using C = Character;
    // The relation is not symmetric: players and minions may strike stones and gates, monsters may
    // not, and a horror is an enemy to neither side. A dead target is no enemy, nor is one
    // entering, exiting or quickening, the same states in which applyDamage does nothing. Stunned,
    // lunging and smitten targets can still be fought.
    const Case cases[] = {
        {C::PLAYER, C::MONSTER, C::WALKING, true, true},
        {C::PLAYER, C::STONE, C::WALKING, true, true},
        {C::PLAYER, C::GATE, C::WALKING, true, true},
        {C::PLAYER, C::MINION, C::WALKING, true, false},
        {C::PLAYER, C::HORROR, C::WALKING, true, false},
        {C::MINION, C::MONSTER, C::STUNNED, true, true},
        {C::MINION, C::STONE, C::WALKING, true, true},
        {C::MINION, C::GATE, C::LUNGING, true, true},
        {C::MINION, C::PLAYER, C::WALKING, true, false},
        {C::MONSTER, C::PLAYER, C::WALKING, true, true},
        {C::MONSTER, C::MINION, C::SMITED, true, true},
        {C::MONSTER, C::STONE, C::WALKING, true, false},
        {C::MONSTER, C::GATE, C::WALKING, true, false},
        {C::MONSTER, C::MONSTER, C::WALKING, true, false},
        {C::HORROR, C::PLAYER, C::WALKING, true, false},
        {C::HORROR, C::MONSTER, C::WALKING, true, false},
        {C::PLAYER, C::MONSTER, C::WALKING, false, false},
        {C::PLAYER, C::MONSTER, C::QUICKENING, true, false},
        {C::MONSTER, C::PLAYER, C::ENTERING, true, false},
        {C::MONSTER, C::MINION, C::EXITING, true, false},
    };
    for (const auto& c : cases) {
        // The same two fighters are used for the whole table. Each pass sets all four fields the
        // answer depends on, so nothing carries over from the row before.
        attacker->type = c.type;
        target->type = c.targetType;
        target->state = c.targetState;
        target->active = c.targetActive;
        EXPECT_EQ(attacker->enemy(*target), c.enemy)
            << c.type << " on " << c.targetType << " in state " << c.targetState
            << (c.targetActive ? "" : " dead");
    }
}

TEST_F(CharacterCombat, BeingLandedOnStunsAndPushesAway) {
    struct Case {
        const char* what;
        double stomperX; // the stomper's left edge, relative to ours
        int stomperState;
        int ownState;
        bool ownActive;
        double vx; // 0: ignored
    };
    // the stomper is 10 wide and its character's knockback is 16
    const Case cases[] = {
        {"landed on from the right", 4, Collider::FALL, Character::WALKING, true, -26},
        {"landed on from the left", -4, Collider::STACK, Character::WALKING, true, 26},
        {"quickening", 4, Collider::FALL, Character::QUICKENING, true, 0},
        {"smited", 4, Collider::FALL, Character::SMITED, true, 0},
        {"dead", 4, Collider::FALL, Character::WALKING, false, 0},
    };
    for (const auto& c : cases) {
        quiet();
        auto stomper = make(Character::ORC, 1, Character::MONSTER, Character::NORMAL, 9);
        stomper->knockback = 16;
        stomper->collider->x = target->collider->x + c.stomperX;
        stomper->collider->state = c.stomperState;
        target->collider->vx = 0;
        target->state = c.ownState;
        target->active = c.ownActive;
        target->stunCount = 0;
        target->stompCallback(stomper->collider.get());
        // The push goes straight into the collider's velocity, so it was set to 0 before the call
        // and 0 afterwards means that the landing was ignored.
        EXPECT_DOUBLE_EQ(target->collider->vx, c.vx) << c.what;
        if (c.vx != 0) {
            EXPECT_EQ(target->state, Character::STUNNED) << c.what;
            EXPECT_DOUBLE_EQ(target->stunCount, 0.5) << c.what;
            // Both landings stun, but only a stomper that is still falling is marked as stomping.
            // One already resting on the target pushes it away without the mark.
            EXPECT_EQ(stomper->stomping, c.stomperState == Collider::FALL) << c.what;
        } else {
            EXPECT_EQ(target->state, c.ownState) << c.what;
            EXPECT_FALSE(stomper->stomping) << c.what;
        }
    }
}

// Each name a fight can play, whichever member of its group comes up, is one the game has.
TEST_F(CharacterCombat, EverySoundOfAFightIsRegistered) {
    // The names come from two sides: the tables list what could be picked at random, and the queue
    // filled below shows what was really asked for. The tables alone would miss a name written
    // directly into the fighting code.
    std::vector<std::string> names = {"miss", "kill"};
    for (const auto& family : Character::HIT_SOUNDS)
        names.insert(names.end(), family.begin(), family.end());
    for (const auto* group :
         {&Character::STUN_SOUNDS, &Character::QUICKENING_SOUNDS, &Character::SMITE_SOUNDS})
        names.insert(names.end(), group->begin(), group->end());
    // and what a busy fight actually queued
    strike(0.01);
    target->applyStun(1);
    target->debrisType = Renderer::BONE;
    strike(0.94);
    // Less health than the blow of 2, so this hit kills and the sounds of a death join the queue.
    target->health = 0.1;
    strike(0.5);
    attacker->quicken();
    rogue->armour = std::make_shared<Item>(Item::HALO, Item::ARMOUR, 1);
    rogue->armour->holyState = Item::BLESSED;
    rogue->smite(Character::RIGHT, 1);
    // Without a lower limit, a fight that queued nothing would add no names and the test would
    // still pass on the tables alone.
    ASSERT_GE(game->soundQueue->sounds.size(), 6u);
    for (size_t i = 0; i < game->soundQueue->sounds.size(); ++i)
        names.push_back(game->soundQueue->sounds.at(i).name);

    // Each name is checked on its own and printed on failure, so one run lists every missing sound
    // and not just the first.
    for (const auto& n : names) {
        bool registered = false;
        for (const auto& row : SoundTable::rows())
            registered = registered || n == row.name;
        EXPECT_TRUE(registered) << n;
    }
}

} // namespace
