// Random rooms full of random bodies, driven the way owners drive them: whatever happens, no
// body ends a step inside a wall, inside another solid body, or outside the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "PhysFixture.h"

namespace {

constexpr double TOL = Collider::MOVEMENT_TOLERANCE;

// Depth by which two rectangles sink into each other: the smaller of their overlaps on the two
// axes. Spans of 0..8 and 6..14 in x, with the same 8 pixels in y, give min(2, 8) = 2. Touching
// gives 0 and a gap on either axis gives a negative number, so one comparison with TOL covers
// every case.
double overlap(const Rectangle& a, const Rectangle& b) {
    const double ox = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const double oy = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return std::min(ox, oy);
}

struct Scene {
    std::vector<std::string> rows;
    std::unique_ptr<CollisionWorld> world;
    std::vector<std::shared_ptr<Collider>> bodies;
    // Runs parallel to bodies: walker[i] says whether bodies[i] may be inside inner walls, so both
    // must be filled together.
    std::vector<bool> walker;
};

Scene makeScene(std::mt19937& rng, bool stompers) {
    std::uniform_int_distribution<int> wDist(6, 16), hDist(5, 12);
    std::uniform_real_distribution<double> unit(0, 1);
    Scene s;
    const int w = wDist(rng), h = hDist(rng);
    // The odds are cumulative: 15% walls, 12% ledges, 5% ladders, 3% ledges on ladders, the rest
    // empty.
    s.rows = randomRoom(w, h, CellOdds{0.15, 0.27, 0.32, 0.35}, rng);
    s.world = makeWorld(s.rows);
    std::vector<std::pair<int, int>> free;
    for (int r = 1; r < h - 1; ++r) {
        for (int c = 1; c < w - 1; ++c) {
            if (s.rows[r][c] == '.' || s.rows[r][c] == 'H') free.emplace_back(c, r);
        }
    }
    // Each body takes its own cell from the shuffled list, so none starts inside a wall or another
    // body, and a later overlap must come from the stepping. The count is capped because a crowded
    // room may have fewer free cells than bodies drawn.
    std::shuffle(free.begin(), free.end(), rng);
    const int count = std::min<int>(free.size(), std::uniform_int_distribution<int>(2, 14)(rng));
    std::uniform_real_distribution<double> size(3, 16);
    const double dampings[] = {0, 0.5, 1};
    for (int i = 0; i < count; ++i) {
        const double bw = size(rng), bh = size(rng);
        // A body is at most 16 wide, so it fits its cell: 12 wide in column 3, its x lies between
        // 48 and 52 and its right edge does not pass 64.
        const double x = free[i].first * 16 + unit(rng) * (16 - bw);
        const double y = free[i].second * 16 + unit(rng) * (16 - bh);
        const bool isWalker = unit(rng) < 0.2;
        std::shared_ptr<Collider> c =
            isWalker ? addWallWalker(*s.world, x, y, bw, bh) : addBody(*s.world, x, y, bw, bh);
        if (unit(rng) < 0.15) c->state = Collider::HOVER;
        c->pushDamping = dampings[std::uniform_int_distribution<int>(0, 2)(rng)];
        c->stackable = unit(rng) < 0.9;
        if (stompers && unit(rng) < 0.4) {
            c->stompProperties = Collider::MONSTER;
            Collider* self = c.get(); // a shared_ptr here would keep the body alive for ever
            c->stompCallback = [self](Collider*) { self->vy = -3; };
        }
        s.bodies.push_back(c);
        s.walker.push_back(isWalker);
    }
    return s;
}

void drive(Scene& s, std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    for (auto& c : s.bodies) {
        const double p = unit(rng);
        steerLikeAnOwner(*s.world, c, p, rng);
    }
}

std::string describe(const Scene& s, size_t i) {
    std::ostringstream o;
    for (const auto& r : s.rows)
        o << r << '\n';
    const auto& c = *s.bodies[i];
    o << "body " << i << " at " << c.x << ',' << c.y << ' ' << c.width << 'x' << c.height;
    return o.str();
}

// The ASSERT macros return from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop as well. The describe text is built only when an assertion fails, which keeps the many
// checks cheap.
void check(const Scene& s, bool bodiesToo) {
    const auto& w = *s.world;
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        const Collider& c = *s.bodies[i];
        ASSERT_GE(c.x, w.bounds.x - TOL) << describe(s, i);
        ASSERT_GE(c.y, w.bounds.y - TOL) << describe(s, i);
        ASSERT_LE(c.right(), w.bounds.right() + TOL) << describe(s, i);
        ASSERT_LE(c.bottom(), w.bounds.bottom() + TOL) << describe(s, i);
        for (int r = 0; r < w.height; ++r) {
            for (int col = 0; col < w.width; ++col) {
                const int32_t bits = w.map[r][col];
                if ((bits & Collider::SOLID) != Collider::SOLID) continue;
                // A walker may be inside an inner wall, so only the rim counts against it.
                if (s.walker[i] && !(bits & Collider::MAP_EDGE)) continue;
                ASSERT_LE(overlap(c, Rectangle(col * 16, r * 16, 16, 16)), TOL)
                    << describe(s, i) << " in cell " << col << ',' << r;
            }
        }
        if (!bodiesToo) continue;
        for (size_t j = i + 1; j < s.bodies.size(); ++j) {
            ASSERT_LE(overlap(c, *s.bodies[j]), TOL) << describe(s, i) << " and body " << j;
        }
    }
}

TEST(PhysicsProperty, NothingSinksIntoWallsOrBodiesOrLeavesTheWorld) {
    // Checking after every step makes a failure name the first bad one; the traced seed and that
    // step are enough to replay it.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Scene s = makeScene(rng, false);
        for (int step = 0; step < 150; ++step) {
            drive(s, rng);
            s.world->main();
            ASSERT_NO_FATAL_FAILURE(check(s, true)) << "step " << step;
        }
    }
}

// Stomps may leave a stomper overlapping a victim that could not be shoved aside; walls and
// bounds must hold all the same.
TEST(PhysicsProperty, StompsNeverSinkIntoWallsOrLeaveTheWorld) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // The multiplier starts at 7919, past the 1..400 used above, so these rooms come from
        // other generator seeds.
        std::mt19937 rng(seed * 7919);
        Scene s = makeScene(rng, true);
        for (int step = 0; step < 150; ++step) {
            drive(s, rng);
            s.world->main();
            ASSERT_NO_FATAL_FAILURE(check(s, false)) << "step " << step;
        }
    }
}

} // namespace
