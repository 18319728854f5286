// Brains' frames take nothing from the heap once warmed: monsters patrolling, chasing, fleeing
// and sniping in a hall with the rogue in sight, and the rogue's own brain reading keys.
#include "CountingHeap.h"
#include "ai/BrainFixture.h"
#include "ai/PlayerBrain.h"
#include "engine/Item.h"
#include "ui/Key.h"

namespace {

class BrainFramesMemory : public BrainFixture {};

TEST_F(BrainFramesMemory, FramesAllocateNothingOnceWarmed) {
    level(HALL);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 9, 3);
    std::vector<std::shared_ptr<Character>> monsters;
    for (int i = 0; i < 4; ++i) {
        auto m = spawn(Character::KOBOLD, Character::MONSTER, 2 + 2 * i, 3);
        brainFor(m, Brain::MONSTER);
        m->looking = Character::RIGHT;
        monsters.push_back(m);
    }
    settle();
    monsters[3]->throwable = std::make_shared<Item>(Item::KNIFE, Item::WEAPON);
    auto rogueBrain = std::make_shared<PlayerBrain>(rogue.get());
    rogue->brain = rogueBrain;
    Brain::playerCharacters = {rogue};
    Brain::monsterCharacters = monsters;
    Key::onKeyDown(Key::A);
    auto frame = [&] {
        monsters[1]->brain->attack(rogue);
        monsters[2]->brain->flee(rogue);
        monsters[3]->brain->attack(rogue);
        for (auto& m : monsters)
            think(*m);
        think(*rogue);
    };
    for (int i = 0; i < 20; ++i)
        frame();
    CountingHeap::Watch watch;
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(watch.allocations(), 0u);
}

} // namespace
