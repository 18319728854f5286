// setStats against the race table: the worked characters, the kobold's draws, ranks,
// materials, sight, effects, racial effects and special attacks; names; bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"

namespace {

// Collects the lines the game traces and builds characters ready for checking. Expected figures
// are either worked numbers or read straight from the race table through col and list.
class CharacterStats : public CoreFixture {
  protected:
    std::vector<std::string> traces;

    void SetUp() override {
        CoreFixture::SetUp();
        // Set after the base set-up, so nothing done there can replace it. The clamping test
        // clears and counts what this collects.
        Game::trace = [this](const std::string& s) { traces.push_back(s); };
    }

    // Race, level, rank and type are all in place before setStats runs, because the stats are
    // worked out from them. A test that needs effects or a unique name present at the first
    // computation builds its character by hand instead.
    std::shared_ptr<Character> make(int race, int level, int rank = Character::NORMAL,
                                    int type = Character::MONSTER) {
        auto c = std::make_shared<Character>();
        c->name = race;
        c->level = level;
        c->rank = rank;
        c->type = type;
        c->setStats();
        return c;
    }
    static double col(const char* key, int race) { return Character::stats[key][race]; }
    static std::vector<std::string> list(const char* key, int race) {
        return Character::stats[key][race].get<std::vector<std::string>>();
    }
};

TEST_F(CharacterStats, WorkedLevelOneRogue) {
    auto r = make(Character::ROGUE, 1, Character::NORMAL, Character::PLAYER);
    EXPECT_DOUBLE_EQ(r->health, 4);
    EXPECT_DOUBLE_EQ(r->totalHealth, 4);
    EXPECT_DOUBLE_EQ(r->attack, 0.35);
    EXPECT_DOUBLE_EQ(r->defence, 0.26);
    EXPECT_DOUBLE_EQ(r->damage, 1.2);
    EXPECT_DOUBLE_EQ(r->attackSpeed, 0.052);
    EXPECT_DOUBLE_EQ(r->speed, 2.53);
    EXPECT_DOUBLE_EQ(r->bravery, 1);
    EXPECT_EQ(r->racialEffect, nullptr);
    EXPECT_EQ(r->nameToString(), "rogue");
    EXPECT_EQ(r->sex, Character::FEMALE);
}

TEST_F(CharacterStats, RanksChangeHealthAndNameOnly) {
    auto normal = make(Character::ORC, 3);
    auto champion = make(Character::ORC, 3, Character::CHAMPION);
    auto elite = make(Character::ORC, 3, Character::ELITE);
    EXPECT_NEAR(champion->health, 17, 1e-9);
    EXPECT_NEAR(champion->totalHealth, 17, 1e-9);
    EXPECT_NEAR(elite->health, 27.2, 1e-9);
    auto orcNames = list("unique names", Character::ORC);
    EXPECT_NE(std::find(orcNames.begin(), orcNames.end(), champion->uniqueNameStr), orcNames.end());
    EXPECT_EQ(champion->nameToString(), champion->uniqueNameStr);
    EXPECT_EQ(elite->uniqueNameStr, Character::stats["elite names"][Character::ORC]);
    EXPECT_EQ(normal->uniqueNameStr, "");
    EXPECT_EQ(normal->nameToString(), "orc");
    // Rank must leave all of these alone for an ordinary race. The kobold is the exception: its
    // rank also decides how its growth is drawn, as the kobold tests below show.
    for (auto* other : {champion.get(), elite.get()}) {
        EXPECT_DOUBLE_EQ(other->attack, normal->attack);
        EXPECT_DOUBLE_EQ(other->defence, normal->defence);
        EXPECT_DOUBLE_EQ(other->damage, normal->damage);
        EXPECT_DOUBLE_EQ(other->attackSpeed, normal->attackSpeed);
        EXPECT_DOUBLE_EQ(other->speed, normal->speed);
        EXPECT_DOUBLE_EQ(other->knockback, normal->knockback);
        EXPECT_DOUBLE_EQ(other->stun, normal->stun);
        EXPECT_DOUBLE_EQ(other->endurance, normal->endurance);
    }
    EXPECT_DOUBLE_EQ(normal->knockback, 0.2 * 16);
}

TEST_F(CharacterStats, NormalKeepsItsUniqueNameAndChampionDrawsWithTheGameGenerator) {
    auto c = std::make_shared<Character>();
    c->name = Character::GOBLIN;
    c->uniqueNameStr = "kept";
    c->setStats();
    EXPECT_EQ(c->nameToString(), "kept");

    auto names = list("unique names", Character::GOBLIN);
    // Copied after the first setStats and before the champion's, so both generators stand at the
    // same point. One rangeInt on the copy must name the same list entry, and equal r values
    // afterwards show that setStats drew exactly as much.
    Rng copy = game->random;
    c->rank = Character::CHAMPION;
    c->setStats();
    EXPECT_EQ(c->uniqueNameStr, names[static_cast<size_t>(copy.rangeInt(double(names.size())))]);
    EXPECT_EQ(game->random.r, copy.r);
}

TEST_F(CharacterStats, LevelZeroKoboldHasItsBaseStatsAndDrawsNothing) {
    // At level 0 the growth is zero whatever is drawn, so the stats alone would not reveal a draw.
    // Comparing r before and after does.
    Rng before = game->random;
    auto k = make(Character::KOBOLD, 0);
    EXPECT_EQ(game->random.r, before.r);
    EXPECT_DOUBLE_EQ(k->health, 1);
    EXPECT_DOUBLE_EQ(k->attack, 0.1);
    EXPECT_DOUBLE_EQ(k->defence, 0.1);
    EXPECT_DOUBLE_EQ(k->attackSpeed, 0.028);
    EXPECT_DOUBLE_EQ(k->damage, 0.5);
    EXPECT_DOUBLE_EQ(k->speed, 1.5);
}

// Six fresh draws, in the order health, attack, defence, attack speed, damage, speed.
TEST_F(CharacterStats, KoboldLearnsByItsSixDrawsOverManySeeds) {
    const int level = 4;
    double lowest = 1e9, highest = -1e9;
    for (uint32_t i = 1; i <= 200; ++i) {
        // The product wraps in 32-bit unsigned arithmetic before the remainder is taken, which
        // spreads the 200 seeds out instead of using neighbours and keeps them below the
        // generator's modulus.
        const uint32_t seed = i * 2654435761u % Rng::MODULUS;
        game->random = Rng(seed);
        Rng draws(seed);
        auto k = make(Character::KOBOLD, level);
        // The row order is the draw order, so moving a row makes the stats after it expect the
        // wrong draw. Member pointers let one loop read six different fields.
        const struct {
            const char* base;
            const char* perLevel;
            double Character::*field;
        } order[] = {{"healths", "health levels", &Character::health},
                     {"attacks", "attack levels", &Character::attack},
                     {"defences", "defence levels", &Character::defence},
                     {"attack speeds", "attack speed levels", &Character::attackSpeed},
                     {"damages", "damage levels", &Character::damage},
                     {"speeds", "speed levels", &Character::speed}};
        for (const auto& o : order) {
            double perLevel = col(o.perLevel, Character::KOBOLD);
            // Growth counts once for certain and once more scaled by a draw. Health has base 1 and
            // 0.9 a level, so level 4 gives 1 + 3.6 + 3.6 * draw: 4.6 for a draw of 0, 6.4 for 0.5
            // and at most 8.2.
            double expect = col(o.base, Character::KOBOLD) + perLevel * level +
                            perLevel * level * draws.value();
            EXPECT_NEAR((*k).*o.field, expect, 1e-12) << "seed " << seed << " " << o.base;
        }
        EXPECT_EQ(game->random.r, draws.r) << "exactly six draws";
        EXPECT_DOUBLE_EQ(k->totalHealth, k->health);
        EXPECT_GE(k->health, 4.6);
        EXPECT_LE(k->health, 8.2);
        lowest = std::min(lowest, k->health);
        highest = std::max(highest, k->health);
    }
    // Some seed must come near each end: health under 5.0 needs a draw below about 0.11, and over
    // 7.8 one above about 0.89. A fixed or narrow draw could pass the bounds in the loop but fails
    // here.
    EXPECT_LT(lowest, 5.0);
    EXPECT_GT(highest, 7.8);
}

TEST_F(CharacterStats, EliteKoboldLearnsWholeWithoutDrawing) {
    Rng before = game->random;
    auto k = make(Character::KOBOLD, 4, Character::ELITE);
    EXPECT_EQ(game->random.r, before.r);
    EXPECT_NEAR(k->health, 22, 1e-9);
    EXPECT_NEAR(k->totalHealth, 22, 1e-9);
    // An elite kobold grows as though each draw were 1: attack is 0.1 + 0.04 * 4 * 2 = 0.42 and
    // speed 1.5 + 0.02 * 4 * 2 = 1.66. Health goes beyond the 8.2 such draws would give, because
    // the rank raises it as well.
    EXPECT_NEAR(k->attack, 0.1 + 0.04 * 4 * 2, 1e-12);
    EXPECT_NEAR(k->speed, 1.5 + 0.02 * 4 * 2, 1e-12);
}

struct RaceRankCase {
    int race;
    int rank;
    bool undead;
    int debris;
};

// Rank can change both answers: an elite gnoll is undead where the lesser ranks are not, and an
// elite golem loses the debris type its lesser ranks have.
TEST_F(CharacterStats, UndeadAndDebrisByRaceAndRank) {
    const RaceRankCase cases[] = {
        {Character::GNOLL, Character::ELITE, true, 0},
        {Character::GNOLL, Character::NORMAL, false, 0},
        {Character::GNOLL, Character::CHAMPION, false, 0},
        {Character::GOLEM, Character::ELITE, false, 0},
        {Character::GOLEM, Character::NORMAL, false, 2},
        {Character::GOLEM, Character::CHAMPION, false, 2},
        {Character::SKELETON, Character::NORMAL, true, 1},
        {Character::SKELETON, Character::ELITE, true, 1},
        {Character::VAMPIRE, Character::NORMAL, true, 0},
        {Character::ORC, Character::ELITE, false, 0},
    };
    for (const auto& c : cases) {
        auto ch = make(c.race, 2, c.rank);
        EXPECT_EQ(ch->undead, c.undead) << c.race << " rank " << c.rank;
        EXPECT_EQ(ch->debrisType, c.debris) << c.race << " rank " << c.rank;
    }
}

TEST_F(CharacterStats, DrowSightBorderAfterEveryRecomputation) {
    auto drow = make(Character::DROW, 5);
    EXPECT_EQ(drow->infravision, 1);
    EXPECT_DOUBLE_EQ(drow->losBorder, 300);
    // The border must start from its base each time. Infravision 1 adds 200 to 100; adding it
    // again to the previous 300 would give 500.
    drow->setStats();
    EXPECT_DOUBLE_EQ(drow->losBorder, 300);
    auto orc = make(Character::ORC, 5);
    EXPECT_EQ(orc->infravision, 0);
    EXPECT_DOUBLE_EQ(orc->losBorder, 100);
}

TEST_F(CharacterStats, InfravisionSetsTheRoguesDarknessOrOthersSight) {
    ASSERT_TRUE(Game::renderer);
    if (!Game::renderer->lightBitmap) Game::renderer->lightBitmap = std::make_shared<Bitmap>();
    auto rogue = make(Character::ROGUE, 1, Character::NORMAL, Character::PLAYER);
    auto other = make(Character::ORC, 1);
    const double alphas[] = {1, 0.86, 0.44};
    for (int v = 0; v < 3; ++v) {
        // Read anew each round to show that the rogue's own border stays put while the orc's goes
        // 100, 300, 500. For her the light bitmap's alpha drops instead, from 1 to 0.44.
        double border = rogue->losBorder;
        rogue->setInfravision(v);
        EXPECT_DOUBLE_EQ(Game::renderer->lightBitmap->alpha, alphas[v]);
        EXPECT_DOUBLE_EQ(rogue->losBorder, border);
        other->setInfravision(v);
        EXPECT_DOUBLE_EQ(other->losBorder, 100 + 200 * v);
        EXPECT_EQ(other->infravision, v);
    }
}

TEST_F(CharacterStats, LeechAndThornsByLevel) {
    // Thorns grow by 0.0125 a level, so 8 levels give 0.1; the vampire's 0.2 at the same level
    // comes to 0.025 a level. The zero checks keep either race from picking up the other's power.
    EXPECT_DOUBLE_EQ(make(Character::VAMPIRE, 8)->leech, 0.2);
    EXPECT_DOUBLE_EQ(make(Character::VAMPIRE, 8)->thorns, 0);
    EXPECT_DOUBLE_EQ(make(Character::CACTUAR, 8)->thorns, 0.1);
    EXPECT_DOUBLE_EQ(make(Character::CACTUAR, 8)->leech, 0);
    EXPECT_DOUBLE_EQ(make(Character::ORC, 8)->leech, 0);
}

TEST_F(CharacterStats, AttachedEffectsAdjustInListOrder) {
    auto c = std::make_shared<Character>();
    c->name = Character::CACTUAR;
    c->level = 4;
    c->effects = {std::make_shared<Effect>(Effect::THORNS, 2, Effect::EATEN),
                  std::make_shared<Effect>(Effect::SLOW, 4, Effect::EATEN),
                  std::make_shared<Effect>(Effect::HASTE, 2, Effect::EATEN),
                  std::make_shared<Effect>(Effect::PROTECTION, 8, Effect::EATEN),
                  std::make_shared<Effect>(Effect::LIGHT, 9, Effect::EATEN)};
    c->setStats();
    // The race's thorns and the effect's add up at the same rate, so 4 levels and 2 levels give
    // 0.075. SLOW at level 4 takes 0.1 and HASTE at level 2 gives it back, which leaves both speed
    // modifiers at 1.
    EXPECT_NEAR(c->thorns, 0.0125 * 4 + 0.0125 * 2, 1e-12);
    EXPECT_NEAR(c->speedModifier, 1 - 0.1 + 0.1, 1e-12);
    EXPECT_NEAR(c->attackSpeedModifier, 1 - 0.1 + 0.1, 1e-12);
    EXPECT_NEAR(c->endurance, 0 + 0.2, 1e-12);
    EXPECT_NEAR(c->protectionModifier, 0.8, 1e-12);
    // a second recomputation starts from the table again
    c->setStats();
    EXPECT_NEAR(c->protectionModifier, 0.8, 1e-12);
}

TEST_F(CharacterStats, EatenUndeadRuneJoinsTheRunsEffectsOnceAndLeavesWhenLiving) {
    auto c = make(Character::ORC, 3);
    auto rune = std::make_shared<Effect>(Effect::UNDEAD, 1, Effect::EATEN);
    c->effects.push_back(rune);
    game->effects.clear();
    auto count = [&] { return std::count(game->effects.begin(), game->effects.end(), rune); };
    c->setStats();
    EXPECT_EQ(count(), 0);
    // Changing the race and recomputing is what turns the character undead or living here. The
    // rune enters game->effects with the wraith, a repeat must not add it twice, and with the orc
    // it goes again, though the character's own list still holds it.
    c->name = Character::WRAITH;
    c->setStats();
    EXPECT_EQ(count(), 1);
    c->setStats();
    EXPECT_EQ(count(), 1);
    c->name = Character::ORC;
    c->setStats();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(c->effects.size(), 1u);
}

struct RacialCase {
    int race;
    int rank;
    int level;
    int effect; // -1: none
    int effectLevel;
};

TEST_F(CharacterStats, RacialEffectByRaceAndRank) {
    // The effect does not always take its character's level: a level 5 elite troll heals at 20,
    // and a level 20 elite balrog at 1.
    const RacialCase cases[] = {
        {Character::TROLL, Character::NORMAL, 5, Effect::HEAL, 5},
        {Character::TROLL, Character::CHAMPION, 5, Effect::HEAL, 5},
        {Character::TROLL, Character::ELITE, 5, Effect::HEAL, 20},
        {Character::WEREWOLF, Character::NORMAL, 7, Effect::STUN, 7},
        {Character::DROW, Character::ELITE, 6, Effect::HEAL, 6},
        {Character::DROW, Character::NORMAL, 6, -1, 0},
        {Character::GOLEM, Character::ELITE, 9, Effect::HEAL, 9},
        {Character::GOLEM, Character::CHAMPION, 9, -1, 0},
        {Character::MIMIC, Character::ELITE, 4, Effect::TELEPORT, 4},
        {Character::MIMIC, Character::NORMAL, 4, -1, 0},
        {Character::BALROG, Character::ELITE, 20, Effect::HEAL, 1},
        {Character::BALROG, Character::NORMAL, 20, -1, 0},
        {Character::ORC, Character::ELITE, 3, -1, 0},
        {Character::ROGUE, Character::NORMAL, 3, -1, 0},
    };
    for (const auto& c : cases) {
        auto ch = make(c.race, c.level, c.rank);
        if (c.effect < 0) {
            EXPECT_EQ(ch->racialEffect, nullptr) << c.race << " rank " << c.rank;
            continue;
        }
        ASSERT_NE(ch->racialEffect, nullptr) << c.race << " rank " << c.rank;
        EXPECT_EQ(ch->racialEffect->name, c.effect) << c.race;
        EXPECT_EQ(ch->racialEffect->level, c.effectLevel) << c.race;
        EXPECT_EQ(ch->racialEffect->source, Effect::ARMOUR);
        // applied to its character at once: a periodic power waits for its first trigger
        const int firstDelay = c.effect == Effect::HEAL ? 0 : (21 - c.effectLevel) * 30;
        EXPECT_EQ(ch->racialEffect->count, firstDelay) << c.race;
        EXPECT_EQ(ch->racialEffect->target.lock(), ch) << c.race;
        EXPECT_FALSE(ch->racialEffect->consolePrint);
        // A racial effect lives in its own field, outside the character's list and, as the last
        // check shows, outside the run's list too.
        EXPECT_TRUE(ch->effects.empty());
    }
    EXPECT_TRUE(game->effects.empty());
}

TEST_F(CharacterStats, AscendedProfileGivesTheEliteBalrogTheStrongerHeal) {
    UserData::settings["ascended"] = true;
    auto b = make(Character::BALROG, 20, Character::ELITE);
    ASSERT_NE(b->racialEffect, nullptr);
    EXPECT_EQ(b->racialEffect->level, 2);
}

TEST_F(CharacterStats, RaceChangeDropsARacialEffectItNoLongerHas) {
    auto c = make(Character::TROLL, 5, Character::ELITE);
    ASSERT_NE(c->racialEffect, nullptr);
    // An orc has no racial effect, so setStats must clear the field and not merely skip setting
    // it. Otherwise the troll's heal would stay with the new race.
    c->name = Character::ORC;
    c->setStats();
    EXPECT_EQ(c->racialEffect, nullptr);
}

TEST_F(CharacterStats, SpecialAttackByRaceAndRank) {
    const std::vector<int> always = {
        Character::NYMPH,   Character::WEREWOLF,    Character::MIMIC,
        Character::NAGA,    Character::GORGON,      Character::UMBER_HULK,
        Character::BANSHEE, Character::MIND_FLAYER, Character::RAKSHASA};
    const std::vector<int> eliteOnly = {Character::CACTUAR, Character::WRAITH};
    // Goes over each race number, so a race in neither list is checked to have no special attack
    // at the three ranks. A new race that has one must be added to a list above.
    for (int race = 0; race < Character::RACE_TOTAL; ++race) {
        bool a = std::count(always.begin(), always.end(), race) > 0;
        bool e = std::count(eliteOnly.begin(), eliteOnly.end(), race) > 0;
        EXPECT_EQ(make(race, 1, Character::NORMAL)->specialAttack, a) << race;
        EXPECT_EQ(make(race, 1, Character::CHAMPION)->specialAttack, a) << race;
        EXPECT_EQ(make(race, 1, Character::ELITE)->specialAttack, a || e) << race;
    }
}

TEST_F(CharacterStats, RecomputingHealsFullyAndClearsTheReward) {
    auto c = make(Character::ORC, 3);
    // Each field gets a value that setStats must undo. Code that recomputes a living character
    // therefore loses its wounds, its reward and modifiers set by hand, and must set again
    // whatever it wants kept.
    c->health = 1;
    c->xpReward = 12;
    c->indifferent = true;
    c->speedModifier = 1.7;
    c->setStats();
    EXPECT_DOUBLE_EQ(c->health, c->totalHealth);
    EXPECT_DOUBLE_EQ(c->xpReward, 0);
    EXPECT_FALSE(c->indifferent);
    EXPECT_DOUBLE_EQ(c->speedModifier, 1);
}

TEST_F(CharacterStats, EquipmentComesBackIntoItsSlots) {
    auto c = make(Character::ORC, 3);
    auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 2);
    auto helm = std::make_shared<Item>(Item::HELMET, Item::ARMOUR, 1);
    auto knife = std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1);
    c->equip(sword);
    c->equip(helm);
    // The flag sends the knife to the throwable slot. It is a weapon like the sword, so the slot
    // cannot be told from the item's type alone.
    c->equip(knife, true);
    c->setStats();
    EXPECT_EQ(c->weapon, sword);
    EXPECT_EQ(c->armour, helm);
    EXPECT_EQ(c->throwable, knife);
    for (auto* item : {sword.get(), helm.get(), knife.get()}) {
        EXPECT_EQ(item->location, Item::EQUIPPED);
        EXPECT_EQ(item->user.lock(), c);
    }
}

TEST_F(CharacterStats, OutOfRangeRaceOrLevelIsClampedWithATrace) {
    struct Case {
        int race, level, wantRace, wantLevel;
    };
    // Race and level are clamped separately: race 99 falls back to the highest race and -4 to the
    // lowest, level 57 to MAX_LEVEL and -2 to MIN_LEVEL, which is -1.
    const Case cases[] = {{99, 3, Character::HUSBAND, 3},
                          {-4, 3, Character::ROGUE, 3},
                          {Character::ORC, 57, Character::ORC, Game::MAX_LEVEL},
                          {Character::ORC, -2, Character::ORC, Character::MIN_LEVEL}};
    for (const auto& k : cases) {
        traces.clear();
        auto c = make(k.race, k.level);
        EXPECT_EQ(c->name, k.wantRace);
        EXPECT_EQ(c->level, k.wantLevel);
        // The clamped character must match one built from the corrected values outright. It is
        // built while traces still collects, so the single expected line also shows that values in
        // range trace nothing.
        auto want = make(k.wantRace, k.wantLevel);
        EXPECT_DOUBLE_EQ(c->health, want->health);
        EXPECT_EQ(c->nameStr, want->nameStr);
        ASSERT_EQ(traces.size(), 1u) << k.race << " " << k.level;
        EXPECT_NE(traces[0].find("out of range"), std::string::npos);
    }
    traces.clear();
    make(Character::HUSBAND, Game::MAX_LEVEL);
    make(Character::KOBOLD, Character::MIN_LEVEL);
    EXPECT_TRUE(traces.empty()) << "-1 is a planned level, not a damaged one";
}

// The first two levels' monsters are planned at -1: each stat is its base column less one
// "levels" step, and those of the first level's races are well below their level-0 figures.
TEST_F(CharacterStats, FirstLevelMonstersStandOneRowBelowTheTable) {
    struct Case {
        int race;
        double health, damage;
    } const cases[] = {{Character::KOBOLD, 0.1, 0.37},
                       {Character::GOBLIN, 0.75, 0.35},
                       {Character::ORC, 2.4, 0.89}};
    for (const auto& k : cases) {
        // The kobold's health of 1 grows by 0.9 a level, so one step down leaves 0.1, and its
        // damage goes from 0.5 to 0.37. Its random share of growth must stay out here, or these
        // figures would vary.
        auto c = make(k.race, -1);
        EXPECT_EQ(c->level, -1);
        EXPECT_NEAR(c->health, k.health, 1e-12) << k.race;
        EXPECT_NEAR(c->totalHealth, k.health, 1e-12) << k.race;
        EXPECT_NEAR(c->damage, k.damage, 1e-12) << k.race;
        // These four are compared with the table itself. The member pointer is applied to *c
        // because shared_ptr has no ->* operator.
        for (auto [base, per, field] :
             {std::tuple{"attacks", "attack levels", &Character::attack},
              std::tuple{"defences", "defence levels", &Character::defence},
              std::tuple{"attack speeds", "attack speed levels", &Character::attackSpeed},
              std::tuple{"speeds", "speed levels", &Character::speed}})
            EXPECT_NEAR((*c).*field, col(base, k.race) - col(per, k.race), 1e-12)
                << k.race << " " << base;
    }
}

// No race's stat or power may turn negative one row below the table: a troll's healing
// would hurt it, a vampire's leech would feed its victim.
TEST_F(CharacterStats, NoStatOrPowerFallsBelowZeroAtLevelMinusOne) {
    for (int race = 0; race < Character::RACE_TOTAL; ++race)
        for (int rank : {Character::NORMAL, Character::ELITE}) {
            // At level -1 anything worked out as level times rate would turn negative: at 0.025 a
            // level the vampire's leech would be -0.025. Such powers have to stop at zero.
            auto c = make(race, -1, rank);
            for (double v : {c->health, c->attack, c->defence, c->attackSpeed, c->damage, c->speed,
                             c->leech, c->thorns})
                EXPECT_GE(v, 0) << race << " rank " << rank;
            if (c->racialEffect) {
                EXPECT_GE(c->racialEffect->level, 0) << race;
            }
        }
}

TEST_F(CharacterStats, NamesAsShown) {
    auto c = std::make_shared<Character>();
    c->nameStr = "gorgon";
    EXPECT_EQ(c->nameToString(), "gorgon");
    c->uniqueNameStr = "medusa";
    EXPECT_EQ(c->nameToString(), "medusa");
    Entity plain;
    EXPECT_EQ(plain.nameToString(), "none");
    auto skeleton = make(Character::SKELETON, 1);
    // Called directly, since setStats gives a normal rank no unique name. The result then wins
    // over the race's name.
    skeleton->createUniqueNameStr();
    EXPECT_EQ(skeleton->nameToString(), "@");
}

} // namespace
