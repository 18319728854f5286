// The grid behind area queries and pushes: whatever moves where, by the physics or by hand, on
// the map or off it, a query answers exactly what a scan of the whole list would, in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "PhysFixture.h"

namespace {

constexpr double BUCKET = ColliderGrid::BUCKET_CELLS * 16.0; // a bucket's side, in pixels

// The plain scan the grid stands in for, kept as the reference.
std::vector<std::shared_ptr<Collider>> scanAll(const CollisionWorld& w, const Rectangle& area,
                                               const Collider* ignore = nullptr,
                                               int32_t properties = -1,
                                               int32_t ignoreProperties = 0) {
    const double eps = CollisionWorld::INTERVAL_TOLERANCE;
    std::vector<std::shared_ptr<Collider>> out;
    for (const auto& c : w.colliders) {
        if (c.get() == ignore || !(c->properties & properties) ||
            (c->properties & ignoreProperties)) {
            continue;
        }
        if (c->x + c->width - eps > area.x && area.x + area.width - eps > c->x &&
            c->y + c->height - eps > area.y && area.y + area.height - eps > c->y) {
            out.push_back(c);
        }
    }
    return out;
}

std::string describe(const Rectangle& r) {
    std::ostringstream o;
    o << '(' << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
    return o.str();
}

void expectSameAsScan(const CollisionWorld& w, const Rectangle& area,
                      const Collider* ignore = nullptr, int32_t properties = -1,
                      int32_t ignoreProperties = 0) {
    EXPECT_EQ(w.getCollidersIn(area, ignore, properties, ignoreProperties),
              scanAll(w, area, ignore, properties, ignoreProperties))
        << "area " << describe(area);
}

// A body that, whenever the physics moves it (its own step, a push, a carry), first checks a
// query around itself against the scan: this is the grid exactly as the pushes see it.
class CheckedBody : public Collider {
  public:
    using Collider::Collider;
    int checks = 0;

    double moveX(double d, Collider* source = nullptr) override {
        check(Rectangle(d > 0 ? x : x + d, y, width + std::abs(d), height));
        return Collider::moveX(d, source);
    }
    double moveY(double d, Collider* source = nullptr) override {
        check(Rectangle(x, d > 0 ? y : y + d, width, height + std::abs(d)));
        return Collider::moveY(d, source);
    }

  private:
    void check(const Rectangle& area) {
        if (!world) return;
        ++checks;
        expectSameAsScan(*world, area, this);
    }
};

TEST(ColliderGrid, QueriesMatchTheScanOverRandomWorlds) {
    int midMoveChecks = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const int w = 1 + static_cast<int>(rng() % 37);
        const int h = 1 + static_cast<int>(rng() % 23);
        CollisionWorld world(w, h, 16);
        const double pw = w * 16.0;
        const double ph = h * 16.0;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                if (unit(rng) < 0.1) world.map[r][c] = Collider::SOLID | Collider::WALL;
            }
        }
        // Anywhere from well off the map to past its far side; now and then huge or inside out.
        auto anyRect = [&] {
            const double x = -80 + unit(rng) * (pw + 160);
            const double y = -80 + unit(rng) * (ph + 160);
            const double p = unit(rng);
            const double rw = p < 0.1    ? unit(rng) * 3 * pw
                              : p < 0.15 ? -unit(rng) * 20
                                         : unit(rng) * 30;
            const double rh = p < 0.1    ? unit(rng) * 3 * ph
                              : p < 0.15 ? -unit(rng) * 20
                                         : unit(rng) * 30;
            return Rectangle(x, y, rw, rh);
        };
        const int32_t kinds[] = {Collider::SOLID, Collider::SOLID | Collider::MONSTER,
                                 Collider::SOLID | Collider::ITEM, Collider::UP | Collider::ITEM,
                                 Collider::LEFT | Collider::RIGHT | Collider::MONSTER};
        std::vector<std::shared_ptr<Collider>> all;
        const int n = 1 + static_cast<int>(rng() % 50);
        for (int i = 0; i < n; ++i) {
            const Rectangle r = anyRect();
            const int32_t kind = kinds[rng() % 5];
            auto c = std::make_shared<CheckedBody>(r.x, r.y, r.width, r.height, 16, kind);
            c->pushDamping = unit(rng) < 0.5 ? 1 : 0.5;
            all.push_back(c);
            if (unit(rng) < 0.85) world.restoreCollider(c);
        }
        for (int round = 0; round < 60; ++round) {
            for (auto& c : all) {
                const double p = unit(rng);
                if (p < 0.25) {
                    c->moveX((unit(rng) - 0.5) * 40);
                } else if (p < 0.5) {
                    c->moveY((unit(rng) - 0.5) * 40);
                } else if (p < 0.58) {
                    const Rectangle r = anyRect(); // by hand, as a teleport does
                    c->x = r.x;
                    c->y = r.y;
                    if (unit(rng) < 0.3) c->width = r.width;
                } else if (p < 0.6) {
                    if (c->world) {
                        world.removeCollider(c);
                    } else {
                        world.restoreCollider(c);
                    }
                } else if (p < 0.7) {
                    c->vx = (unit(rng) - 0.5) * 14;
                    c->vy = (unit(rng) - 0.5) * 14;
                    c->awake = Collider::AWAKE_DELAY;
                }
            }
            if (round % 3 == 0) world.main();
            for (int q = 0; q < 8; ++q) {
                const Collider* ignore = unit(rng) < 0.3 ? all[rng() % all.size()].get() : nullptr;
                const int32_t props = unit(rng) < 0.5 ? -1 : kinds[rng() % 5];
                const int32_t ignoreProps = unit(rng) < 0.7 ? 0 : Collider::MONSTER;
                ASSERT_NO_FATAL_FAILURE(
                    expectSameAsScan(world, anyRect(), ignore, props, ignoreProps));
            }
        }
        for (auto& c : all)
            midMoveChecks += static_cast<CheckedBody&>(*c).checks;
    }
    EXPECT_GT(midMoveChecks, 10000) << "the physics moved the checked bodies";
}

// A chain pushed across bucket borders, sideways and down: the pusher finds each body in
// whatever bucket it has just entered, exactly where a scan would.
TEST(ColliderGrid, PushesAcrossBucketBorders) {
    struct Case {
        const char* name;
        bool vertical;
    };
    for (const Case k : {Case{"sideways", false}, Case{"downwards", true}}) {
        SCOPED_TRACE(k.name);
        CollisionWorld world(24, 24, 16);
        std::vector<std::shared_ptr<Collider>> chain;
        for (int i = 0; i < 3; ++i) {
            // A border runs at 64 pixels: the chain starts short of it, the middle body straddling
            // it.
            const double along = 40 + i * 10.0;
            chain.push_back(
                k.vertical
                    ? addBody(world, 100, along, 10, 10, Collider::SOLID, 0, Collider::HOVER)
                    : addBody(world, along, 100, 10, 10, Collider::SOLID, 0, Collider::HOVER));
        }
        for (int step = 0; step < 60; ++step) {
            const double moved = k.vertical ? chain[0]->moveY(3.7) : chain[0]->moveX(3.7);
            ASSERT_NEAR(moved, 3.7, 1e-9) << "step " << step;
            for (int i = 1; i < 3; ++i) {
                const double gap = k.vertical ? chain[i]->y - chain[i - 1]->bottom()
                                              : chain[i]->x - chain[i - 1]->right();
                ASSERT_NEAR(gap, 0, 1e-9) << "body " << i << " at step " << step;
            }
            const Rectangle& lead = *chain[2];
            // Strips touching and just overlapping the leader, on its side of any border.
            for (double dx : {0.0, -0.5}) {
                expectSameAsScan(world, k.vertical ? Rectangle(lead.x, lead.bottom() + dx, 10, 5)
                                                   : Rectangle(lead.right() + dx, lead.y, 5, 10));
            }
        }
        EXPECT_GT(k.vertical ? chain[2]->y : chain[2]->x, 60 + 2 * BUCKET)
            << "crossed two borders at least";
    }
}

// A body far bigger than a bucket is in every bucket it covers and is found once from each.
TEST(ColliderGrid, LargeBodySpanningManyBuckets) {
    auto world = makeWorld({
        "########################################", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "#......................................#", //
        "########################################", //
    });
    auto slab =
        addBody(*world, 20, 90, 500, 60, Collider::SOLID | Collider::STONE, 0, Collider::HOVER);
    std::vector<std::shared_ptr<Collider>> drops;
    for (double x = 24; x < 500; x += 40)
        drops.push_back(addBody(*world, x, 30, 8, 8));
    for (double x = 0; x < 640; x += 16) {
        for (double y = 0; y < 192; y += 16)
            expectSameAsScan(*world, Rectangle(x, y, 16, 16));
    }
    auto all = world->getCollidersIn(slab->clone(), nullptr, Collider::STONE);
    EXPECT_EQ(all, (std::vector<std::shared_ptr<Collider>>{slab})) << "found once";
    for (int i = 0; i < 80; ++i)
        world->main();
    for (const auto& d : drops) {
        EXPECT_EQ(d->parent, slab.get()) << "every drop lands on the slab, x " << d->x;
        EXPECT_NEAR(d->bottom(), slab->y, 1e-9);
    }
    // Carried: the slab takes all its riders along, over several borders.
    for (int i = 0; i < 20; ++i)
        slab->moveX(5);
    for (size_t i = 0; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i]->x, 24 + 40.0 * i + 100, 1e-9);
    expectSameAsScan(*world, Rectangle(0, 0, 640, 192));
}

// A level's grid takes the buckets of the grid before it: none may bring its colliders along.
TEST(ColliderGrid, ANewGridHoldsNoneOfTheLastOnesColliders) {
    const Rectangle hall(0, 0, 320, 80);
    std::vector<std::unique_ptr<Collider>> old;
    {
        ColliderGrid grid(20, 5, 16);
        for (double x = 20; x < 300; x += 12) {
            old.push_back(std::make_unique<Collider>(x, 20, 10, 10, 16));
            grid.insert(*old.back());
        }
        ASSERT_EQ(grid.candidates(hall).size(), old.size());
    }
    ColliderGrid grid(20, 5, 16);
    Collider only(40, 20, 10, 10, 16);
    grid.insert(only);
    EXPECT_EQ(grid.candidates(hall), std::vector<Collider*>{&only});
}

// Owners should keep bodies on the map and the right way out, but one placed off it, or with
// a negative size, is still found wherever a scan would find it.
TEST(ColliderGrid, OddPlacementsAreFoundAsByTheScan) {
    struct Case {
        const char* name;
        Rectangle body;
    };
    const Case cases[] = {
        {"left of the map", Rectangle(-40, 30, 10, 10)},
        {"above it", Rectangle(30, -300, 10, 10)},
        {"far beyond its right edge", Rectangle(5000, 30, 10, 10)},
        {"below it, wider than the map", Rectangle(-100, 200, 400, 10)},
        {"straddling its corner", Rectangle(150, 120, 20, 20)},
        {"inside out across a bucket border", Rectangle(70, 30, -12, 10)},
        {"upside down across a bucket border", Rectangle(30, 70, 10, -12)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CollisionWorld world(10, 8, 16);
        auto c = addBody(world, k.body.x, k.body.y, k.body.width, k.body.height);
        int found = 0;
        const double x0 = std::min(k.body.x, k.body.right()) - 8;
        const double y0 = std::min(k.body.y, k.body.bottom()) - 8;
        for (double x = x0; x < x0 + std::abs(k.body.width) + 16; x += 3) {
            for (double y = y0; y < y0 + std::abs(k.body.height) + 16; y += 3) {
                // Small and large probes, both ways out: a scan treats each differently.
                for (const Rectangle& probe :
                     {Rectangle(x, y, 4, 4), Rectangle(x + 4, y + 4, -4, -4),
                      Rectangle(x - 20, y - 20, 24, 24)}) {
                    expectSameAsScan(world, probe);
                    found += static_cast<int>(scanAll(world, probe).size());
                }
            }
        }
        EXPECT_GT(found, 0) << "some probe meets it";
    }
}

// Brought back onto the map by hand: found there by the very next query, and no longer off it.
TEST(ColliderGrid, HandPlacementIsSeenByTheNextQuery) {
    CollisionWorld world(10, 8, 16);
    auto away = addBody(world, -40, 30, 10, 10);
    auto far = addBody(world, 5000, 30, 10, 10);
    ASSERT_EQ(world.getCollidersIn(Rectangle(4990, 20, 40, 40)).size(), 1u);
    away->x = 64;
    far->x = 64;
    far->y = 64;
    EXPECT_EQ(world.getCollidersIn(Rectangle(60, 60, 20, 20)),
              (std::vector<std::shared_ptr<Collider>>{far}));
    EXPECT_TRUE(world.getCollidersIn(Rectangle(4990, 20, 40, 40)).empty());
    EXPECT_EQ(world.getCollidersIn(Rectangle(60, 25, 20, 20)),
              (std::vector<std::shared_ptr<Collider>>{away}));
    away->width = 100; // grown by hand
    EXPECT_EQ(world.getCollidersIn(Rectangle(150, 30, 10, 10)),
              (std::vector<std::shared_ptr<Collider>>{away}));
}

// A landing callback teleports a body into the path of a collider stepped after it: the later
// collider's push, in the same step, meets the body where the callback put it.
TEST(ColliderGrid, HandPlacementInACallbackIsSeenLaterInTheStep) {
    auto world = makeWorld({
        "####################", //
        "#..................#", //
        "#..................#", //
        "#..................#", //
        "####################", //
    });
    auto lander = addBody(*world, 30, 55.5, 8, 8); // lands in its first step
    auto mover = addBody(*world, 200, 56, 10, 8);
    auto crate = addBody(*world, 100, 56, 8, 8);
    lander->stackCallback = [&crate, &mover] {
        crate->x = mover->right();
        crate->y = mover->y;
    };
    mover->vx = 6;
    world->main();
    ASSERT_EQ(lander->state, Collider::STACK);
    EXPECT_TRUE(mover->pressure & Collider::RIGHT);
    EXPECT_EQ(mover->rightContact.lock(), crate);
    EXPECT_NEAR(crate->x, mover->right(), 1e-9) << "pushed along, not passed through";
}

} // namespace
