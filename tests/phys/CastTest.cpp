// Row and column casts, the grid ray and line of sight.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysFixture.h"
#include "phys/Cast.h"

namespace {

// Column 3 of row 0 is the first wall; a ledge at (row 2, column 5); a wall at (4, 3).
const std::vector<std::string> MAP = {
    "...#......", //
    "..........", //
    ".....-....", //
    "..........", //
    "...#......", //
    "..........", //
};

// Each case compares the hit cell's corner, the distance and the face met. Cells are 16 pixels
// wide, so the map spans 160 by 96, and a ray that leaves it hits a cell just outside, such as one
// at x -16 or y 96.
TEST(Cast, Ray) {
    struct Case {
        const char* name;
        double x, y, dx, dy;
        bool hit;
        double wantX, wantY; // the hit cell's corner
        double distance;
        // The face the ray runs into, so a ray going right reports LEFT. It is 0 when the ray
        // starts inside the wall.
        int32_t surface;
    };
    // Makes (r, r) a vector of length one, so distances stay in pixels. From (36, 40) the ray
    // drops 24 pixels to y 64, arriving at x 60 in column 3, after 24 / r, about 33.9 pixels.
    const double r = std::sqrt(0.5);
    // A ledge stops only the ray that comes down on it from above. Starting inside it at y 36, a
    // downward ray goes on to the bottom edge at 96, 60 pixels away.
    const Case cases[] = {
        {"along a row to the first wall", 8, 8, 1, 0, true, 48, 0, 40, Collider::LEFT},
        {"from inside a wall", 52, 4, 1, 0, true, 48, 0, 0, 0},
        {"from inside a ledge it walks on", 88, 36, 0, 1, true, 80, 96, 60, Collider::UP},
        {"down onto a ledge's top", 88, 20, 0, 1, true, 80, 32, 12, Collider::UP},
        {"up through a ledge to the level's edge", 88, 40, 0, -1, true, 80, -16, 40,
         Collider::DOWN},
        {"leftwards off the level", 40, 24, -1, 0, true, -16, 16, 40, Collider::RIGHT},
        {"diagonally onto a wall's top", 36, 40, r, r, true, 48, 64, 24 / r, Collider::UP},
        {"no direction", 8, 8, 0, 0, false, 0, 0, 0, 0},
        {"starting off the level", -4, 8, 1, 0, false, 0, 0, 0, 0},
        {"starting beyond the right edge", 170, 8, -1, 0, false, 0, 0, 0, 0},
    };
    auto world = makeWorld(MAP);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto got = Cast::ray(k.x, k.y, k.dx, k.dy, *world);
        ASSERT_EQ(got.has_value(), k.hit);
        // A miss returns an empty optional, so there is nothing further to read.
        if (!k.hit) continue;
        EXPECT_EQ(got->collider->state, Collider::MAP_COLLIDER);
        EXPECT_DOUBLE_EQ(got->collider->x, k.wantX);
        EXPECT_DOUBLE_EQ(got->collider->y, k.wantY);
        EXPECT_EQ(got->collider->width, 16);
        EXPECT_NEAR(got->distance, k.distance, 1e-9);
        EXPECT_EQ(got->surface, k.surface);
    }
}

TEST(Cast, RayPrefersANearerCollider) {
    auto world = makeWorld(MAP);
    // Covers x 20 to 28 and y 2 to 12, across the ray at y 8, so its left face is 20 - 8 = 12
    // pixels away, well before the wall at 48.
    auto box = addBody(*world, 20, 2, 8, 10, Collider::SOLID | Collider::MONSTER);
    auto hit = Cast::ray(8, 8, 1, 0, *world);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->distance, 12, 1e-9);
    EXPECT_EQ(hit->surface, Collider::LEFT);
    // One shared property bit is enough to ignore the box, although it is SOLID too; the ray then
    // carries on to a cell.
    auto past = Cast::ray(8, 8, 1, 0, *world, Collider::MONSTER);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider->state, Collider::MAP_COLLIDER);
    // Starts at x 30, just past the box's right side at 28, so the box lies behind the ray.
    auto behind = Cast::ray(30, 8, 1, 0, *world);
    ASSERT_TRUE(behind);
    EXPECT_NE(behind->collider, box);
}

// One world serves all the cases, so both bodies are present even where a cell is expected. Rows
// that must reach only cells are cast at heights the bodies don't cover, or with their bits
// ignored.
TEST(Cast, RowAndColumnCasts) {
    auto world = makeWorld(MAP);
    auto near = addBody(*world, 100, 16, 8, 16, Collider::SOLID | Collider::ITEM);
    auto below = addBody(*world, 130, 40, 8, 8, Collider::SOLID | Collider::ITEM);
    struct Case {
        const char* name;
        bool horizontal;
        double x, y;
        // The length counts cells, the starting one included: from column 0, a length of 3 covers
        // columns 0 to 2 and stops short of the wall in column 3.
        int dir, length;
        int32_t ignore;
        std::shared_ptr<Collider> wantCollider; // or null for a cell
        bool hit;
        double wantX, wantY;
    };
    // The length limits only the search for cells. With length 2 from x 8, the body at x 100 is
    // still found, far beyond the two cells looked at.
    const Case cases[] = {
        {"a row cast reaches the wall", true, 8, 8, 1, 5, 0, nullptr, true, 48, 0},
        {"short of the wall and no collider", true, 8, 8, 1, 3, 0, nullptr, false, 0, 0},
        {"short of anything but a collider far ahead", true, 8, 20, 1, 2, 0, near, true, 100, 16},
        {"off the right edge within length", true, 120, 88, 1, 10, 0, nullptr, true, 160, 80},
        {"a collider nearer than the edge", true, 8, 20, 1, 20, 0, near, true, 100, 16},
        {"the collider's bits ignored", true, 8, 20, 1, 20, Collider::ITEM, nullptr, true, 160, 16},
        {"leftwards to the edge", true, 40, 20, -1, 10, 0, nullptr, true, -16, 16},
        {"a column cast down onto the ledge", false, 88, 4, 1, 10, 0, nullptr, true, 80, 32},
        {"a column cast down finds a top at its start", false, 132, 40, 1, 1, 0, below, true, 130,
         40},
        {"a column cast up to a wall's underside", false, 56, 40, -1, 10, 0, nullptr, true, 48, 0},
        {"starting off the map", false, -3, 4, 1, 10, 0, nullptr, false, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto got = k.horizontal ? Cast::horiz(k.x, k.y, k.dir, k.length, k.ignore, *world)
                                : Cast::vert(k.x, k.y, k.dir, k.length, k.ignore, *world);
        ASSERT_EQ(got.has_value(), k.hit);
        if (!k.hit) continue;
        // A body must be the very object added, while a cell's collider is made by the cast and
        // can be known only by its state and corner.
        if (k.wantCollider) {
            EXPECT_EQ(got->collider, k.wantCollider);
        } else {
            EXPECT_EQ(got->collider->state, Collider::MAP_COLLIDER);
        }
        EXPECT_DOUBLE_EQ(got->collider->x, k.wantX);
        EXPECT_DOUBLE_EQ(got->collider->y, k.wantY);
    }
}

// Casts run every frame: a cell hit nobody holds any more is reused, reading as a new one,
// while a hit still held keeps what it says.
TEST(Cast, CellHitsAreReusedOnlyWhenLetGo) {
    auto world = makeWorld(MAP);
    // Kept only to compare addresses once the hit is gone; it holds no ownership, so it doesn't
    // stop the reuse.
    const Collider* first = nullptr;
    // Outlives the dropped hit, so the expired check below passes only if reuse cleared userData,
    // not because the owner died.
    const auto owner = std::make_shared<int>(1);
    {
        auto hit = Cast::ray(8, 8, 1, 0, *world);
        ASSERT_TRUE(hit);
        first = hit->collider.get();
        // What a careless caller might do to a hit before dropping it.
        Collider& c = *hit->collider;
        c.vx = 5;
        c.awake = 0;
        c.pressure = Collider::LEFT;
        c.ignoreProperties = Collider::LEDGE;
        c.stackCallback = [] {};
        c.userData = owner;
    }
    // The block's end released the first hit, leaving its collider free for this cast. A ledge is
    // chosen because its corner and properties differ from the wall's, so stale values would show.
    auto held = Cast::vert(88, 4, 1, 10, 0, *world);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->collider.get(), first) << "the dropped hit is reused, nothing allocated";
    const Collider& c = *held->collider;
    EXPECT_DOUBLE_EQ(c.x, 80);
    EXPECT_DOUBLE_EQ(c.y, 32);
    EXPECT_EQ(c.width, 16);
    EXPECT_EQ(c.height, 16);
    EXPECT_EQ(c.properties, Collider::UP | Collider::LEDGE);
    EXPECT_EQ(c.state, Collider::MAP_COLLIDER);
    EXPECT_EQ(c.vx, 0);
    EXPECT_EQ(c.awake, Collider::AWAKE_DELAY);
    EXPECT_EQ(c.pressure, 0);
    EXPECT_EQ(c.ignoreProperties, 0);
    EXPECT_FALSE(c.stackCallback);
    EXPECT_TRUE(c.userData.expired());
    EXPECT_EQ(c.mapCollider, nullptr);
    // The first hit is still held here, so this cast needs another collider, and writing the
    // wall's corner must not disturb the ledge's.
    auto other = Cast::horiz(8, 8, 1, 5, 0, *world);
    ASSERT_TRUE(other);
    EXPECT_NE(other->collider, held->collider) << "a held hit is not handed out again";
    EXPECT_DOUBLE_EQ(held->collider->y, 32);
    EXPECT_DOUBLE_EQ(other->collider->x, 48);
}

// Sight needs the target within a cone around the facing direction and nothing in between, be it a
// cell or a collider whose bits aren't ignored.
TEST(Cast, LineOfSight) {
    const std::vector<std::string> rows = {
        "................", //
        "................", //
        "................", //
        "................", //
        "................", //
        "................", //
        "................", //
        "................", //
    };
    struct Case {
        const char* name;
        double tx, ty; // the target's centre
        bool wall;
        bool blocker;
        int32_t ignore;
        bool seen;
    };
    const Vec2 source(40, 100);
    // With the 0.5 passed below, the cone's edge lies at 45 degrees and is itself excluded. A
    // target at (80, 60) is 40 across and 40 up, exactly on it; at y 60.5 it is 39.5 up and seen.
    // A target on the source has no direction at all, yet counts as seen.
    const Case cases[] = {
        {"straight ahead", 120, 100, false, false, 0, true},
        {"exactly 45 degrees up is outside the cone", 80, 60, false, false, 0, false},
        {"just inside 45 degrees", 80, 60.5, false, false, 0, true},
        {"behind", 10, 100, false, false, 0, false},
        {"a wall between", 120, 100, true, false, 0, false},
        {"a collider between", 120, 100, false, true, 0, false},
        {"an ignored collider between", 120, 100, false, true, Collider::MINION, true},
        {"on the source point", 40, 100, false, false, 0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Built anew for each case, so a wall or blocker from one can't hide the target in the
        // next.
        auto world = makeWorld(rows);
        // The map is indexed by row, then column: this cell covers x 80 to 96 and y 96 to 112,
        // across the sight line at y 100.
        if (k.wall) world->map[6][5] = cellBits('#');
        if (k.blocker) addBody(*world, 60, 90, 8, 20, Collider::SOLID | Collider::MINION);
        // Turns the centre into the top left corner of an 8 by 8 body. Its PLAYER bit keeps it
        // apart from the MINION bit that one case ignores.
        auto target = addBody(*world, k.tx - 4, k.ty - 4, 8, 8, Collider::SOLID | Collider::PLAYER);
        EXPECT_EQ(Cast::los(source, *target, Vec2(1, 0), 0.5, *world, k.ignore), k.seen);
    }
}

} // namespace
