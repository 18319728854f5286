// Fighting takes from the heap little beyond what the particle factories make: the roll, the
// strike's steps, damage, stuns, healing, the enemy test and the pushes (from the world's
// spares, given back as the world spends them) take nothing once warm.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "engine/FightFixture.h"

namespace {

class CombatFramesMemory : public FightFixture {};

TEST_F(CombatFramesMemory, StrikesAllocateOnlyTheirParticlesAndPushes) {
    auto a = make(Character::ORC, 5, Character::MONSTER, Character::NORMAL, 6);
    auto b = make(Character::TROLL, 5, Character::MINION, Character::NORMAL, 7);
    b->looking = Character::LEFT;
    b->thorns = 0.2;
    a->leech = 0.1;
    renderer->fx.reserve(20000);
    game->world->forces.reserve(2000);
    auto strikeBothWays = [&] {
        for (auto* pair : {&a, &b}) {
            auto& attacker = *pair;
            auto& target = pair == &a ? b : a;
            target->health = target->totalHealth;
            target->state = Character::WALKING;
            attacker->meleeAttack(target);
            target->applyHealth(0.5);
            attacker->enemy(*target);
        }
        game->world->main();
    };
    for (int i = 0; i < 20; ++i)
        strikeBothWays(); // warm: the sound queue's slots, the lists' room
    quiet();

    const size_t particles = renderer->fx.size();
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 200; ++i) {
        strikeBothWays();
        a->applyStun(0.3);
        a->hit(*b, Item::MELEE);
        quiet();
    }
    const size_t made = CountingHeap::allocationCount() - before;
    ASSERT_GT(renderer->fx.size(), particles);
    ASSERT_FALSE(game->world->forces.empty());
    // At most a particle each (some come back from the renderer's pools), and beyond them only
    // a few lists reaching new lengths (the effects' and the collision walks').
    EXPECT_LE(made, renderer->fx.size() - particles + 16);
}

} // namespace
