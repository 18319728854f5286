// Once warm, critters patrolling and drawn, a chaos wall drawing back, an invader on its way
// and traps with the rogue in reach step without the heap.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include "engine/ChaosWall.h"
#include "engine/Critter.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/MapTileConverter.h"
#include "engine/Trap.h"
#include "runtime/Sprite.h"

namespace {

using namespace features;

class LevelFeatureFramesMemory : public LevelFeatures {};

TEST_F(LevelFeatureFramesMemory, SteppingFeaturesAllocatesNothing) {
    // the left hall holds her, a rat and a waking wall; the closed room on the right the
    // invader and the hanging and clinging kinds
    level({
        "####################", //
        "#.........#........#", //
        "#....#....#........#", //
        "#....#....#........#", //
        "#.........##########", //
        "####################", //
        "####################", //
    });
    game->random = Rng(2323);
    placeRogue(3, 4);
    auto& converter = game->mapTileManager->converter;
    using M = MapTileConverter;
    const int ids[][3] = {
        {M::RAT, 8, 4}, {M::SPIDER, 17, 1}, {M::COG, 11, 2}, {M::COG_SPIDER, 13, 1}};
    for (const auto& id : ids)
        converter.convertIndicesToObjects(id[1], id[2], id[0]);
    auto holder = std::make_shared<Sprite>();
    auto dart = std::make_shared<Trap>(holder, 3, 5, Trap::TELEPORT_DART, Pixel(3, 0));
    goLive(dart);
    auto wall = ChaosWall::create(5, 3);
    converter.convertIndicesToObjects(5, 3, std::shared_ptr<Entity>(wall));
    frame();
    auto invader = ChaosWall::initInvasionSite(15, 4);
    ASSERT_TRUE(invader);
    frames(11); // both moving now, and past the physics' first touches
    auto render = [&] {
        for (const auto& e : game->entities)
            if (e->active && std::dynamic_pointer_cast<Critter>(e)) e->render();
    };
    render();

    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 5; ++i) {
        frame();
        render();
    }
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    EXPECT_EQ(wall->state, ChaosWall::MOVING);
    EXPECT_EQ(invader->state, ChaosWall::MOVING);
    for (const auto& e : game->entities)
        EXPECT_TRUE(e->active) << "nothing was squashed";
}

} // namespace
