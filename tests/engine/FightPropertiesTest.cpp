// Over many seeds, pairs of random races, levels and ranks (some in blessed hands, some
// bristling with thorns or leeching) strike each other until they die; whatever the draws,
// health stays a number within its total, the dead leave the world, heads and corpses come
// exactly with decapitating deaths, the rogue earns each reward times its rank once, and
// nobody entering, leaving or quickening is touched.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FightFixture.h"
#include "engine/Corpse.h"
#include "engine/EffectReach.h"
#include "engine/Head.h"

namespace {

class FightProperties : public FightFixture {
  protected:
    std::vector<std::shared_ptr<Fighter>> fighters;

    void arena(Rng& pick) {
        // A prayer's blast kills by another cause than the blow; blasts have tests of their own.
        EffectReach::explode = nullptr;
        fighters.clear();
        game->entities.clear();
        game->world = std::make_shared<CollisionWorld>(24, 10, 16);
        for (int i = 0; i < 8; ++i) {
            const int type = i % 2 ? Character::MONSTER : Character::MINION;
            auto c =
                make(1 + pick.rangeInt(19), 1 + pick.rangeInt(20), type, pick.rangeInt(3), 3 + i);
            c->looking = pick.coinFlip() ? Character::LEFT : Character::RIGHT;
            c->xpReward = 1 + pick.rangeInt(50);
            if (pick.value() < 0.3) {
                c->weapon = weapon(Item::MELEE, pick.range(2), 1 + pick.rangeInt(20));
                c->weapon->holyState = Item::BLESSED;
                c->weapon->leech = pick.range(1.5);
            }
            if (pick.value() < 0.2) c->thorns = pick.range(2);
            if (pick.value() < 0.2) c->leech = pick.range(1.5);
            if (pick.value() < 0.1) c->collider->state = Collider::FALL;
            fighters.push_back(c);
        }
    }
    static bool eliteGoblin(const Character& c) {
        return c.name == Character::GOBLIN && c.rank == Character::ELITE;
    }
    // An untouchable's numbers must not move; the rest must stay sound.
    void checkSound(const Character& c, int seed) {
        ASSERT_FALSE(std::isnan(c.health)) << "seed " << seed;
        ASSERT_LE(c.health, c.totalHealth + 1e-9) << "seed " << seed;
        if (!c.active) {
            ASSERT_LE(c.health, 0) << "seed " << seed;
            ASSERT_EQ(c.collider->world, nullptr) << "seed " << seed;
        }
    }
};

TEST_F(FightProperties, ManySeedsOfPairsFightingToTheDeath) {
    int deaths = 0, decapitations = 0, shielded = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        Rng pick(uint32_t(seed) * 7919u);
        game->random.r = uint32_t(seed) * 104729u;
        arena(pick);
        for (int round = 0; round < 400; ++round) {
            auto& a = fighters[size_t(pick.rangeInt(8))];
            // the opposite side: minions stand at even places, monsters at odd ones
            auto& b = fighters[size_t(pick.rangeInt(4)) * 2 + (a->type == Character::MINION)];
            if (!a->active || !b->active) continue;
            a->state = b->state = Character::WALKING;
            // now and then the target is walking in, out or quickening: no strike reaches
            // it, and no other blow touches it
            if (pick.value() < 0.1) {
                const int states[] = {Character::ENTERING, Character::EXITING,
                                      Character::QUICKENING};
                b->state = states[pick.rangeInt(3)];
                const double before = b->health;
                EXPECT_FALSE(a->enemy(*b)) << "seed " << seed;
                b->applyDamage(before + pick.range(5), "trap", pick.range(9), pick.coinFlip(),
                               a.get());
                EXPECT_EQ(b->health, before) << "seed " << seed;
                EXPECT_TRUE(b->active) << "seed " << seed;
                ++shielded;
                continue;
            }
            ASSERT_TRUE(a->enemy(*b)) << "seed " << seed;

            const bool critical = peek() >= Character::CRITICAL_HIT;
            const size_t heads = countEntities<Head>(), corpses = countEntities<Corpse>();
            const size_t gains = rogue->gains.size();
            a->meleeAttack(b);

            const bool bDied = !b->active, aDied = !a->active;
            const size_t expectHeads =
                size_t(bDied && (critical || eliteGoblin(*b))) + size_t(aDied && eliteGoblin(*a));
            EXPECT_EQ(countEntities<Head>() - heads, expectHeads) << "seed " << seed;
            EXPECT_EQ(countEntities<Corpse>() - corpses, expectHeads) << "seed " << seed;
            std::vector<double> rewards;
            for (const auto* dead : {bDied ? b.get() : nullptr, aDied ? a.get() : nullptr})
                if (dead && dead->type == Character::MONSTER)
                    rewards.push_back(dead->xpReward * (dead->rank + 1));
            EXPECT_EQ(std::vector<double>(rogue->gains.begin() + long(gains), rogue->gains.end()),
                      rewards)
                << "seed " << seed;
            deaths += int(bDied) + int(aDied);
            decapitations += int(expectHeads);
            for (const auto& c : fighters)
                checkSound(*c, seed);
            quiet();
            renderer->fx.clear();
            game->world->forces.clear();
        }
    }
    // the arena did what it is for
    EXPECT_GT(deaths, 100);
    EXPECT_GT(decapitations, 5);
    EXPECT_GT(shielded, 100);
}

} // namespace
