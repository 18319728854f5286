// Applying rune effects: the table of (rune, source) -> kept, ticking, count and what changes
// on the target; chaos, polymorph and female polymorph over many seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "ai/Brain.h"
#include "engine/EffectFixture.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {

// Applies runes through Effect::create to scripted characters and checks what happens at that
// moment, before any effect is stepped. Row describes one table cell: the rune, its source, the
// target's kind, the expected bookkeeping and a check that gets the target as it was and as it is.
// The other tests fix the random generator where a draw matters, and replace EffectReach hooks
// with recorders where a rune acts on the level. Stuns, smites and level-ups are only recorded by
// the dummies, so their lists and counters are what the tests read.
struct Row {
    int id;
    int source;
    bool undeadTarget;
    bool kept;
    bool ticks;
    // Compared only when the effect is kept; in the other rows the 0 is a filler that nothing
    // reads.
    int count;
    // What the application changed, given the target as it stood before.
    std::function<void(const Dummy& before, const Dummy& after)> check;
};

class EffectApplication : public EffectFixture {
  protected:
    std::vector<int> horrors;

    void SetUp() override {
        EffectFixture::SetUp();
        // The hook has to be set after the base setup, which clears EffectReach. It only notes the
        // length of each horror, in frames, for the weapon chance test.
        EffectReach::raiseHorror = [this](Character&, int frames) { horrors.push_back(frames); };
        Content::monsterNameDeck = Amf3Value::array();
        for (int race : {Character::KOBOLD, Character::GOBLIN, Character::ORC, Character::TROLL})
            Content::monsterNameDeck.push(race);
        // High enough for the whole four-race deck; the polymorph tests lower it to narrow the
        // draw to two races or one.
        game->deepestLevelReached = 10;
    }
    // A level-4 orc (or wraith) at half health with a brain.
    std::shared_ptr<Dummy> target(bool undead) {
        auto t = make(undead ? Character::WRAITH : Character::ORC, 4);
        // Half health leaves room in both directions: a heal isn't swallowed by the cap, and a
        // loss wouldn't kill.
        t->health = t->totalHealth / 2;
        // The confusion checks read the count from the brain, so a target without one would be a
        // null dereference there.
        t->brain = std::make_shared<Brain>(t.get(), Brain::MONSTER);
        return t;
    }
};

constexpr int E = Effect::EATEN, T = Effect::THROWN, W = Effect::WEAPON, A = Effect::ARMOUR;

// Looks at these seven fields and nothing else. It suits runes that act later, such as a heal that
// works through its ticks, and runes that act through a hook or on the position, which it doesn't
// see.
auto unchanged = [](const Dummy& b, const Dummy& a) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_DOUBLE_EQ(a.health, b.health);
    EXPECT_DOUBLE_EQ(a.totalHealth, b.totalHealth);
    EXPECT_DOUBLE_EQ(a.speedModifier, b.speedModifier);
    EXPECT_DOUBLE_EQ(a.protectionModifier, b.protectionModifier);
    EXPECT_DOUBLE_EQ(a.thorns, b.thorns);
    EXPECT_EQ(a.light, b.light);
};
// Half the rune's level: the table's level 4 gives 2.
auto lightPlus2 = [](const Dummy& b, const Dummy& a) { EXPECT_EQ(a.light, b.light + 2); };
// The table's runes are level 4, so the gain is 4 * 0.0125 = 0.05.
auto thornsPlus = [](const Dummy& b, const Dummy& a) {
    EXPECT_NEAR(a.thorns, b.thorns + 4 * 0.0125, 1e-12);
};
// Fixed values rather than a comparison with the target before, so this fits only a fresh target
// under no other speed effect. The same goes for the haste check.
auto slowed = [](const Dummy&, const Dummy& a) {
    EXPECT_NEAR(a.speedModifier, 0.9, 1e-12);
    EXPECT_NEAR(a.attackSpeedModifier, 0.9, 1e-12);
};
auto hasted = [](const Dummy&, const Dummy& a) {
    EXPECT_NEAR(a.speedModifier, 1.2, 1e-12);
    EXPECT_NEAR(a.attackSpeedModifier, 1.2, 1e-12);
};
auto protectedBy4 = [](const Dummy& b, const Dummy& a) {
    EXPECT_NEAR(a.protectionModifier, 0.9, 1e-12);
    EXPECT_NEAR(a.endurance, b.endurance + 0.1, 1e-12);
};
// The dummy records the stun instead of suffering it. The size is asserted first because an empty
// list must not be indexed, and a second stun would be an error too.
auto stunned = [](double by) {
    return [by](const Dummy&, const Dummy& a) {
        ASSERT_EQ(a.stuns.size(), 1u);
        EXPECT_NEAR(a.stuns[0], by, 1e-12);
    };
};
// Thirty frames a level: 4 * 30 = 120 for the table's thrown rune. The armour row passes 0, as
// putting the rune on must not confuse the wearer at once.
auto confusedFor = [](int frames) {
    return [frames](const Dummy&, const Dummy& a) { EXPECT_EQ(a.brain->confusedCount, frames); };
};

TEST_F(EffectApplication, EveryCellOfTheTable) {
    const Row rows[] = {
        {Effect::LIGHT, E, false, true, true, 90, lightPlus2},
        {Effect::LIGHT, T, false, true, true, 90, lightPlus2},
        {Effect::LIGHT, W, false, true, true, 90, lightPlus2},
        {Effect::LIGHT, A, false, true, false, 0, lightPlus2},
        {Effect::HEAL, E, false, true, true, 180, unchanged},
        {Effect::HEAL, W, false, true, true, 180, unchanged},
        {Effect::HEAL, A, false, true, true, 0, unchanged},
        {Effect::BLEED, T, false, true, true, 90, unchanged},
        {Effect::BLEED, A, false, true, true, 90, unchanged},
        {Effect::IDENTIFY, E, false, false, false, 0,
         [](const Dummy&, const Dummy& a) { EXPECT_NE(a.uniqueNameStr, ""); }},
        {Effect::UNDEAD, E, false, true, false, 0, unchanged},
        {Effect::UNDEAD, E, true, false, false, 0,
         [](const Dummy& b, const Dummy& a) {
             // A twentieth of total health for each of the rune's 4 levels, a fifth in all.
             // Starting from half, the wraith ends at 0.7 of its total, below the cap, so the full
             // gain can be measured.
             EXPECT_NEAR(a.health, b.health + b.totalHealth / 20 * 4, 1e-9);
         }},
        {Effect::UNDEAD, W, true, true, true, 90, unchanged},
        {Effect::UNDEAD, W, false, true, false, 0, unchanged},
        {Effect::UNDEAD, A, true, true, true, 0, unchanged},
        {Effect::UNDEAD, A, false, true, false, 0, unchanged},
        {Effect::TELEPORT, E, false, false, false, 0, unchanged},
        {Effect::TELEPORT, A, false, true, true, 17 * 30, unchanged},
        {Effect::THORNS, E, false, true, true, 90, thornsPlus},
        {Effect::THORNS, W, false, true, true, 90, thornsPlus},
        {Effect::THORNS, A, false, true, false, 0, unchanged},
        {Effect::NULL_RUNE, E, false, false, false, 0, unchanged},
        {Effect::PORTAL, E, false, false, false, 0, unchanged},
        {Effect::PORTAL, W, false, false, false, 0, unchanged},
        {Effect::PORTAL, A, false, false, false, 0, unchanged},
        {Effect::SLOW, E, false, true, true, 90, slowed},
        {Effect::SLOW, A, false, true, false, 0, slowed},
        {Effect::HASTE, T, false, true, true, 90, hasted},
        {Effect::HASTE, A, false, true, false, 0, hasted},
        {Effect::HOLY, E, false, false, false, 0, unchanged},
        {Effect::PROTECTION, E, false, true, true, 90, protectedBy4},
        {Effect::PROTECTION, A, false, true, false, 0, protectedBy4},
        {Effect::STUN, E, false, false, false, 0, stunned(0.2)},
        {Effect::STUN, W, false, false, false, 0, stunned(0.2)},
        {Effect::STUN, A, false, true, true, 17 * 30, unchanged},
        {Effect::POLYMORPH, E, false, false, false, 0,
         [](const Dummy& b, const Dummy& a) { EXPECT_NE(a.name, b.name); }},
        {Effect::POLYMORPH, W, false, true, false, 0, unchanged},
        {Effect::POLYMORPH, A, false, true, false, 0, unchanged},
        {Effect::CONFUSION, T, false, false, false, 0, confusedFor(120)},
        {Effect::CONFUSION, A, false, true, true, 17 * 30, confusedFor(0)},
        {Effect::FEAR, E, false, false, false, 0, unchanged},
        {Effect::FEAR, A, false, true, true, 17 * 30, unchanged},
        {Effect::LEECH, E, false, false, false, 0,
         [](const Dummy&, const Dummy& a) {
             // The pointer is asserted before its fields are read. A failure here leaves only this
             // check, and the loop goes on to the next row.
             ASSERT_NE(a.weapon, nullptr);
             EXPECT_EQ(a.weapon->name, Item::LEECH_WEAPON);
             EXPECT_EQ(a.weapon->holyState, Item::CURSE_REVEALED);
             EXPECT_EQ(a.weapon->level, 4);
         }},
        {Effect::LEECH, W, false, true, false, 0, unchanged},
        {Effect::LEECH, A, false, true, false, 0,
         [](const Dummy& b, const Dummy& a) {
             EXPECT_NEAR(a.totalHealth, b.totalHealth * 0.9, 1e-9);
             EXPECT_LE(a.health, a.totalHealth);
         }},
        {Effect::XP, E, false, false, false, 0,
         [](const Dummy&, const Dummy& a) { EXPECT_EQ(a.levelUps, 1); }},
        {Effect::CHAOS, A, false, true, true, 17 * 30, unchanged},
        {Effect::FEMALE_POLYMORPH, E, false, false, false, 0,
         [](const Dummy&, const Dummy& a) {
             const auto& deck = Content::FEM_DECK;
             EXPECT_NE(std::find(deck.begin(), deck.end(), a.name), deck.end());
         }},
    };
    for (const Row& r : rows) {
        // All rows share the assertions below, so a failure needs the rune and source to tell
        // which row it came from.
        SCOPED_TRACE("rune " + std::to_string(r.id) + " source " + std::to_string(r.source));
        game->effects.clear();
        auto t = target(r.undeadTarget);
        // A copy by value, taken before the rune is created; a reference would show the changed
        // target on both sides of the checks.
        const Dummy before = *t;
        auto e = Effect::create(r.id, 4, r.source, t);
        const bool attached =
            std::find(t->effects.begin(), t->effects.end(), e) != t->effects.end();
        // Being kept shows in three places that must agree: the target's list, the active flag and
        // the link back to the target. Ticking is separate, and is membership of the game's list.
        // Light in armour, for one, is kept but doesn't tick.
        EXPECT_EQ(attached, r.kept);
        EXPECT_EQ(e->active, r.kept);
        EXPECT_EQ(ticking(e), r.ticks ? 1u : 0u);
        // The test still holds the target here, so an empty link means the effect let go of it,
        // not that the character was destroyed.
        EXPECT_EQ(e->target.lock() != nullptr, r.kept);
        if (r.kept) {
            EXPECT_EQ(e->count, r.count);
        }
        r.check(before, *t);
    }
}

// All four runes are level 4. The eaten heal gives 2/17 of total health over its 180 frames, the
// armour heal half that in the same time, and the bleeding weapon takes 0.5/17 over 90. The first
// three share one target without disturbing each other, since nothing is stepped and its total
// health stays put.
TEST_F(EffectApplication, HealthStepsFollowLevelAndSource) {
    auto t = target(false);
    const double total = t->totalHealth;
    EXPECT_NEAR(Effect::create(Effect::HEAL, 4, E, t)->healthStep, total * 2 / 17 / 180, 1e-12);
    EXPECT_NEAR(Effect::create(Effect::HEAL, 4, A, t)->healthStep, total / (180 * 17.0), 1e-12);
    EXPECT_NEAR(Effect::create(Effect::BLEED, 4, W, t)->healthStep, total * 0.5 / 17 / 90, 1e-12);
    auto undead = target(true);
    EXPECT_NEAR(Effect::create(Effect::UNDEAD, 4, W, undead)->healthStep,
                undead->totalHealth / 17 / 90, 1e-12);
}

// Only a positive count replaces the default: 17 is taken as given, while 0 and -5 fall back to
// the usual 180 and 90 frames.
TEST_F(EffectApplication, AGivenCountReplacesTheDefaultOfATimedEffect) {
    auto t = target(false);
    EXPECT_EQ(Effect::create(Effect::SLOW, 4, E, t, 17)->count, 17);
    EXPECT_EQ(Effect::create(Effect::HEAL, 4, E, t, 0)->count, 180);
    EXPECT_EQ(Effect::create(Effect::LIGHT, 4, E, t, -5)->count, 90);
    // a periodic effect always waits its first delay
    EXPECT_EQ(Effect::create(Effect::STUN, 20, A, t, 5)->count, 30);
}

// At level 5 the chance is 5 / 20 = 0.25. Over 4000 tries the standard error is about 0.007, so
// the tolerance of 0.03 is more than four times that. The fixture seeds the generator, which makes
// the draws repeatable.
TEST_F(EffectApplication, WeaponChanceIsOneTwentiethALevel) {
    int confused = 0, frightened = 0;
    const int tries = 4000;
    for (int i = 0; i < tries; ++i) {
        // A new target for each try. A reused one would stay confused after the first hit and be
        // counted in every later try.
        auto t = target(false);
        Effect::create(Effect::CONFUSION, 5, W, t);
        confused += t->brain->confusedCount > 0;
    }
    for (int i = 0; i < tries; ++i)
        Effect::create(Effect::FEAR, 5, W, target(false));
    frightened = int(horrors.size());
    EXPECT_NEAR(confused / double(tries), 0.25, 0.03);
    EXPECT_NEAR(frightened / double(tries), 0.25, 0.03);
    // The weapon's fear also lasts thirty frames a level: 5 * 30 = 150.
    for (int f : horrors)
        EXPECT_EQ(f, 150);
    // level 20 always acts
    auto t = target(false);
    // 20 / 20 makes the chance certain, so a single try is enough; the length is 20 * 30 = 600.
    Effect::create(Effect::CONFUSION, 20, W, t);
    EXPECT_EQ(t->brain->confusedCount, 600);
}

TEST_F(EffectApplication, ConfusionLineOnlyWhenItMayPrint) {
    auto t = target(false);
    Effect::create(Effect::CONFUSION, 3, T, t);
    EXPECT_TRUE(logHas("orc is confused"));
    // logHas searches the whole log, so the first rune's line would still be found if it weren't
    // emptied here.
    game->console->log.clear();
    Effect::create(Effect::CONFUSION, 3, T, t, 0, false, false);
    EXPECT_FALSE(logHas("is confused"));
}

// Chaos turns into another rune while it is being created, so the returned effect already carries
// the new name, with the level unchanged. Odd seeds try the eaten rune and even seeds the weapon.
// An even draw would give each of the 19 ids about 31 of the 600 seeds, which makes a missing one
// a sign of a wrong range.
TEST_F(EffectApplication, ChaosNeverStaysChaosNorBecomesFemalePolymorph) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        game->random = seeded(seed);
        auto e = Effect::create(Effect::CHAOS, 20, seed % 2 ? E : W, target(false));
        EXPECT_NE(e->name, Effect::CHAOS);
        EXPECT_NE(e->name, Effect::FEMALE_POLYMORPH);
        EXPECT_EQ(e->level, 20);
        seen.insert(e->name);
    }
    EXPECT_EQ(seen.size(), 19u); // every id 0..18
}

// With two races open and the present one barred, the result is forced: a kobold must become a
// goblin and a goblin a kobold. Any seed that keeps the race or reaches further into the deck
// fails.
TEST_F(EffectApplication, PolymorphNeverKeepsTheRaceAndDrawsFromTheUnlockedDeck) {
    game->deepestLevelReached = 1; // two entries: kobold and goblin
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game->random = seeded(seed);
        auto t = make(seed % 2 ? Character::KOBOLD : Character::GOBLIN, 3);
        const int before = t->name;
        Effect::create(Effect::POLYMORPH, 20, E, t);
        EXPECT_NE(t->name, before);
        EXPECT_TRUE(t->name == Character::KOBOLD || t->name == Character::GOBLIN);
    }
}

// The only race on offer is the one barred, so drawing again until it differs would never finish.
// The rune has to give up, keep the kobold and report through Game::trace.
TEST_F(EffectApplication, PolymorphWithNoOtherRaceLeftChangesNothing) {
    game->deepestLevelReached = 0; // one entry: kobold
    auto t = make(Character::KOBOLD, 3);
    Effect::create(Effect::POLYMORPH, 20, E, t);
    EXPECT_EQ(t->name, Character::KOBOLD);
    EXPECT_FALSE(traces.empty());
}

TEST_F(EffectApplication, AFaceWearerKeepsItsLookAndTheFaceTakesTheNewRace) {
    // The polymorph sound depends on distance to the player, so without a rogue nearby the last
    // check would have nothing to find.
    rogueAt(0, 0);
    auto t = target(false);
    auto face = std::make_shared<Face>(Character::GOBLIN);
    face->previousName = Character::ORC;
    t->armour = face;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        game->random = seeded(seed);
        // The same wearer goes through all fifty seeds, so each round is measured against the race
        // the last one left in the face.
        const int old = face->previousName;
        Effect::create(Effect::POLYMORPH, 20, T, t);
        EXPECT_EQ(t->name, Character::ORC);
        EXPECT_NE(face->previousName, old);
    }
    EXPECT_TRUE(soundAsked(Effect::POLYMORPH_SOUND));
}

// Odd seeds give the orc a face with a gorgon beneath it. Such a wearer isn't spared as the nymph
// is: its outward name stays orc, while the race under the face must move off gorgon. Even seeds
// have no face, and the orc itself must become female.
TEST_F(EffectApplication, FemalePolymorphSparesTheFemaleAndNeverRepeatsTheRace) {
    auto nymph = make(Character::NYMPH, 3);
    Effect::create(Effect::FEMALE_POLYMORPH, 20, E, nymph);
    EXPECT_EQ(nymph->name, Character::NYMPH);
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        game->random = seeded(seed);
        auto orc = target(false);
        auto face = std::make_shared<Face>(Character::ORC);
        face->previousName = Character::GORGON;
        if (seed % 2) orc->armour = face;
        Effect::create(Effect::FEMALE_POLYMORPH, 20, E, orc);
        if (seed % 2) {
            EXPECT_EQ(orc->name, Character::ORC);
            EXPECT_NE(face->previousName, Character::GORGON);
        } else {
            EXPECT_EQ(orc->sex, Character::FEMALE);
        }
    }
}

// The rune makes one addXP call for the whole gap: from 50 points, that is xpTable[4] + 1 - 50. No
// level-up is counted because the dummy rogue's addXP only adds the points.
TEST_F(EffectApplication, XpTakesTheRogueExactlyPastHerLevel) {
    auto r = rogueAt(0, 0, 4);
    r->xp = 50;
    Effect::create(Effect::XP, 20, E, r);
    ASSERT_EQ(r->gains.size(), 1u);
    EXPECT_DOUBLE_EQ(r->xp, Content::xpTable[4] + 1);
    EXPECT_EQ(r->levelUps, 0);
    // A monster is levelled directly rather than given points, and at level 20 the rune must not
    // do even that. The counter is the telling check, since the dummy's levelUp doesn't touch the
    // level.
    auto top = make(Character::ORC, 20);
    Effect::create(Effect::XP, 20, E, top);
    EXPECT_EQ(top->level, 20);
    EXPECT_EQ(top->levelUps, 0);
}

TEST_F(EffectApplication, IdentifyNamesAMonsterOnceAndTheMinionTruly) {
    auto t = make(Character::NYMPH, 3);
    Effect::create(Effect::IDENTIFY, 20, T, t);
    const std::string name = t->uniqueNameStr;
    EXPECT_TRUE(logHas("the nymph's true name is " + name));
    Effect::create(Effect::IDENTIFY, 20, T, t);
    EXPECT_EQ(t->uniqueNameStr, name);

    std::vector<int> lore;
    int quests = 0;
    // These hooks hold references to the test's locals. They stay valid for the calls below, and
    // TearDown clears them before another test can run.
    EffectReach::unlockLore = [&](int race) { lore.push_back(race); };
    EffectReach::createQuest = [&](const std::string&) { ++quests; };
    auto m = make<DummyMinion>(Character::SKELETON, 3, Character::NORMAL, Character::MINION);
    // The name is set beforehand because the log line is built from it before "@" takes its place.
    m->uniqueNameStr = "the minion";
    Effect::create(Effect::IDENTIFY, 20, E, m);
    EXPECT_EQ(m->uniqueNameStr, "@");
    EXPECT_TRUE(logHas("the minion's true name is @"));
    EXPECT_EQ(lore, std::vector<int>{Character::SKELETON});
    EXPECT_EQ(quests, 1);
}

// The armour's haste is the one effect that may survive, and as the same object. A speed of
// exactly 1.2 shows that the slow was taken back in full without touching the haste. Confusion,
// horrors and the given name aren't in the effect list, so each is checked by itself.
TEST_F(EffectApplication, NullCleansesSpellsButNotArmourAndRestoresTheRogue) {
    auto t = target(false);
    t->uniqueNameStr = "grub";
    auto slow = Effect::create(Effect::SLOW, 4, E, t);
    auto worn = Effect::create(Effect::HASTE, 4, A, t);
    auto struck = Effect::create(Effect::THORNS, 2, W, t);
    t->brain->confuse(90);
    int ended = 0;
    // Counts only calls made for this target, so ending someone else's horrors wouldn't pass.
    EffectReach::endHorrors = [&](Character& victim) { ended += &victim == t.get(); };
    Effect::create(Effect::NULL_RUNE, 20, T, t);
    ASSERT_EQ(t->effects.size(), 1u);
    EXPECT_EQ(t->effects[0], worn);
    EXPECT_NEAR(t->speedModifier, 1.2, 1e-12);
    EXPECT_NEAR(t->thorns, 0, 1e-12);
    EXPECT_EQ(t->brain->confusedCount, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(t->uniqueNameStr, "");

    auto r = rogueAt(0, 0);
    r->changeName(Character::GOBLIN);
    Effect::create(Effect::NULL_RUNE, 20, E, r);
    EXPECT_EQ(r->name, Character::ROGUE);
}

// The recorded areas keep the order of the calls: four runes give three portals, as the plain orc
// gets none. The monster portal stays unused because every rune here is eaten, not thrown.
TEST_F(EffectApplication, PortalRuneOpensHomeForTheRogueAndTheMinion) {
    std::vector<int> areas;
    EffectReach::openAreaPortal = [&](int, int, int area) {
        areas.push_back(area);
        return true;
    };
    int clones = 0;
    EffectReach::openMonsterPortal = [&](Character&) { ++clones; };
    auto r = rogueAt(2, 3);
    Effect::create(Effect::PORTAL, 20, E, r);
    auto m = make<DummyMinion>(Character::SKELETON, 3, Character::NORMAL, Character::MINION);
    Effect::create(Effect::PORTAL, 20, E, m);
    // The same minion under the husband's race is now led to the overworld instead of the
    // underworld.
    m->name = Character::HUSBAND;
    Effect::create(Effect::PORTAL, 20, E, m);
    Effect::create(Effect::PORTAL, 20, E, target(false)); // a plain character: nothing
    EXPECT_EQ(areas, (std::vector<int>{Map::OVERWORLD, Map::UNDERWORLD, Map::OVERWORLD}));
    EXPECT_EQ(clones, 0); // thrown only at a monster
}

TEST_F(EffectApplication, PrayerHealsTheLowGrantsABoonOrStrikes) {
    auto r = rogueAt(0, 0);
    // A quarter of total health counts as low, and the prayer must then fill it completely.
    r->health = r->totalHealth / 4;
    Effect::prayer(*r);
    EXPECT_DOUBLE_EQ(r->health, r->totalHealth);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        game->random = seeded(seed);
        Effect::prayer(*r);
    }
    std::vector<std::tuple<int, int, int, double>> blasts;
    EffectReach::explode = [&](int x, int y, int delay, double damage, Character* sender, int) {
        // The blast is sent in the player's name even though the elite is the one praying.
        EXPECT_EQ(sender, r.get());
        blasts.emplace_back(x, y, delay, damage);
    };
    auto elite = make(Character::ORC, 4, Character::ELITE);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        game->random = seeded(seed);
        Effect::prayer(*elite);
    }
    // Each of the elite's 40 prayers must end in exactly one smite or one blast. The dummy only
    // records smites, so it stays alive and its total health is unchanged for the damage checks:
    // half of it for a smite, a quarter for a blast.
    EXPECT_EQ(elite->smites.size() + blasts.size(), 40u);
    ASSERT_FALSE(elite->smites.empty());
    ASSERT_FALSE(blasts.empty());
    EXPECT_DOUBLE_EQ(elite->smites[0], elite->totalHealth / 2);
    EXPECT_DOUBLE_EQ(std::get<3>(blasts[0]), elite->totalHealth / 4);
    EXPECT_EQ(std::get<2>(blasts[0]), 5);
}

} // namespace
