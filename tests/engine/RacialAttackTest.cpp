// Racial attacks: the chance rule, each race's power, curses into worn faces; race change:
// body, world, health share, quest mark.
#include <gtest/gtest.h>

#include <set>

#include "ai/Brain.h"
#include "engine/EffectFixture.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/GlowFilter.h"
#include "runtime/Sprite.h"

namespace {

// Fixture for the tests that call racialAttack and look at what it leaves on both sides. Thefts
// and frights leave the character code through the EffectReach hooks, so the fixture replaces
// those with recorders: stolen items land in collected in the order taken, and each horror adds
// one to horrors.
class RacialAttack : public EffectFixture {
  protected:
    std::vector<std::shared_ptr<Item>> collected;
    int horrors = 0;

    // The base SetUp has to run first, because the rogue and the hooks are set on top of what it
    // builds. The collect hook also checks that a theft hands over its item with print false.
    void SetUp() override {
        EffectFixture::SetUp();
        rogueAt(1, 1);
        EffectReach::collect = [this](const std::shared_ptr<Item>& item, Character&, bool print) {
            EXPECT_FALSE(print);
            collected.push_back(item);
        };
        EffectReach::raiseHorror = [this](Character&, int) { ++horrors; };
    }
    // The brain is part of the setup because a theft writes its state and target. It gets a raw
    // pointer to its owner, so the character and its brain do not keep each other alive.
    std::shared_ptr<Dummy> attacker(int race, int level, int rank = Character::NORMAL) {
        auto a = make(race, level, rank);
        a->brain = std::make_shared<Brain>(a.get(), Brain::MONSTER);
        return a;
    }
    std::shared_ptr<Dummy> victim(int race = Character::ORC, int level = 5) {
        auto v = make(race, level);
        v->brain = std::make_shared<Brain>(v.get(), Brain::MONSTER);
        return v;
    }
    static bool has(const Character& c, int rune) {
        for (const auto& e : c.effects)
            if (e->name == rune) return true;
        return false;
    }
    // Sums both effect lists, so a spark counts whichever of the two it is in when the test looks.
    size_t sparks() const { return game->renderer->fx.size() + game->renderer->fxSpawn.size(); }
};

// A blow with these flags strikes whatever the race, rank or level, so tests that are about the
// power and not the chance use it.
constexpr int CRIT = Character::CRITICAL | Character::STUN;

TEST_F(RacialAttack, ACriticalAlwaysStrikesAndALevelZeroPowerOtherwiseNever) {
    auto naga = attacker(Character::NAGA, 0);
    auto v = victim();
    // One quiet blow would prove little, since a low chance also mostly misses; 200 plain hits
    // without an effect show that level 0 gives no chance at all.
    for (int i = 0; i < 200; ++i)
        naga->racialAttack(*v, Character::HIT);
    EXPECT_TRUE(v->effects.empty());
    naga->racialAttack(*v, CRIT);
    EXPECT_TRUE(has(*v, Effect::BLEED));
    EXPECT_EQ(v->effects[0]->source, Effect::THROWN);
    EXPECT_EQ(v->effects[0]->level, 0);
}

// The expected rates grow with level and differ by race: a normal nymph goes from 0.5 at level 10
// to 1 at level 20, while a naga at level 10 has only 0.25. Elite rank lifts even a level 1 nymph
// to certainty.
TEST_F(RacialAttack, StrikeRatesByRaceRankAndLevel) {
    struct Case {
        int race, level, rank;
        double rate;
    } cases[] = {
        {Character::NYMPH, 1, Character::ELITE, 1.0},
        {Character::NYMPH, 20, Character::NORMAL, 1.0},
        {Character::NYMPH, 10, Character::NORMAL, 0.5},
        {Character::MIND_FLAYER, 20, Character::NORMAL, 1.0 / 3},
        {Character::NAGA, 10, Character::NORMAL, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        auto a = attacker(c.race, c.level, c.rank);
        int strikes = 0;
        const int tries = 3000;
        for (uint32_t i = 1; i <= uint32_t(tries); ++i) {
            // A seed per try makes the count repeatable. The victim is new each time too, since a
            // strike leaves marks that would be counted again on the next try.
            game->random = seeded(i);
            auto v = victim(Character::ORC, 5);
            v->weapon = std::make_shared<Item>(Item::DAGGER, Item::WEAPON, 1);
            v->loot.push_back(v->weapon);
            a->racialAttack(*v, Character::HIT);
            // Each race in the table shows its strike differently: the mind flayer takes level 5
            // down to 4, the naga leaves an effect, the nymph empties the weapon slot.
            strikes += v->level == 4 || !v->effects.empty() || !v->weapon;
        }
        // A certain strike must not miss once. For the others 3000 tries at rate 0.5 have a
        // standard deviation of about 0.009, so 0.03 leaves a little over three of them.
        if (c.rate == 1.0)
            EXPECT_EQ(strikes, tries);
        else
            EXPECT_NEAR(strikes / double(tries), c.rate, 0.03);
    }
}

// An elite nymph strikes on every hit, so three plain hits are exactly three thefts and the order
// can be checked item by item.
TEST_F(RacialAttack, NymphStealsWeaponThenThrowableThenArmourAndFlees) {
    auto nymph = attacker(Character::NYMPH, 1, Character::ELITE);
    auto v = victim();
    auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 2);
    auto knife = std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1);
    auto hat = std::make_shared<Item>(Item::FEDORA, Item::ARMOUR, 1);
    v->equip(sword);
    v->equip(knife, true);
    v->equip(hat);
    // Equipping and carrying are set up separately here, because a theft must clear the slot and
    // also take the item out of loot: three items become two after the first hit.
    v->loot = {sword, knife, hat};
    nymph->racialAttack(*v, Character::HIT);
    EXPECT_EQ(v->weapon, nullptr);
    EXPECT_EQ(v->throwable, knife);
    EXPECT_EQ(v->loot.size(), 2u);
    EXPECT_EQ(collected, std::vector<std::shared_ptr<Item>>{sword});
    EXPECT_EQ(nymph->brain->state, Brain::FLEE);
    EXPECT_EQ(nymph->brain->target.lock(), v);
    EXPECT_TRUE(logHas(nymph->nameToString() + " stole "));
    EXPECT_TRUE(soundAsked(Character::THEFT_SOUND));
    nymph->racialAttack(*v, Character::HIT);
    nymph->racialAttack(*v, Character::HIT);
    EXPECT_EQ(collected, (std::vector<std::shared_ptr<Item>>{sword, knife, hat}));
    EXPECT_TRUE(v->loot.empty());
}

TEST_F(RacialAttack, NymphStealsNothingFromTheEmptyHanded) {
    auto nymph = attacker(Character::NYMPH, 1, Character::ELITE);
    auto v = victim();
    // Even a sure strike must stay silent when there is nothing to take: no log line, no sound,
    // and the nymph goes on patrolling instead of fleeing.
    nymph->racialAttack(*v, CRIT);
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(log(), "");
    EXPECT_EQ(nymph->brain->state, Brain::PATROL);
    EXPECT_FALSE(soundAsked(Character::THEFT_SOUND));
}

TEST_F(RacialAttack, StolenFromTheRogueLeavesTheSharedInventory) {
    std::vector<std::shared_ptr<Item>> left;
    // Records what is taken out of the inventory, a step beyond the victim's own slots that a
    // theft from the rogue has to make.
    EffectReach::leaveInventory = [&](const std::shared_ptr<Item>& item) { left.push_back(item); };
    auto nymph = attacker(Character::NYMPH, 1, Character::ELITE);
    auto r = std::static_pointer_cast<DummyRogue>(game->player);
    auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 2);
    r->equip(sword);
    nymph->racialAttack(*r, Character::HIT);
    EXPECT_EQ(left, std::vector<std::shared_ptr<Item>>{sword});
}

TEST_F(RacialAttack, WerewolfCurseTurnsAVictimAndLeavesAWerewolfButStillShows) {
    auto wolf = attacker(Character::WEREWOLF, 3);
    auto v = victim();
    wolf->racialAttack(*v, CRIT);
    EXPECT_EQ(v->name, Character::WEREWOLF);
    EXPECT_TRUE(logHas("orc falls to the werewolf curse"));
    auto other = victim(Character::WEREWOLF);
    giveBody(other, 24, 32);
    // The first curse may have queued sounds of its own; emptied here, the queue can only prove
    // the second one.
    game->soundQueue->clear();
    const size_t before = sparks();
    wolf->racialAttack(*other, CRIT);
    EXPECT_EQ(other->name, Character::WEREWOLF);
    EXPECT_TRUE(logHas("werewolf is still a werewolf"));
    EXPECT_TRUE(soundAsked(Effect::POLYMORPH_SOUND));
    EXPECT_EQ(sparks(), before + 20);
}

// A normal werewolf makes werewolves, but an elite one draws the new race at random. The loop runs
// through the races as victims with a new seed each time; 600 draws are enough for each race to
// turn up as a result, while none may equal the victim's own.
TEST_F(RacialAttack, EliteWerewolfCurseReachesEveryRaceButItsVictimsOwn) {
    auto wolf = attacker(Character::WEREWOLF, 3, Character::ELITE);
    std::set<int> seen;
    for (uint32_t i = 1; i <= 600; ++i) {
        game->random = seeded(i);
        const int race = int(i % Character::RACE_TOTAL);
        auto v = victim(race, 3);
        wolf->racialAttack(*v, CRIT);
        EXPECT_NE(v->name, race);
        seen.insert(v->name);
    }
    EXPECT_EQ(seen.size(), size_t(Character::RACE_TOTAL));
    EXPECT_TRUE(logHas(" falls to the " + wolf->nameToString() + " curse"));
}

TEST_F(RacialAttack, ACursedFaceWearerKeepsItsLooksUntilTheFaceComesOff) {
    auto wolf = attacker(Character::WEREWOLF, 3);
    auto v = victim(Character::GOBLIN);
    auto face = std::make_shared<Face>(Character::GOBLIN);
    // The race under a face is kept in previousName, while name is the race the face shows. A
    // curse on a wearer must change only the hidden one, so this orc still looks like a goblin and
    // becomes a werewolf underneath.
    face->previousName = Character::ORC;
    v->armour = face;
    wolf->racialAttack(*v, CRIT);
    EXPECT_EQ(v->name, Character::GOBLIN);
    EXPECT_EQ(face->previousName, Character::WEREWOLF);

    // The same rule on the attacker's side: a mimic in a face writes the stolen form into the face
    // and keeps its name. Armour is assigned directly, without equip, so its name is still the
    // mimic's and selects the mimic's power.
    auto mimic = attacker(Character::MIMIC, 3);
    auto mask = std::make_shared<Face>(Character::KOBOLD);
    mask->previousName = Character::MIMIC;
    mimic->armour = mask;
    mimic->racialAttack(*victim(Character::TROLL), CRIT);
    EXPECT_EQ(mimic->name, Character::MIMIC);
    EXPECT_EQ(mask->previousName, Character::TROLL);
}

TEST_F(RacialAttack, AMimicTakesTheFormAndLosesItsPowerWithIt) {
    auto mimic = attacker(Character::MIMIC, 3);
    ASSERT_TRUE(mimic->specialAttack);
    mimic->racialAttack(*victim(Character::ORC), CRIT);
    EXPECT_EQ(mimic->name, Character::ORC);
    EXPECT_FALSE(mimic->specialAttack);
    EXPECT_TRUE(logHas("mimic stole orc form"));
    // A gorgon has a power of its own, so the flag stays set after taking that form; it follows
    // the new race and is not simply cleared.
    auto again = attacker(Character::MIMIC, 3);
    again->racialAttack(*victim(Character::GORGON), CRIT);
    EXPECT_TRUE(again->specialAttack);
}

// The rune lists are compared whole, so an extra effect fails as surely as a missing one.
// Confusion is 30 per level of the attacker: level 6 gives 180, where the level 5 victim would
// give 150.
TEST_F(RacialAttack, SpellPowersByRaceAndRank) {
    struct Case {
        int race, rank;
        std::vector<int> runes; // attached afterwards
        int horrors;
        int confusion;
    } cases[] = {
        {Character::NAGA, Character::NORMAL, {Effect::BLEED}, 0, 0},
        {Character::NAGA, Character::ELITE, {Effect::BLEED}, 1, 0},
        {Character::GORGON, Character::NORMAL, {}, 0, 0},
        {Character::GORGON, Character::ELITE, {Effect::SLOW}, 0, 0},
        {Character::UMBER_HULK, Character::NORMAL, {}, 0, 30 * 6},
        {Character::CACTUAR, Character::ELITE, {}, 0, 30 * 6},
        {Character::BANSHEE, Character::NORMAL, {}, 1, 0},
        {Character::WRAITH, Character::ELITE, {}, 0, 0},
        {Character::MIND_FLAYER, Character::ELITE, {}, 1, 30 * 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " rank " + std::to_string(c.rank));
        // The hook keeps adding to the same counter, so it must start from zero for each case.
        horrors = 0;
        auto a = attacker(c.race, 6, c.rank);
        auto v = victim();
        a->racialAttack(*v, CRIT);
        std::vector<int> runes;
        for (const auto& e : v->effects)
            runes.push_back(e->name);
        EXPECT_EQ(runes, c.runes);
        EXPECT_EQ(horrors, c.horrors);
        EXPECT_EQ(v->brain->confusedCount, c.confusion);
        // Both gorgon ranks stun once, for 6 * 0.025 * 2 = 0.3; only the elite adds the slow rune
        // listed above.
        if (c.race == Character::GORGON) {
            ASSERT_EQ(v->stuns.size(), 1u);
            EXPECT_NEAR(v->stuns[0], 6 * 0.025 * 2, 1e-12);
        }
    }
}

// The side the attacker faces picks the added rune, so looking is set before the blow. Only the
// presence of that rune is checked, not the rest of the list.
TEST_F(RacialAttack, EliteRakshasaAddsBleedFacingRightAndHealFacingLeft) {
    for (int looking : {Character::RIGHT, Character::LEFT}) {
        auto a = attacker(Character::RAKSHASA, 6, Character::ELITE);
        a->looking = looking;
        auto v = victim();
        a->racialAttack(*v, CRIT);
        EXPECT_TRUE(has(*v, looking == Character::RIGHT ? Effect::BLEED : Effect::HEAL));
    }
}

TEST_F(RacialAttack, MindFlayerDrainsALevelButNotTheLastOne) {
    auto flayer = attacker(Character::MIND_FLAYER, 6);
    auto v = victim(Character::ORC, 5);
    flayer->racialAttack(*v, CRIT);
    EXPECT_EQ(v->level, 4);
    // Compared with a newly made level 4 orc, which shows that the drain recomputes the stats and
    // does not just lower the number.
    EXPECT_DOUBLE_EQ(v->totalHealth, make(Character::ORC, 4)->totalHealth);
    EXPECT_TRUE(logHas("mind flayer drains a level from orc"));
    game->console->log.clear();
    // Level 1 is the floor: the drain neither lowers it nor logs anything.
    auto one = victim(Character::ORC, 1);
    flayer->racialAttack(*one, CRIT);
    EXPECT_EQ(one->level, 1);
    EXPECT_EQ(log(), "");
    // the elite still frightens and confuses
    auto elite = attacker(Character::MIND_FLAYER, 6, Character::ELITE);
    elite->racialAttack(*one, CRIT);
    EXPECT_EQ(one->level, 1);
    // The counter has run since the start of the test, so a total of one also shows that the two
    // drains by the normal flayer raised no horror.
    EXPECT_EQ(horrors, 1);
    EXPECT_EQ(one->brain->confusedCount, 180);
}

TEST_F(RacialAttack, ADrainedRogueStartsHerNewLevelAndADrainingRogueGains) {
    auto r = std::static_pointer_cast<DummyRogue>(game->player);
    r->level = 6;
    r->setStats();
    // Level n runs from xpTable[n - 1] to xpTable[n], so this is one point short of leaving level
    // 6. Drained to level 5 she must fall to xpTable[4], the start of that level; keeping her old
    // points would put her above its end.
    r->xp = Content::xpTable[6] - 1; // nearly through level 6
    attacker(Character::MIND_FLAYER, 6)->racialAttack(*r, CRIT);
    EXPECT_EQ(r->level, 5);
    EXPECT_DOUBLE_EQ(r->xp, Content::xpTable[4]);
    ASSERT_FALSE(r->gains.empty());
    // The last recorded gain is zero: it refreshes her experience without adding to it.
    EXPECT_EQ(r->gains.back(), 0);
    EXPECT_LE(r->xp, Content::xpTable[5]); // the refresh does not level her back up

    r->gains.clear();
    r->name = Character::MIND_FLAYER;
    r->setStats();
    r->racialAttack(*victim(Character::ORC, 7), CRIT);
    // The reward is the victim's level before the drain, 7 and not 6, and it is given once.
    EXPECT_EQ(r->gains, std::vector<double>{7});
}

// These tests call changeName directly, with no attack or chance involved, so the plain effect
// fixture is enough.
class RaceChange : public EffectFixture {};

TEST_F(RaceChange, HealthShareIsKept) {
    auto c = make(Character::ORC, 5);
    c->health = c->totalHealth / 2;
    c->changeName(Character::TROLL);
    EXPECT_EQ(c->name, Character::TROLL);
    EXPECT_NEAR(c->health, c->totalHealth / 2, 1e-9);
    EXPECT_DOUBLE_EQ(c->totalHealth, make(Character::TROLL, 5)->totalHealth);
}

TEST_F(RaceChange, SameRaceWithoutGraphicDoesNothingWithOneRebuilds) {
    auto c = make(Character::ORC, 5);
    giveBody(c, 40, 48);
    auto body = c->collider;
    auto look = c->gfx;
    // A marker value no recomputation would leave in place: it survives when the call does nothing
    // and disappears when the stats are rebuilt.
    c->attack = 99;
    c->changeName(Character::ORC);
    EXPECT_EQ(c->collider, body);
    EXPECT_EQ(c->gfx, look);
    EXPECT_EQ(c->attack, 99);
    auto fresh = game->library->getCharacterGfx(Character::ORC);
    // Passing a graphic forces the full rebuild even though the race is the same.
    c->changeName(Character::ORC, fresh);
    EXPECT_NE(c->collider, body);
    EXPECT_EQ(c->gfx, fresh);
    EXPECT_NE(c->attack, 99);
}

TEST_F(RaceChange, TheNewBodyStandsOnTheOldBottomCentre) {
    auto c = make(Character::ORC, 5);
    giveBody(c, 40, 48);
    // Taken before the change, because the new body may have another width; the centre and the
    // bottom edge must hold, not the left or top edge.
    const double centre = c->collider->x + c->collider->width / 2;
    c->collider->properties |= Collider::MONSTER;
    c->changeName(Character::KOBOLD);
    EXPECT_DOUBLE_EQ(c->collider->x + c->collider->width / 2, centre);
    EXPECT_DOUBLE_EQ(c->collider->y + c->collider->height, 48);
    EXPECT_TRUE(c->collider->properties & Collider::MONSTER);
    // The new body starts out falling, whatever its old state, while property flags such as
    // MONSTER are carried over.
    EXPECT_EQ(c->collider->state, Collider::FALL);
}

// A character whose collider was never put into a world must not be inserted by the race change.
// One that was there has its collider swapped: the old one loses its world and the count stays at
// one.
TEST_F(RaceChange, OnlyABodyInTheWorldGoesBackIntoIt) {
    auto world = std::make_shared<CollisionWorld>(8, 8, 16);
    auto parked = make(Character::ORC, 5);
    giveBody(parked, 40, 48);
    parked->changeName(Character::GOBLIN);
    EXPECT_EQ(parked->collider->world, nullptr);
    EXPECT_TRUE(world->colliders.empty());

    auto live = make(Character::ORC, 5);
    giveBody(live, 40, 48);
    world->restoreCollider(live->collider);
    auto old = live->collider;
    live->brain = std::make_shared<Brain>(live.get(), Brain::MONSTER);
    live->rank = Character::ELITE;
    live->changeName(Character::BANSHEE);
    EXPECT_EQ(old->world, nullptr);
    EXPECT_EQ(live->collider->world, world.get());
    EXPECT_EQ(world->colliders.size(), 1u);
    // The brain has to follow the race too, or a new banshee would still plan its way around
    // walls.
    EXPECT_TRUE(live->brain->wallWalker);
}

TEST_F(RaceChange, AFormerWallWalkerLeftInAWallIsTeleportedOut) {
    auto world = std::make_shared<CollisionWorld>(24, 24, 16);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            world->map[size_t(y)][size_t(x)] = x < 12 ? Collider::WALL : 0;
    game->world = world;
    game->mapTileManager = std::make_shared<MapTileManager>(game.get(), std::make_shared<Sprite>(),
                                                            16, 24, 24, 320, 240);
    // The landing place is random, so 20 seeds check that it is an open tile in the right half
    // each time.
    for (uint32_t i = 1; i <= 20; ++i) {
        game->random = seeded(i);
        auto wraith = make(Character::WRAITH, 5);
        // x = 88 is the middle of column 5 and y = 96 the bottom of row 5, well inside the rock
        // that fills columns 0 to 11.
        giveBody(wraith, 5.5 * 16, 6 * 16);
        world->restoreCollider(wraith->collider);
        wraith->changeName(Character::ORC);
        EXPECT_GE(wraith->mapX, 12);
        EXPECT_EQ(world->map[size_t(wraith->mapY)][size_t(wraith->mapX)], 0);
        world->removeCollider(wraith->collider);
    }
    // still a wall walker: it stays in the rock
    auto wraith = make(Character::WRAITH, 5);
    giveBody(wraith, 5.5 * 16, 6 * 16);
    world->restoreCollider(wraith->collider);
    // The graphic makes this a real rebuild, so staying in column 5 shows that the teleport
    // depends on the new race and not on the body being replaced.
    wraith->changeName(Character::WRAITH, game->library->getCharacterGfx(Character::WRAITH));
    EXPECT_EQ(wraith->mapX, 5);
    game->world.reset();
    game->mapTileManager.reset();
}

TEST_F(RaceChange, AQuestVictimKeepsItsMarkAndLabel) {
    int renamed = 0;
    EffectReach::updateQuestName = [&](Character&) { ++renamed; };
    auto c = make(Character::ORC, 5);
    // An empty sprite has no filters, so the single one after questTarget is the quest mark.
    c->gfx = std::make_shared<Sprite>();
    c->questTarget();
    ASSERT_EQ(c->gfx->filters.size(), 1u);
    c->changeName(Character::GNOLL);
    // The change brings a new graphic, so the mark must be put on again, and exactly once.
    ASSERT_EQ(c->gfx->filters.size(), 1u);
    auto glow = std::dynamic_pointer_cast<GlowFilter>(c->gfx->filters[0]);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->color, Character::QUEST_VICTIM_FILTER.color);
    EXPECT_DOUBLE_EQ(glow->alpha, 0.5);
    // The hook was set before questTarget, so the count covers both calls: the label is refreshed
    // once in all.
    EXPECT_EQ(renamed, 1);
}

} // namespace
