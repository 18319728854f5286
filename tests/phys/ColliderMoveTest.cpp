// Moves along one axis: the cell sweep, pushes through chains, riders, stomps and lifting.
#include <gtest/gtest.h>

#include "PhysFixture.h"

namespace {

// Exercises single calls to moveX and moveY and compares the returned distance with the position,
// velocity, pressure bits, contacts and parent links they leave behind. Each test builds a world
// from rows of text whose cells are 16 pixels wide and high, places bodies so that the gap to the
// next obstacle is a small known number, and moves one of them directly. The world's own step
// isn't run, so gravity and damping don't enter the expected numbers. Later tests link bodies
// through addChild or contact, where one call also moves, shoves or releases the others.
constexpr int32_t NONE = -1;

TEST(ColliderMove, CellSweep) {
    // Cell (row 1, column 2) covers pixels 32..48 across and 16..32 down. The body is 8 wide, so
    // from x = 22 its right edge is at 30 and a request of 5 is cut to 2; from x = 24 the faces
    // already touch and the result is 0.
    const std::vector<std::string> wallAt2 = {
        "........", //
        "..#.....", //
        "........", //
    };
    // This wall covers 16..32 both ways, so a body at 34 has 2 pixels left before its right or
    // bottom face. A start of 32 - 1e-14 lies in the wall's own cell, and the sweep still has to
    // count that cell as ahead; skipping it would let the body pass into the wall.
    const std::vector<std::string> wallAt1 = {
        "........", //
        ".#......", //
        "........", //
        "........", //
    };
    // The ledge's top is at 32. A body at y = 23.5 has its bottom at 31.5 and lands after 0.5 of
    // the requested 0.8, unless its ignore bits include LEDGE. Rising from 50 to 45 it enters the
    // ledge's 32..48 without being stopped.
    const std::vector<std::string> ledgeAt1 = {
        "........", //
        "........", //
        ".-......", //
        "........", //
    };
    // Eight columns make the world 128 wide, so from x = 118 the bound leaves 2 of the requested
    // 5. Unlike a wall, the bound sets no pressure and clears a velocity even when it points the
    // other way.
    const std::vector<std::string> open = {
        "........", //
        "........", //
    };
    struct Case {
        const char* name;
        const std::vector<std::string>* rows;
        double x, y;
        int32_t ignore;
        char axis;
        double d, v;
        // The counter before the move. Starting from 0 shows that an attempted move raises it to
        // 3, even one that ends at distance 0 against a wall, while a request below the minimum
        // leaves it alone.
        int awake;
        double wantD;
        int32_t wantPressure;
        double wantV;
        int32_t wantFloor; // the proxy's bits when it should stand, else NONE
        int wantAwake;
    };
    const int32_t ledge = Collider::UP | Collider::LEDGE;
    const Case cases[] = {
        {"stopped on a wall's face", &wallAt2, 22, 18, 0, 'x', 5, 5, 0, 2, Collider::RIGHT, 0, NONE,
         3},
        {"touching a wall moves 0 yet presses", &wallAt2, 24, 18, 0, 'x', 5, 5, 0, 0,
         Collider::RIGHT, 0, NONE, 3},
        {"a velocity pointing away is kept", &wallAt2, 22, 18, 0, 'x', 5, -1, 0, 2, Collider::RIGHT,
         -1, NONE, 3},
        {"below the minimum nothing changes", &wallAt2, 22, 18, 0, 'x', 0.00005, 5, 0, 0, 0, 5,
         NONE, 0},
        {"stopped moving left", &wallAt1, 34, 18, 0, 'x', -5, -5, 0, -2, Collider::LEFT, 0, NONE,
         3},
        {"stopped rising into a wall", &wallAt1, 18, 34, 0, 'y', -5, -5, 0, -2, Collider::UP, 0,
         NONE, 3},
        {"a top a rounding error inside a wall still meets it", &wallAt1, 18, 32 - 1e-14, 0, 'y',
         -5, -5, 0, 0, Collider::UP, 0, NONE, 3},
        {"a left edge a rounding error inside a wall still meets it", &wallAt1, 32 - 1e-14, 18, 0,
         'x', -5, -5, 0, 0, Collider::LEFT, 0, NONE, 3},
        {"lands on a ledge", &ledgeAt1, 18, 23.5, 0, 'y', 0.8, 0.8, 1, 0.5, Collider::DOWN, 0,
         ledge, 3},
        {"drops through an ignored ledge", &ledgeAt1, 18, 23.5, Collider::LEDGE, 'y', 0.8, 0.8, 1,
         0.8, 0, 0.8, NONE, 3},
        {"rises through a ledge", &ledgeAt1, 18, 50, 0, 'y', -5, -5, 1, -5, 0, -5, NONE, 3},
        {"the right bound stops without pressure", &open, 118, 4, 0, 'x', 5, 5, 1, 2, 0, 0, NONE,
         3},
        {"the bound zeroes any velocity", &open, 118, 4, 0, 'x', 5, -3, 1, 2, 0, 0, NONE, 3},
        {"the top bound", &open, 20, 1, 0, 'y', -5, -5, 1, -1, 0, 0, NONE, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(*k.rows);
        auto c = addBody(*world, k.x, k.y, 8, 8, Collider::SOLID, k.ignore);
        c->awake = k.awake;
        double got;
        // The distance comes from d alone. Velocity is set separately to see whether a blocked
        // move clears it: with d = 5 and v = -1 the body still goes 2 to the right and keeps its
        // -1.
        if (k.axis == 'x') {
            c->vx = k.v;
            got = c->moveX(k.d);
            EXPECT_NEAR(c->vx, k.wantV, 1e-12);
            EXPECT_NEAR(c->x, k.x + k.wantD, 1e-9);
        } else {
            c->vy = k.v;
            got = c->moveY(k.d);
            EXPECT_NEAR(c->vy, k.wantV, 1e-12);
            EXPECT_NEAR(c->y, k.y + k.wantD, 1e-9);
        }
        EXPECT_NEAR(got, k.wantD, 1e-9);
        EXPECT_EQ(c->pressure, k.wantPressure);
        EXPECT_EQ(c->awake, k.wantAwake);
        // Being stopped by a wall's side, a wall's underside or a bound must not leave the body
        // standing on anything.
        if (k.wantFloor == NONE) {
            EXPECT_EQ(c->parent, nullptr);
        } else {
            ASSERT_EQ(c->parent, c->mapCollider.get());
            EXPECT_EQ(c->parent->properties, k.wantFloor);
            EXPECT_EQ(c->parent->x, 16);
            EXPECT_EQ(c->parent->y, 32);
        }
    }
}

const std::vector<std::string> HALL = {
    "................", //
    "................", //
    "................", //
    "................", //
};

TEST(ColliderMove, PushingANeighbour) {
    struct Case {
        const char* name;
        // pushDamping is the share of a push that the obstacle gives way to: at 0.5 a request of 3
        // moves both bodies by 1.5. When the mover gets less than it asked for, its velocity is
        // cleared if the obstacle's vx is 0 and kept if the obstacle has a vx of its own.
        double pushDamping, obstacleVx;
        double wantMover, wantObstacle, wantVx;
    };
    const Case cases[] = {
        {"gives way fully", 1, 0, 3, 3, 3},
        {"immovable and still: the mover stops dead", 0, 0, 0, 0, 0},
        {"immovable but itself moving: the mover keeps its velocity", 0, 1, 0, 0, 3},
        {"half a push", 0.5, 0, 1.5, 1.5, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(HALL);
        // The edges meet at 30, so there is no free gap and the whole result comes from how far
        // the obstacle gives way.
        auto a = addBody(*world, 20, 10, 10, 10);
        auto b = addBody(*world, 30, 10, 10, 10);
        b->pushDamping = k.pushDamping;
        b->vx = k.obstacleVx;
        a->vx = 3;
        EXPECT_NEAR(a->moveX(3), k.wantMover, 1e-9);
        EXPECT_NEAR(a->x, 20 + k.wantMover, 1e-9);
        EXPECT_NEAR(b->x, 30 + k.wantObstacle, 1e-9);
        EXPECT_NEAR(a->vx, k.wantVx, 1e-12);
        // Pressure and contacts are set on both bodies even when neither moved, so an immovable
        // obstacle still learns that it is being pressed.
        EXPECT_TRUE(a->pressure & Collider::RIGHT);
        EXPECT_TRUE(b->pressure & Collider::LEFT);
        EXPECT_EQ(a->rightContact.lock(), b);
        EXPECT_EQ(b->leftContact.lock(), a);
    }
}

TEST(ColliderMove, BlockedChainMovesOnlyAsFarAsTheWall) {
    const std::vector<std::string> rows = {
        "........", //
        "...#....", //
        "........", //
    };
    // The chain ends 2 pixels short of the wall. A request of 2 fits exactly and leaves no
    // pressure on the last body, while 5 is cut to 2. With 40 the last right edge would land at
    // 86, beyond the wall's far face at 64, so checking just the destination would miss the wall.
    for (double request : {2.0, 5.0, 40.0}) {
        SCOPED_TRACE(request);
        auto world = makeWorld(rows);
        auto a = addBody(*world, 16, 20, 10, 8);
        auto b = addBody(*world, 26, 20, 10, 8);
        auto c = addBody(*world, 36, 20, 10, 8); // right edge 46, the wall starts at 48
        EXPECT_NEAR(a->moveX(request), 2, 1e-9);
        EXPECT_NEAR(a->x, 18, 1e-9);
        EXPECT_NEAR(b->x, 28, 1e-9);
        EXPECT_NEAR(c->x, 38, 1e-9);
        EXPECT_EQ(c->pressure & Collider::RIGHT, request > 2 ? Collider::RIGHT : 0);
    }
}

TEST(ColliderMove, CarriesRidersLeadingSideFirst) {
    // The riders touch at x = 80. Moving right, r2 has to go before r1, and moving left the other
    // way round. In the wrong order r1 would push r2 by 6 and the carrier would then move r2 by
    // another 6, leaving it at 92 in place of 86.
    for (double d : {6.0, -6.0}) {
        SCOPED_TRACE(d);
        auto world = makeWorld(HALL);
        auto carrier = addBody(*world, 60, 40, 60, 8);
        auto r1 = addBody(*world, 70, 32, 10, 8);
        auto r2 = addBody(*world, 80, 32, 10, 8);
        carrier->addChild(r1.get());
        carrier->addChild(r2.get());
        carrier->moveX(d);
        EXPECT_NEAR(r1->x, 70 + d, 1e-9);
        EXPECT_NEAR(r2->x, 80 + d, 1e-9);
        EXPECT_EQ(r1->parent, carrier.get());
        EXPECT_EQ(r2->parent, carrier.get());
    }
}

TEST(ColliderMove, BlockedRiderStaysAndIsReleasedOnceUncovered) {
    const std::vector<std::string> rows = {
        "..........", //
        "..........", //
        ".....#....", //
        "..........", //
        "..........", //
    };
    auto world = makeWorld(rows);
    auto carrier = addBody(*world, 60, 48, 20, 8);
    auto rider = addBody(*world, 70, 40, 8, 8); // right edge 78, the wall starts at 80
    carrier->addChild(rider.get());
    // The carrier's top is level with the wall's bottom face at 48, so it slides underneath while
    // the rider is held after 2. It now spans 70..90 and still lies beneath the rider at 72..80.
    carrier->moveX(10);
    EXPECT_NEAR(rider->x, 72, 1e-9);
    EXPECT_EQ(rider->parent, carrier.get());
    // The carrier now starts at 80, exactly where the rider ends. A shared edge is no support, so
    // the link is dropped at both ends.
    carrier->moveX(10);
    EXPECT_NEAR(rider->x, 72, 1e-9);
    EXPECT_EQ(rider->parent, nullptr);
    EXPECT_TRUE(carrier->children.empty());
}

TEST(ColliderMove, PushingDownOnARiderMovesItOnceWithItsBase) {
    auto world = makeWorld(HALL);
    auto base = addBody(*world, 40, 40, 20, 8, Collider::SOLID, 0, Collider::HOVER);
    auto rider = addBody(*world, 44, 32, 8, 8);
    base->addChild(rider.get());
    auto top = addBody(*world, 44, 24, 8, 8);
    // The push passes through the rider to the base, and a moving base also carries its riders.
    // The rider must take these 3 pixels once: counting both push and ride would put its bottom at
    // 46, inside a base whose top is at 43.
    EXPECT_NEAR(top->moveY(3), 3, 1e-12);
    EXPECT_NEAR(base->y, 43, 1e-12);
    EXPECT_NEAR(rider->y, 35, 1e-12);
    EXPECT_NEAR(rider->bottom(), base->y, 1e-12) << "the rider never sinks into its base";
}

TEST(ColliderMove, StompShovesAsideAndFallsOn) {
    struct Case {
        const char* name;
        int32_t victimState;
        double victimX, victimY;
        // The side follows from the centres. The stomper's is at 47, so a victim at x = 40 with
        // its centre at 45 goes left, and one at 44 with its centre at 49 goes right.
        bool shovedLeft;
        // A HOVER victim changes to FALL and goes down with the stomper. Of the 2 requested, 0.5
        // closes the gap to its top at 30 and the remaining 1.5 takes it to 31.5. A victim in
        // STACK keeps its height.
        bool knockedDown;
    };
    const Case cases[] = {
        {"standing, centre to the left: shoved left", Collider::STACK, 40, 30, true, false},
        {"standing, centre to the right: shoved right", Collider::STACK, 44, 30, false, false},
        {"climbing: shoved and knocked off", Collider::HOVER, 40, 30, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(HALL);
        auto victim = addBody(*world, k.victimX, k.victimY, 10, 10);
        victim->state = k.victimState;
        victim->pushDamping = 0; // characters are never pushed
        Collider* stompedBy = nullptr;
        victim->stompCallback = [&](Collider* s) { stompedBy = s; };

        auto stomper = addBody(*world, 42, 19.5, 10, 10); // bottom 29.5, centre x 47
        stomper->stompProperties = Collider::MONSTER;
        // The perch stands far off to the side and gives no real support. It supplies a parent
        // link that the stomp has to drop, as the rider below supplies a child link.
        auto perch = addBody(*world, 100, 40, 10, 10);
        perch->addChild(stomper.get());
        auto rider = addBody(*world, 42, 9.5, 10, 10);
        stomper->addChild(rider.get());

        // The full 2 pixels come back although the victim can't be pushed, because a stomp clears
        // the way sideways. It doesn't count as a landing either, so no DOWN pressure is left.
        EXPECT_NEAR(stomper->moveY(2), 2, 1e-12);
        EXPECT_NEAR(stomper->y, 21.5, 1e-12);
        EXPECT_EQ(stompedBy, stomper.get());
        EXPECT_EQ(stomper->parent, nullptr);
        EXPECT_TRUE(stomper->children.empty());
        EXPECT_EQ(rider->parent, nullptr);
        EXPECT_EQ(stomper->pressure, 0);
        // The victim ends one MOVEMENT_TOLERANCE clear of the stomper's side, so the two no longer
        // overlap across and the fall can go on.
        if (k.shovedLeft) {
            EXPECT_NEAR(victim->right(), 42 - Collider::MOVEMENT_TOLERANCE, 1e-9);
        } else {
            EXPECT_NEAR(victim->x, 52 + Collider::MOVEMENT_TOLERANCE, 1e-9);
        }
        EXPECT_NEAR(victim->y, k.knockedDown ? k.victimY + 1.5 : k.victimY, 1e-9);
        EXPECT_EQ(victim->state, k.knockedDown ? Collider::FALL : k.victimState);
    }
}

TEST(ColliderMove, RisingLiftsRidersThatGiveWay) {
    struct Case {
        const char* name;
        double riderPushDamping;
        double wantRise;
        double wantVy;
    };
    const Case cases[] = {
        {"a rider that gives way is lifted and adopted", 1, -3, -3},
        {"an immovable rider holds the lift down", 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(HALL);
        // The rider rests on the lift at 40 but no addChild is called, so a parent found
        // afterwards was set by the rise itself.
        auto lift = addBody(*world, 40, 40, 20, 8);
        auto rider = addBody(*world, 44, 32, 8, 8);
        rider->pushDamping = k.riderPushDamping;
        lift->vy = -3;
        EXPECT_NEAR(lift->moveY(-3), k.wantRise, 1e-9);
        EXPECT_NEAR(rider->y, 32 + k.wantRise, 1e-9);
        EXPECT_NEAR(lift->vy, k.wantVy, 1e-12);
        EXPECT_EQ(rider->parent, k.riderPushDamping > 0 ? lift.get() : nullptr);
    }
}

TEST(ColliderMove, JumpingLeavesTheParentButBeingLiftedDoesNot) {
    auto world = makeWorld(HALL);
    auto floor = addBody(*world, 40, 40, 20, 8);
    auto c = addBody(*world, 44, 32, 8, 8);
    floor->addChild(c.get());
    floor->moveY(-0.5); // lifted: the pusher is the parent
    EXPECT_EQ(c->parent, floor.get());
    EXPECT_NEAR(c->bottom(), floor->y, 1e-12);
    // Same direction and distance as the lift above, but with no pusher behind it. An upward move
    // must know who caused it, or riders would lose their floor whenever it rose.
    c->moveY(-0.5); // its own jump
    EXPECT_EQ(c->parent, nullptr);
}

TEST(ColliderMove, LandingOnAColliderAdoptsUnlessUnstackable) {
    for (bool stackable : {true, false}) {
        SCOPED_TRACE(stackable);
        auto world = makeWorld(HALL);
        auto below = addBody(*world, 40, 40, 20, 8);
        below->stackable = stackable;
        below->pushDamping = 0;
        auto c = addBody(*world, 44, 31, 8, 8);
        c->vy = 2;
        // The bottom is at 39 and the top below at 40, which leaves 1 of the requested 2. With
        // pushDamping above 0 the lower body could give way and let c go further.
        EXPECT_NEAR(c->moveY(2), 1, 1e-9);
        EXPECT_TRUE(c->pressure & Collider::DOWN);
        EXPECT_EQ(c->downContact.lock(), below);
        EXPECT_EQ(below->upContact.lock(), c);
        // Pressure and contacts are the same in both cases; stackable decides just the parent
        // link.
        EXPECT_EQ(c->parent, stackable ? below.get() : nullptr);
    }
}

} // namespace
