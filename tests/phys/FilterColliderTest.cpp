// Wall walkers: filtered cells and the filter collider's stricter rules beside a plain one.
#include <gtest/gtest.h>

#include "PhysFixture.h"

namespace {

// The room is 160 by 80 pixels and leaves 16..144 by 16..64 free inside its rim. makeWorld gives
// the rim cells MAP_EDGE but not the inner wall, and that bit is what makes a walker treat the two
// differently.
const std::vector<std::string> ROOM = {
    "##########", //
    "#........#", //
    "#...#....#", // an inner wall at column 4: pixels 64..80 by 32..48
    "#........#", //
    "##########", //
};

std::shared_ptr<Collider> makeBody(CollisionWorld& world, bool walker, double x, double y,
                                   double w = 8, double h = 8) {
    if (walker) return addWallWalker(world, x, y, w, h);
    return addBody(world, x, y, w, h);
}

TEST(FilterCollider, SweepsBesideAPlainCollider) {
    // The same mask addWallWalker passes to setFilter as the replacement for inner walls; the two
    // must change together.
    const int32_t wallFloor = Collider::WALL | Collider::UP | Collider::DOWN;
    struct Case {
        const char* name;
        bool walker;
        double x, y;
        char axis;
        double d;
        double wantD;
        int32_t wantFloor; // 0: stands on nothing
    };
    // Distances run from the leading edge to the obstacle. The plain body at 50 is 8 wide, so its
    // right edge at 58 meets the wall at 64 after 6. Going down, a bottom at 28 meets the wall's
    // top at 32 after 4; going up, a top at 50 meets its underside at 48 after 2.
    const Case cases[] = {
        {"walks into an inner wall", true, 50, 36, 'x', 10, 10, 0},
        {"a plain body is stopped by it", false, 50, 36, 'x', 10, 6, 0},
        {"walks out of an inner wall", true, 66, 36, 'x', -20, -20, 0},
        {"the rim stops it", true, 130, 36, 'x', 10, 6, 0},
        {"the rim stops it going left", true, 20, 36, 'x', -10, -4, 0},
        {"stands on an inner wall", true, 66, 20, 'y', 5, 4, wallFloor},
        {"bumps its head on an inner wall", true, 66, 50, 'y', -5, -2, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto world = makeWorld(ROOM);
        auto c = makeBody(*world, k.walker, k.x, k.y);
        const double got = k.axis == 'x' ? c->moveX(k.d) : c->moveY(k.d);
        EXPECT_NEAR(got, k.wantD, 1e-9);
        if (k.wantFloor) {
            // This has to be an ASSERT: the next line dereferences parent, which is null for a
            // body standing on nothing.
            ASSERT_EQ(c->parent, c->mapCollider.get());
            EXPECT_EQ(c->parent->properties, k.wantFloor);
        } else {
            EXPECT_EQ(c->parent, nullptr);
        }
    }
}

TEST(FilterCollider, ZeroesItsVelocityWhateverItsSign) {
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "filter collider" : "plain collider");
        auto world = makeWorld(ROOM);
        auto pushed = makeBody(*world, walker, 136, 36); // right edge on the rim at 144
        // Spans 126..136, flush with the pushed body, which has the rim behind it, so a push of 3
        // moves neither.
        auto pusher = addBody(*world, 126, 36, 10, 8);
        pushed->vx = -1;
        EXPECT_EQ(pusher->moveX(3), 0);
        EXPECT_EQ(pushed->vx, walker ? 0 : -1);
        EXPECT_TRUE(pushed->pressure & Collider::RIGHT);
    }
}

TEST(FilterCollider, StandsOnAnUnstackableGate) {
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "filter collider" : "plain collider");
        auto world = makeWorld(ROOM);
        // The gate spans 100..116 by 48..64. The body's bottom starts at 38 and both kinds stop at
        // 48, but only the walker takes the unstackable gate as its parent and fires the landing
        // callback, once over the 20 steps.
        auto gate = addBody(*world, 100, 48, 16, 16, Collider::SOLID | Collider::GATE);
        gate->stackable = false;
        gate->pushDamping = 0;
        auto c = makeBody(*world, walker, 104, 30);
        int landed = 0;
        c->stackCallback = [&] { ++landed; };
        for (int i = 0; i < 20; ++i)
            world->main();
        EXPECT_DOUBLE_EQ(c->bottom(), 48);
        EXPECT_EQ(c->parent, walker ? gate.get() : nullptr);
        EXPECT_EQ(c->state, walker ? Collider::STACK : Collider::FALL);
        EXPECT_EQ(landed, walker ? 1 : 0);
    }
}

TEST(FilterCollider, CrossRangeStartsWithoutTolerance) {
    // With no filter set no cell is rewritten: the inner wall blocks like any wall. A top a
    // hair above the wall row's lower boundary tests that row too, unlike a plain body.
    for (bool walker : {true, false}) {
        SCOPED_TRACE(walker ? "filter collider" : "plain collider");
        auto world = makeWorld(ROOM);
        std::shared_ptr<Collider> c;
        if (walker) {
            // Built by hand, since addWallWalker would set a filter. Its top reaches 5e-9 into the
            // wall's row, enough to stop it after 6, while a plain body moves the full 10.
            c = std::make_shared<FilterCollider>(50, 48 - 5e-9, 8, 8, 16);
            world->restoreCollider(c);
        } else {
            c = addBody(*world, 50, 48 - 5e-9, 8, 8);
        }
        EXPECT_NEAR(c->moveX(10), walker ? 6 : 10, 1e-9);
        auto same = std::make_shared<FilterCollider>(50, 36, 8, 8, 16);
        world->restoreCollider(same);
        EXPECT_NEAR(same->moveX(10), 6, 1e-9) << "unfiltered, the inner wall is solid";
    }
}

} // namespace
