// The world: its step, area queries, map edits, membership and forces.
#include <gtest/gtest.h>

#include "PhysFixture.h"

namespace {

// Checks that a world keeps its bodies, map and forces consistent while main() runs and while
// bodies come and go. A step lets forces push their bodies first and then steps the awake bodies
// in list order. Landing and stomp callbacks run in the middle of that walk and may change the
// list. A body has one world at a time through its world pointer, and leaving it releases the
// riders and ends the forces on it. The floor here has its top at y = 64.
const std::vector<std::string> ROOM = {
    "##########", //
    "#........#", //
    "#........#", //
    "#........#", //
    "##########", //
};

TEST(CollisionWorld, NewWorldHasEmptyMapAndPixelBounds) {
    // The arguments are columns, rows and cell size, giving 20 * 16 = 320 by 15 * 16 = 240 pixels.
    // The map is indexed row first, so it holds 15 rows of 20 cells.
    CollisionWorld w(20, 15, 16);
    EXPECT_EQ(w.bounds.x, 0);
    EXPECT_EQ(w.bounds.y, 0);
    EXPECT_EQ(w.bounds.width, 320);
    EXPECT_EQ(w.bounds.height, 240);
    EXPECT_DOUBLE_EQ(w.invScale, 1.0 / 16);
    ASSERT_EQ(w.map.size(), 15u);
    for (const auto& row : w.map)
        EXPECT_EQ(row, std::vector<int32_t>(20, 0));
}

TEST(CollisionWorld, GetCollidersIn) {
    CollisionWorld w(20, 15, 16);
    auto c = addBody(w, 20, 20, 10, 10, Collider::SOLID | Collider::MONSTER);
    auto other = addBody(w, 100, 100, 10, 10, Collider::SOLID | Collider::ITEM);
    struct Case {
        const char* name;
        Rectangle area;
        const Collider* ignore;
        // One shared bit in properties is enough to be wanted, and -1 has all bits set, so it
        // accepts both bodies. One shared bit in ignoreProperties rules a body out even when it is
        // wanted.
        int32_t properties, ignoreProperties;
        bool found;
    };
    // Overlap needs some width: an area starting at 30 just touches the body's right side, while
    // one at 29.5 covers half a pixel of it.
    const Case cases[] = {
        {"touching its right side", Rectangle(30, 20, 5, 5), nullptr, -1, 0, false},
        {"touching its top", Rectangle(20, 15, 5, 5), nullptr, -1, 0, false},
        {"overlapping by half a pixel", Rectangle(29.5, 20, 5, 5), nullptr, -1, 0, true},
        {"the collider itself as the area", c->clone(), nullptr, -1, 0, true},
        {"left out as ignore", c->clone(), c.get(), -1, 0, false},
        {"sharing a wanted bit", c->clone(), nullptr, Collider::MONSTER, 0, true},
        {"sharing no wanted bit", c->clone(), nullptr, Collider::PLAYER, 0, false},
        {"carrying an ignored bit", c->clone(), nullptr, -1, Collider::MONSTER, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A clone lies in the same place but is another object, so the body finds itself unless
        // its own pointer is passed as ignore. A search around a body needs that to get just its
        // neighbours.
        auto got = w.getCollidersIn(k.area, k.ignore, k.properties, k.ignoreProperties);
        EXPECT_EQ(got.size(), k.found ? 1u : 0u);
        if (k.found && !got.empty()) {
            EXPECT_EQ(got[0], c);
        }
    }
    auto all = w.getCollidersIn(Rectangle(0, 0, 320, 240));
    EXPECT_EQ(all, (std::vector<std::shared_ptr<Collider>>{c, other})) << "in list order";
}

TEST(CollisionWorld, StepClearsMarksThenStepsAwakeCollidersInOrder) {
    auto world = makeWorld(ROOM);
    auto a = addBody(*world, 20, 56, 10, 8);
    auto b = addBody(*world, 30, 56, 10, 8);
    // Two steps let both bodies settle on the floor, with their edges touching at x = 30.
    world->main();
    world->main();
    a->vx = 4;
    a->awake = 3;
    world->main();
    EXPECT_TRUE(a->pressure & Collider::RIGHT);
    EXPECT_EQ(b->leftContact.lock(), a);
    // Without velocity a doesn't push again, so any mark seen after the next step would be left
    // over from this one. Standing sets no pressure either, which is why 0 is expected and not
    // DOWN.
    a->vx = 0;
    world->main();
    EXPECT_EQ(a->pressure, 0);
    EXPECT_EQ(b->pressure, 0);
    EXPECT_EQ(b->getContact(), nullptr);
}

TEST(CollisionWorld, RemoveMapPositionDropsOnlyWhatStandsOnThatCell) {
    auto world = makeWorld({
        "##########", //
        "#........#", //
        "#........#", //
        "###.######", //
        "##########", //
    });
    // Both stand on row 3; the second straddles columns 3 and 4 but its proxy is column 4's.
    auto onCell = addBody(*world, 50, 40, 8, 8);
    auto beside = addBody(*world, 60, 40, 8, 8);
    // The rows leave a hole at column 3. It is filled in the map before the first step, so that
    // both bodies find a floor there.
    world->map[3][3] = cellBits('#');
    world->main();
    ASSERT_EQ(onCell->parent, onCell->mapCollider.get());
    ASSERT_EQ(beside->parent, beside->mapCollider.get());
    beside->mapCollider->x = 64; // stood on column 4 when it landed
    // What falls is decided by where the proxy lies and not by the cells under the body. The
    // second body spans 60..68 and overlaps the removed cell at 48..64, but its proxy at 64 keeps
    // it standing.
    world->removeMapPosition(3, 3);
    EXPECT_EQ(world->map[3][3], 0);
    EXPECT_EQ(onCell->parent, nullptr);
    EXPECT_EQ(beside->parent, beside->mapCollider.get());
    for (int i = 0; i < 20; ++i)
        world->main();
    // The first body drops toward row 4, whose top is at 64, while the other still has column 4
    // under its right half and doesn't move at all.
    EXPECT_GT(onCell->y, 48);
    EXPECT_EQ(beside->y, 40);
    world->removeMapPosition(-1, 99); // off the map: nothing
}

TEST(CollisionWorld, RemoveColliderReleasesRidersAndEndsItsForces) {
    auto world = makeWorld(ROOM);
    auto base = addBody(*world, 20, 40, 20, 8);
    auto rider = addBody(*world, 22, 32, 8, 8);
    base->addChild(rider.get());
    // Set after addChild, which clears vy. The release has to clear it again and wake the rider,
    // which would otherwise stay asleep in mid-air.
    rider->vy = 1;
    rider->awake = 0;
    auto force = world->addForce(base, 3, 0);
    // The test still holds base and the force, so what follows comes from leaving the world and
    // not from either object being destroyed.
    world->removeCollider(base);
    EXPECT_EQ(base->world, nullptr);
    EXPECT_EQ(world->colliders.size(), 1u);
    EXPECT_EQ(rider->parent, nullptr);
    EXPECT_EQ(rider->vy, 0);
    EXPECT_EQ(rider->awake, 3);
    // Ending a force takes two steps: the first marks it inactive but leaves it in the list, and
    // the second drops it. Code must therefore go by active and not by presence in the list.
    world->main();
    EXPECT_FALSE(force->active);
    EXPECT_EQ(world->forces.size(), 1u);
    world->main();
    EXPECT_TRUE(world->forces.empty());
    world->removeCollider(base); // not a member: the list stays as it was
    EXPECT_EQ(world->colliders.size(), 1u);
}

TEST(CollisionWorld, KnockbackFadesWhetherOrNotTheColliderMoves) {
    struct Case {
        const char* name;
        double x;
        bool againstWall;
    };
    const Case cases[] = {{"open floor", 80, false}, {"against a wall", 56, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld({
            "##########", //
            "#...#....#", //
            "##########", //
        });
        // Against the wall its right edge lies on the wall's left face at 64.
        auto c = addBody(*world, k.x, 24, 8, 8, Collider::SOLID, 0, Collider::HOVER);
        // The factor 0.6 fades x after each push: 4, 2.4, 1.44, 0.864. The push is separate from
        // the body's vx, so the 0.45 damping doesn't shorten it.
        auto f = world->addForce(c, 4, 0, 0.6, 0);
        const double expected[] = {4, 2.4, 1.44, 0.864};
        for (double e : expected) {
            const double x0 = c->x;
            // Read before the step, because the step pushes with the current value and fades it
            // afterwards.
            const double fx = std::abs(f->x);
            world->main();
            EXPECT_NEAR(fx, e, 1e-12);
            // Blocked at the wall the body doesn't move, yet the force must fade at the same rate,
            // or it would keep pressing for as long as the wall is there.
            EXPECT_NEAR(std::abs(c->x - x0), k.againstWall ? 0 : e, 1e-9);
        }
        int steps = 0;
        // The cap turns a force that doesn't fade into a failed check rather than an endless loop.
        while (f->active && steps < 100) {
            world->main();
            ++steps;
        }
        EXPECT_FALSE(f->active);
        EXPECT_LT(std::abs(f->x), Collider::MOVEMENT_TOLERANCE);
    }
}

TEST(CollisionWorld, SleepingColliderIsNotSteppedButAForceWakesIt) {
    auto world = makeWorld(ROOM);
    auto c = addBody(*world, 40, 56, 8, 8);
    for (int i = 0; i < 4; ++i)
        world->main();
    ASSERT_EQ(c->awake, 0);
    c->vx = 6;
    world->main();
    EXPECT_EQ(c->x, 40);
    // With both factors at 0 the force lasts a single step. It moves the body by 2 and wakes it
    // before the bodies are stepped, so the waiting vx counts in the same step: 40 + 2 + 2.7 =
    // 44.7.
    world->addForce(c, 2, 0, 0, 0);
    world->main();
    EXPECT_EQ(c->awake, 3);
    EXPECT_NEAR(c->x, 40 + 2 + 6 * 0.45, 1e-9) << "pushed, then stepped by its own velocity";
}

TEST(CollisionWorld, CallbacksMayDropCollidersMidStep) {
    auto world = makeWorld(ROOM);
    auto victim = addBody(*world, 40, 56, 10, 8);
    victim->pushDamping = 0;
    CollisionWorld* w = world.get();
    std::weak_ptr<Collider> gone = victim;
    // This runs inside the stomper's move. The world's list and the owner both let go of the
    // victim here, so something in the step must keep it alive until the move is done with it.
    victim->stompCallback = [w, &victim](Collider*) {
        w->removeCollider(victim.get());
        victim.reset(); // the owner lets go while the stomp is still running
    };
    auto stomper = addBody(*world, 42, 40, 10, 8);
    stomper->stompProperties = Collider::PLAYER;
    // The bodies are 8 pixels apart, and 8 * 0.99 + 0.8 = 8.72, so the stomp comes in the first
    // step.
    stomper->vy = 8;

    auto lander = addBody(*world, 100, 50, 8, 8);
    auto later = addBody(*world, 120, 40, 8, 8);
    later->vx = 5;
    // Here the dropped body is a different one, further on in the list. The lander has 6 pixels to
    // fall and touches down in the fourth step, while the other has 16 and is still on its way, so
    // the walk has to pass over an entry removed during that very step.
    lander->stackCallback = [w, &later] {
        w->removeCollider(later.get());
        later.reset();
    };
    for (int i = 0; i < 10; ++i)
        world->main();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(world->colliders.size(), 2u);
    EXPECT_EQ(stomper->getContact(), nullptr) << "contacts never name a freed collider";
}

// Five bodies land in the same step, each logging its turn. The first one's landing drops the
// second, drops and rejoins the fourth, and lets a new body join: the walk goes on in the order
// it started with, skipping the dropped one, stepping the rejoined one in its old place and
// leaving the newcomer for the next step, while the list itself changes at once.
TEST(CollisionWorld, MembersJoiningAndLeavingMidStep) {
    auto world = makeWorld(ROOM);
    std::vector<std::shared_ptr<Collider>> bodies;
    std::vector<int> landed;
    // The bottoms at 63.5 are 0.5 above the floor, less than the 0.8 of a first step, so the
    // bodies land at once. Spaced 20 apart, they don't touch each other.
    for (int i = 0; i < 5; ++i) {
        bodies.push_back(addBody(*world, 20 + 20 * i, 55.5, 8, 8));
        bodies.back()->stackCallback = [&landed, i] { landed.push_back(i); };
    }
    CollisionWorld* w = world.get();
    auto newcomer = std::make_shared<Collider>(130, 55.5, 8, 8, 16);
    bool newcomerStepped = false;
    newcomer->stackCallback = [&newcomerStepped] { newcomerStepped = true; };
    std::vector<size_t> sizesSeen;
    // Replaces the callback given in the loop, so it has to log its own 0.
    bodies[0]->stackCallback = [&, w] {
        landed.push_back(0);
        w->removeCollider(bodies[1]);
        w->removeCollider(bodies[3]);
        // Rejoining puts the body at the end of the list, behind bodies[4], although this step
        // still takes it in its old place. Two leave and two join, so the size is 5 again.
        w->restoreCollider(bodies[3]);
        w->restoreCollider(newcomer);
        sizesSeen.push_back(w->colliders.size());
    };
    world->main();
    EXPECT_EQ(landed, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_FALSE(newcomerStepped) << "joined during the step";
    EXPECT_EQ(sizesSeen, (std::vector<size_t>{5})) << "the list changes at once";
    EXPECT_EQ(world->colliders, (std::vector<std::shared_ptr<Collider>>{
                                    bodies[0], bodies[2], bodies[4], bodies[3], newcomer}));
    // The newcomer is in the list when this walk starts, so it falls its 0.5 and lands now.
    world->main();
    EXPECT_TRUE(newcomerStepped);
    EXPECT_EQ(landed.size(), 4u) << "the others stand and land no more";
}

// A body that drops itself from its own landing, its owner letting go, is not touched again.
TEST(CollisionWorld, BodyLeavingInItsOwnStep) {
    auto world = makeWorld(ROOM);
    auto first = addBody(*world, 20, 55.5, 8, 8);
    auto self = addBody(*world, 40, 55.5, 8, 8);
    auto last = addBody(*world, 60, 55.5, 8, 8);
    CollisionWorld* w = world.get();
    std::weak_ptr<Collider> gone = self;
    // The callback gives up both the list's and the owner's hold on the body whose step is calling
    // it. Freed at once, the body would take this callback and its captures with it while they are
    // in use.
    self->stackCallback = [w, &self] {
        w->removeCollider(self.get());
        self.reset();
    };
    bool lastLanded = false;
    last->stackCallback = [&lastLanded] { lastLanded = true; };
    world->main();
    EXPECT_TRUE(gone.expired()) << "let go once the walk is over";
    EXPECT_TRUE(lastLanded);
    EXPECT_EQ(world->colliders, (std::vector<std::shared_ptr<Collider>>{first, last}));
    // Further steps show that no entry or link to the freed body was left behind.
    for (int i = 0; i < 5; ++i)
        world->main();
}

TEST(CollisionWorld, DroppedWorldLeavesSurvivorsUnlinked) {
    // Declared outside the block so that it outlives both the world and the floor it rides on. It
    // owns neither, so its pointers to them have to be cleared when they go.
    auto survivor = std::make_shared<Collider>(22, 32, 8, 8, 16);
    {
        auto world = makeWorld(ROOM);
        auto floor = addBody(*world, 20, 40, 20, 8);
        world->restoreCollider(survivor);
        floor->addChild(survivor.get());
    }
    EXPECT_EQ(survivor->world, nullptr);
    EXPECT_EQ(survivor->parent, nullptr);
    EXPECT_EQ(survivor->moveX(5), 0) << "outside any world nothing moves";
}

TEST(CollisionWorld, JoiningTheNextLevelBeforeTheOldOneGoes) {
    auto rogue = std::make_shared<Collider>(40, 40, 8, 8, 16);
    auto next = makeWorld(ROOM);
    {
        auto old = makeWorld(ROOM);
        old->restoreCollider(rogue);
        // Joining a second world takes the body out of the first, so a level change needs no
        // removeCollider call beforehand.
        next->restoreCollider(rogue);
        EXPECT_TRUE(old->colliders.empty());
        next->restoreCollider(rogue); // already a member: no second entry
        EXPECT_EQ(next->colliders.size(), 1u);
    }
    // The end of the old world must leave this pointer alone, since it already names the next one.
    // Were it cleared, the move below would return 0.
    EXPECT_EQ(rogue->world, next.get());
    EXPECT_NEAR(rogue->moveX(5), 5, 1e-12);
}

} // namespace
