// A character's frame, its step and its drawing, takes nothing from the heap once warmed up:
// walking with footsteps, climbing, a stun with its stars, the back-strike's search and the
// quickening's bolts (to the map's edges: a struck victim's wounds and debris are theirs).
#include <gtest/gtest.h>

#include "CountingHeap.h"
#include "engine/CharacterFixture.h"
#include "engine/Item.h"

namespace {

class CharacterFrames : public CharacterWorld {};

TEST_F(CharacterFrames, StepsAndDrawingAllocateNothing) {
    std::vector<std::string> rows(12, "#" + std::string(38, '.') + "#");
    rows.front() = rows.back() = std::string(40, '#');
    for (int r = 3; r < 11; ++r)
        rows[static_cast<size_t>(r)][20] = 'H';
    useMap(rows);
    auto walker = spawn(Character::ROGUE, Character::PLAYER, 3, 10);
    walker->stepNoise = true;
    auto climber = spawn(Character::KOBOLD, Character::MONSTER, 20, 10);
    auto stunned = spawn(Character::ORC, Character::MONSTER, 30, 10);
    stunned->brain = std::make_shared<Brain>(stunned.get(), Brain::MONSTER);
    auto striker = spawn(Character::ROGUE, Character::PLAYER, 34, 10);
    striker->throwable = std::make_shared<Item>(0, Item::WEAPON, 1);
    auto quickener = spawn(Character::SKELETON, Character::MINION, 10, 6);
    settle();
    auto frameOfAll = [&](int i) {
        Game::renderer->clearLightning();
        walker->dir = (i / 40) % 2 ? Character::LEFT : Character::RIGHT;
        // up and down over the same cells as while warming up
        climber->dir = i % 40 < 20 ? Character::UP : Character::DOWN;
        stunned->state = Character::STUNNED;
        stunned->stunCount = 1;
        striker->state = Character::LUNGING;
        striker->attackCount = 1;
        striker->dir = Character::RIGHT;
        quickener->state = Character::QUICKENING;
        quickener->quickeningCount = 50;
        frame();
        game->soundQueue->clear();
    };
    for (int i = 0; i < 40; ++i)
        frameOfAll(i);
    const size_t before = CountingHeap::allocationCount();
    for (int i = 40; i < 80; ++i)
        frameOfAll(i);
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_EQ(climber->collider->state, Collider::HOVER);
}

} // namespace
