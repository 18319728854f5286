// A fingerprint of the physics: random rooms stepped for many frames, with everything owners do
// to bodies (steering, forces, teleports, leaving and rejoining the world, landing callbacks
// that move or drop other bodies mid-step), every body's state hashed after every step along
// with an area query. The value was recorded with the plain list scan the grid replaced, so any
// change of behaviour, however small, shows here; a deliberate one records the new value.
#include <gtest/gtest.h>

#include <random>

#include "PhysFixture.h"

namespace {

class Fingerprint {
  public:
    uint64_t value = 1469598103934665603ull;

    void add(double v) { bytes(&v, sizeof v); }
    void add(long long v) { bytes(&v, sizeof v); }

  private:
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            value ^= b[i];
            value *= 1099511628211ull;
        }
    }
};

long long indexOf(const CollisionWorld& w, const Collider* c) {
    for (size_t k = 0; k < w.colliders.size(); ++k) {
        if (w.colliders[k].get() == c) return static_cast<long long>(k);
    }
    return -1;
}

class TracedRoom {
  public:
    std::mt19937 rng;
    std::uniform_real_distribution<double> unit{0, 1};
    int w, h;
    std::unique_ptr<CollisionWorld> world;
    std::vector<std::shared_ptr<Collider>> bodies;

    explicit TracedRoom(unsigned seed) : rng(seed) {
        w = 8 + static_cast<int>(rng() % 30);
        h = 6 + static_cast<int>(rng() % 14);
        world = makeWorld(randomRoom(w, h, CellOdds{0.12, 0.24, 0.28, 0.3}, rng));
        const int n = 2 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            bodies.push_back(makeBody());
        for (int i = 0; i < n; ++i) {
            if (unit(rng) < 0.1) giveMeddlingCallback(*bodies[i]);
        }
    }

    void step(Fingerprint& print) {
        for (auto& c : bodies)
            drive(c);
        world->main();
        for (const auto& c : world->colliders)
            record(print, *c);
        const double x = unit(rng) * w * 16;
        const double y = unit(rng) * h * 16;
        const double aw = unit(rng) * 100;
        const double ah = unit(rng) * 100;
        for (const auto& c : world->getCollidersIn(Rectangle(x, y, aw, ah)))
            print.add(indexOf(*world, c.get()));
    }

  private:
    std::shared_ptr<Collider> makeBody() {
        const double bw = 3 + unit(rng) * 30;
        const double bh = 3 + unit(rng) * 20;
        const double x = 16 + unit(rng) * (w * 16 - 32 - bw);
        const double y = 16 + unit(rng) * (h * 16 - 32 - bh);
        std::shared_ptr<Collider> c;
        if (unit(rng) < 0.2) {
            c = addWallWalker(*world, x, y, bw, bh);
        } else {
            c = addBody(*world, x, y, bw, bh);
        }
        if (unit(rng) < 0.15) c->state = Collider::HOVER;
        const double dampings[] = {0, 0.5, 1};
        c->pushDamping = dampings[rng() % 3];
        c->stackable = unit(rng) < 0.9;
        if (unit(rng) < 0.4) {
            c->stompProperties = Collider::MONSTER;
            Collider* self = c.get();
            c->stompCallback = [self](Collider*) { self->vy = -3; };
        }
        return c;
    }

    // On landing: teleport another body, drop it, or drop it and let it join again at once.
    void giveMeddlingCallback(Collider& c) {
        const std::weak_ptr<Collider> other = bodies[rng() % bodies.size()];
        const int mode = static_cast<int>(rng() % 3);
        CollisionWorld* w = world.get();
        c.stackCallback = [w, other, mode] {
            const auto victim = other.lock();
            if (!victim) return;
            if (mode == 0) {
                victim->x = 20;
                victim->y = 20;
                return;
            }
            w->removeCollider(victim.get());
            if (mode == 2) w->restoreCollider(victim);
        };
    }

    // As owners steer, and now and then a teleport, or leaving or rejoining the world.
    void drive(const std::shared_ptr<Collider>& c) {
        const double p = unit(rng);
        if (steerLikeAnOwner(*world, c, p, rng)) return;
        if (p < 0.405) {
            c->divorce();
            c->x = 16 + unit(rng) * (w * 16 - 32 - c->width);
            c->y = 16 + unit(rng) * (h * 16 - 32 - c->height);
        } else if (p < 0.407 && c->world) {
            world->removeCollider(c);
        } else if (p < 0.409 && !c->world) {
            world->restoreCollider(c);
        }
    }

    void record(Fingerprint& print, const Collider& c) const {
        for (double v : {c.x, c.y, c.vx, c.vy})
            print.add(v);
        for (long long v : {c.pressure, c.state, c.awake})
            print.add(v);
        const bool onMap = c.parent && c.parent == c.mapCollider.get();
        print.add(onMap ? -2 : indexOf(*world, c.parent));
        print.add(static_cast<long long>(c.children.size()));
        print.add(indexOf(*world, c.getContact().get()));
    }
};

TEST(PhysicsTrace, RandomRoomsStepExactlyAsRecorded) {
    Fingerprint print;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        TracedRoom room(seed);
        for (int step = 0; step < 200; ++step)
            room.step(print);
    }
    EXPECT_EQ(print.value, 0x23e128f82d97a05aull);
}

} // namespace
