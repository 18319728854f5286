// Missiles bouncing about a hall and a blast tile pushing its neighbours take nothing from the
// heap frame by frame once warmed up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CountingHeap.h"
#include "core/CoreFixture.h"
#include "engine/Effect.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/Missile.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/PhysFixture.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"

namespace {

class MissileFrames : public CoreFixture {};

TEST_F(MissileFrames, FlightBouncesAndPushesAllocateNothing) {
    game->world = std::shared_ptr<CollisionWorld>(
        makeWorld({"################", "#..............#", "#..............#", "#..............#",
                   "################"})
            .release());
    Explosion::initMap(16, 5);
    game->entities.clear();
    game->explosions.clear();
    std::vector<std::shared_ptr<Missile>> missiles;
    for (int i = 0; i < 10; ++i) {
        MissileLaunch l;
        l.type = Missile::ITEM;
        l.item = std::make_shared<Item>(Item::DAGGER, Item::WEAPON, 1);
        l.x = 24 + i * 20;
        l.y = 20 + (i % 3) * 16;
        l.dx = i % 2 ? 1 : -1;
        l.speed = 5;
        l.reflections = 1000000;

        missiles.push_back(Missile::launch(l));
    }
    auto pusher =
        std::make_shared<Collider>(7 * 16.0 + 3, 2 * 16.0 + 2, 10, 14, 16,
                                   Collider::CHARACTER | Collider::SOLID, 0, Collider::STACK);
    game->world->restoreCollider(pusher);
    std::shared_ptr<Explosion> tile;
    auto frame = [&] {
        game->world->main();
        for (auto& m : missiles)
            m->main();
        if (tile && tile->expandFrame < Explosion::EXPAND_SPAWN) tile->main();
        game->soundQueue->play();
    };
    // the queue's own step alone: nothing reaches a channel
    const bool sfx = SoundManager::sfx;
    SoundManager::sfx = false;
    // a round trip or two, so the physics grid has met every cell they fly through
    for (int i = 0; i < 120; ++i)
        frame();
    tile = Explosion::create(0, 6, 2, 1, 0);
    tile->main();
    const size_t before = CountingHeap::allocationCount();
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(tile->expandFrame, Explosion::EXPAND_SPAWN) << "it pushed through its frames";
    EXPECT_EQ(CountingHeap::allocationCount() - before, 0u);
    SoundManager::sfx = sfx;
    for (auto& m : missiles)
        EXPECT_TRUE(m->active);
    game->entities.clear();
    game->explosions.clear();
}

} // namespace
