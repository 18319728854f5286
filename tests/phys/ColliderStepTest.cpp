// The collider's own step: gravity, damping, standing, sleeping, and the parent/child links.
#include <gtest/gtest.h>

#include "PhysFixture.h"

namespace {

// Runs whole world steps on a single body and, in the ColliderModel tests, calls Collider methods
// directly without a step. A step scales the old velocity by 0.99 down and 0.45 across, adds
// gravity of 0.8, moves the body and updates its parent, state and awake counter. A body standing
// on map cells has its own mapCollider as parent, a proxy placed at the supporting cell, so
// standing on the map reads like standing on another body. Once the counter runs out the body
// isn't stepped, so tests raise it before a step they depend on.
const std::vector<std::string> ROOM = {
    "##########", //
    "#........#", //
    "#........#", //
    "#........#", //
    "#...--...#", //
    "#........#", //
    "#........#", //
    "##########", //
};

TEST(ColliderStep, FallsByGravityAndLandsOnceWithOneCallback) {
    auto world = makeWorld(ROOM);
    auto c = addBody(*world, 20, 20, 8, 8);
    int landed = 0;
    c->stackCallback = [&] { ++landed; };

    // Damping applies to the old velocity and gravity is added after it: 0 * 0.99 + 0.8 = 0.8 in
    // the first step, 0.8 * 0.99 + 0.8 = 1.592 in the second. The move uses the new velocity, so
    // the distance equals it.
    double y0 = c->y;
    world->main();
    EXPECT_NEAR(c->y - y0, 0.8, 1e-9);
    y0 = c->y;
    world->main();
    EXPECT_NEAR(c->y - y0, 0.8 * 0.99 + 0.8, 1e-9);

    // The floor's top is at 7 * 16 = 112, 84 below the body's starting bottom edge. The fall takes
    // about fifteen steps; the rest show that standing there doesn't call stackCallback again.
    for (int i = 0; i < 60; ++i)
        world->main();
    EXPECT_EQ(c->state, Collider::STACK);
    EXPECT_EQ(c->parent, c->mapCollider.get());
    EXPECT_DOUBLE_EQ(c->bottom(), 7 * 16);
    EXPECT_EQ(c->mapCollider->y, 7 * 16);
    EXPECT_EQ(c->mapCollider->properties & Collider::WALL, Collider::WALL);
    EXPECT_EQ(landed, 1);
}

TEST(ColliderStep, StandingColliderVerticalVelocity) {
    struct Case {
        const char* name;
        double vy;
        bool rises;
        double vyAfter;
    };
    // Gravity counts even in the step that starts a jump: -2 * 0.99 + 0.8 = -1.18, so the body
    // rises by 1.18 and leaves its parent. While it stands, downward velocity is cleared and y
    // doesn't change at all.
    const Case cases[] = {
        {"downward velocity is dropped", 0.5, false, 0},
        {"a jump rises under gravity", -2, true, -2 * 0.99 + 0.8},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(ROOM);
        auto c = addBody(*world, 20, 7 * 16 - 8, 8, 8);
        world->main(); // lands on the floor proxy
        ASSERT_EQ(c->parent, c->mapCollider.get());
        const double y0 = c->y;
        c->vy = k.vy;
        c->awake = Collider::AWAKE_DELAY;
        world->main();
        EXPECT_NEAR(c->vy, k.vyAfter, 1e-12);
        if (k.rises) {
            EXPECT_NEAR(c->y, y0 + k.vyAfter, 1e-9);
            EXPECT_EQ(c->parent, nullptr);
            EXPECT_EQ(c->state, Collider::FALL);
        } else {
            EXPECT_EQ(c->y, y0);
            EXPECT_EQ(c->state, Collider::STACK);
        }
    }
}

TEST(ColliderStep, RestingColliderSleepsAfterThreeStepsUntilWoken) {
    auto world = makeWorld(ROOM);
    // The bottom lies exactly on the floor at 112, so the first step finds support with nothing to
    // fall, and the counter can start running down at once.
    auto c = addBody(*world, 20, 7 * 16 - 8, 8, 8);
    world->main();
    EXPECT_EQ(c->parent, c->mapCollider.get());
    EXPECT_EQ(c->awake, 2);
    world->main();
    world->main();
    EXPECT_EQ(c->awake, 0);

    const double x0 = c->x;
    // Setting a velocity doesn't wake a body. Whoever changes vx on a sleeping one must also raise
    // awake, or the value waits unused.
    c->vx = 5;
    world->main();
    EXPECT_EQ(c->x, x0) << "a sleeping collider is not stepped";
    c->awake = Collider::AWAKE_DELAY;
    world->main();
    // The 5 set during sleep was kept and takes effect now: 5 * 0.45 = 2.25 pixels.
    EXPECT_NEAR(c->x, x0 + 5 * 0.45, 1e-9);
}

TEST(ColliderStep, WalkingFromCellToCellStaysStandingUntilAGap) {
    auto world = makeWorld({
        "##########", //
        "#........#", //
        "#........#", //
        "#........#", //
        "####.#####", // a one-cell gap at column 4
        "##########", //
    });
    // The body starts standing on column 2, with its bottom on the floor's top at 64. The gap
    // spans 64..80 and the row beneath it has its top at 80.
    auto c = addBody(*world, 34, 56, 8, 8);
    int landings = 0;
    c->stackCallback = [&] { ++landings; };
    world->main();
    ASSERT_EQ(landings, 1);
    std::vector<double> floors;
    // The limit on x ends the loop should the body cross the gap without losing its parent.
    while (c->parent && c->x < 80) {
        // A proxy position is recorded when it differs from the last one, so many steps on one
        // cell leave one entry.
        if (floors.empty() || floors.back() != c->parent->x) floors.push_back(c->parent->x);
        EXPECT_EQ(c->state, Collider::STACK);
        // Damping leaves 1.8 of this 4 for the move, so it has to be set again each round to keep
        // a steady pace.
        c->vx = 4;
        c->awake = Collider::AWAKE_DELAY;
        world->main();
    }
    EXPECT_EQ(floors, (std::vector<double>{32, 48})) << "the proxy follows it cell by cell";
    EXPECT_EQ(landings, 1);
    // Support lasts while the body overlaps column 3. At 1.8 a step from 34, x = 62.8 still does
    // and 64.6 no longer does. By then its right edge is at 72.6, so it fits into the gap and
    // falls 16 pixels to a second landing.
    EXPECT_GE(c->x, 64);
    for (int i = 0; i < 30; ++i)
        world->main();
    EXPECT_DOUBLE_EQ(c->bottom(), 80) << "dropped into the gap";
    EXPECT_LE(c->right(), 80);
    EXPECT_EQ(landings, 2);
}

TEST(ColliderStep, HoverGetsNoGravity) {
    auto world = makeWorld(ROOM);
    auto c = addBody(*world, 40, 30, 8, 8, Collider::SOLID, 0, Collider::HOVER);
    // Without vertical damping a velocity gained from gravity would not fade, and it would show in
    // y, which is compared exactly.
    c->dampingY = 1;
    for (int i = 0; i < 10; ++i)
        world->main();
    EXPECT_EQ(c->y, 30);
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(c->state, Collider::HOVER);
}

TEST(ColliderStep, LedgeIgnoredAfterLandingDropsThrough) {
    auto world = makeWorld(ROOM);
    // Above the ledge cells of row 4 (columns 4 and 5).
    auto c = addBody(*world, 66, 4 * 16 - 10, 8, 8);
    // The bottom starts at 62, 2 pixels above the ledge's top at 64, so ten steps are more than
    // enough to land.
    for (int i = 0; i < 10; ++i)
        world->main();
    ASSERT_EQ(c->parent, c->mapCollider.get());
    EXPECT_TRUE(c->parent->properties & Collider::LEDGE);
    EXPECT_DOUBLE_EQ(c->bottom(), 4 * 16);

    // The ignore bits are looked at again while standing, so changing them takes the support away.
    // The body must be awake for that, or no step would notice the change. From the ledge it then
    // falls the 48 pixels to the floor at 112.
    c->ignoreProperties |= Collider::LEDGE;
    c->awake = Collider::AWAKE_DELAY;
    world->main();
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_GT(c->bottom(), 4 * 16);
    for (int i = 0; i < 40; ++i)
        world->main();
    EXPECT_DOUBLE_EQ(c->bottom(), 7 * 16);
}

TEST(ColliderModel, GetContactTakesUpRightDownLeftInOrder) {
    struct Case {
        bool up, right, down, left;
        const char* expect; // "up", "right", ... or ""
    };
    // Three cases fill two slots to show which one wins: right before down, up before left, down
    // before left.
    const Case cases[] = {
        {false, true, true, false, "right"}, {true, false, false, true, "up"},
        {false, false, false, true, "left"}, {false, false, true, true, "down"},
        {false, false, false, false, ""},
    };
    for (const auto& k : cases) {
        Collider c(0, 0, 4, 4, 16);
        // These locals own the contacts, because the collider's links are weak and would be empty
        // without them. As separate objects they also let the pointer comparison tell which slot
        // was read.
        auto up = std::make_shared<Collider>(0, 0, 1, 1, 16);
        auto right = std::make_shared<Collider>(0, 0, 1, 1, 16);
        auto down = std::make_shared<Collider>(0, 0, 1, 1, 16);
        auto left = std::make_shared<Collider>(0, 0, 1, 1, 16);
        if (k.up) c.upContact = up;
        if (k.right) c.rightContact = right;
        if (k.down) c.downContact = down;
        if (k.left) c.leftContact = left;
        const std::string want = k.expect;
        auto got = c.getContact();
        SCOPED_TRACE(want);
        const std::shared_ptr<Collider> expected = want == "up"      ? up
                                                   : want == "right" ? right
                                                   : want == "down"  ? down
                                                   : want == "left"  ? left
                                                                     : nullptr;
        EXPECT_EQ(got, expected);
    }
}

TEST(ColliderModel, AddChildKeepsRidersInAscendingX) {
    struct Case {
        double first, second;
        bool secondFirst;
    };
    // Equal x keeps the order of arrival, so with 5 and 5 the second goes behind the first. The
    // order matters to a carrier, which has to move its leading rider first.
    const Case cases[] = {{5, 5, false}, {5, 4, true}, {5, 6, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.second);
        Collider p(0, 10, 32, 8, 16);
        Collider a(k.first, 0, 8, 8, 16);
        Collider b(k.second, 0, 8, 8, 16);
        // A fall speed that addChild has to clear, since a body that has come to stand no longer
        // falls.
        a.vy = 3;
        b.vy = 3;
        p.addChild(&a);
        p.addChild(&b);
        ASSERT_EQ(p.children.size(), 2u);
        EXPECT_EQ(p.children[0], k.secondFirst ? &b : &a);
        EXPECT_EQ(b.parent, &p);
        EXPECT_EQ(b.vy, 0);
    }
    Collider p(0, 10, 64, 8, 16);
    Collider a(30, 0, 8, 8, 16), b(10, 0, 8, 8, 16), c(20, 0, 8, 8, 16);
    p.addChild(&a);
    p.addChild(&b);
    p.addChild(&c);
    // Added as 30, 10, 20, so the last insertion has to find its place in the middle.
    EXPECT_EQ(p.children, (std::vector<Collider*>{&b, &c, &a}));
}

TEST(ColliderModel, ParentLinksNeverLoopOrDangle) {
    auto a = std::make_shared<Collider>(0, 0, 8, 8, 16);
    auto b = std::make_shared<Collider>(0, 8, 8, 8, 16);
    a->addChild(b.get());
    // Since b already rides on a, the call is refused and both links stay as they were. A loop
    // would send a walk along the parents round without end.
    b->addChild(a.get()); // would make a ride on itself
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(b->parent, a.get());

    auto c = std::make_shared<Collider>(0, 8, 8, 8, 16);
    c->addChild(b.get()); // moving a rider to another parent takes it off the first
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(b->parent, c.get());

    // Parent and child links are plain pointers, so the body that goes away must clear them at the
    // other end. Here it is the parent that goes, and below it is a rider.
    c.reset(); // a parent that goes away leaves its riders standing on nothing
    EXPECT_EQ(b->parent, nullptr);
    a->addChild(b.get());
    b.reset();
    EXPECT_TRUE(a->children.empty());
}

TEST(ColliderModel, DivorceReleasesBothRidersAndClearsPressure) {
    Collider floor(0, 16, 32, 8, 16);
    Collider p(0, 8, 32, 8, 16);
    Collider r1(0, 0, 8, 8, 16), r2(20, 0, 8, 8, 16);
    floor.addChild(&p);
    p.addChild(&r1);
    p.addChild(&r2);
    // Set after the addChild calls, because linking clears vy and would hide whether divorce does.
    r1.vy = r2.vy = 2;
    r1.awake = r2.awake = p.awake = 0;
    p.pressure = Collider::LEFT | Collider::UP;
    p.vy = 1;
    // Links are cut both ways, to the parent below and to the riders above. The released bodies
    // are woken because a sleeping rider gets no gravity and would hang in the air.
    p.divorce();
    for (Collider* r : {&r1, &r2}) {
        EXPECT_EQ(r->parent, nullptr);
        EXPECT_EQ(r->vy, 0);
        EXPECT_EQ(r->awake, Collider::AWAKE_DELAY);
    }
    EXPECT_TRUE(p.children.empty());
    EXPECT_EQ(p.parent, nullptr);
    EXPECT_TRUE(floor.children.empty());
    EXPECT_EQ(p.pressure, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.awake, Collider::AWAKE_DELAY);
}

TEST(ColliderModel, ResolveMapInsertionPushesOutTowardTheNearerSide) {
    const std::vector<std::string> rows = {
        "........", //
        "........", //
        "...#....", //
        "........", //
        "........", //
    };
    // The wall is cell (row 2, column 3): pixels 48..64 by 32..48.
    struct Case {
        const char* name;
        double x, y, w, h;
        double wantX, wantY;
    };
    // A left edge goes right when the far face is the nearer one: 58 is 10 into the wall and 6
    // from its right face, so x becomes 64, while 52 is just 4 in and stays. A right edge at 52 is
    // 4 in, so x goes back to 40. Vertically, a top at 42 goes to 48, and a bottom at 35 goes back
    // to 32, giving y = 16.
    const Case cases[] = {
        {"left edge 10 into the wall goes out its right side", 58, 34, 8, 8, 64, 34},
        {"left edge 4 into the wall is left alone by that step", 52, 34, 8, 12, 52, 34},
        {"right edge 4 into the wall goes out its left side", 44, 34, 8, 8, 40, 34},
        {"top 10 into the wall goes out its bottom", 44, 42, 20, 20, 44, 48},
        {"bottom 3 into the wall goes out its top", 44, 19, 20, 16, 44, 16},
        {"clear of the wall stays", 10, 10, 8, 8, 10, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(rows);
        // The body isn't added to the world; the map to test against comes in through the
        // argument.
        Collider c(k.x, k.y, k.w, k.h, 16);
        c.resolveMapInsertion(world.get());
        EXPECT_DOUBLE_EQ(c.x, k.wantX);
        EXPECT_DOUBLE_EQ(c.y, k.wantY);
    }
    Collider lone(58, 34, 8, 8, 16);
    lone.resolveMapInsertion(); // no world at all: nothing happens
    EXPECT_EQ(lone.x, 58);
}

} // namespace
