// One physics step of a busy level: walkers, fallers, a stack of three and a pushed chain, in
// sealed rooms of 60 bodies each, so that more bodies mean more rooms at the same crowding;
// and a crowd of 200 walkers in one hall, each with many neighbours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

constexpr int ROOM_COLS = 40;
constexpr int ROWS = 30;
constexpr double S = 16;
constexpr int BODIES_PER_ROOM = 60;

// One 40 x 30 room with a walled rim, two runs of ledges and a few blocks on the floor, and up to
// 60 bodies driven each frame the way their owners would drive them.
class PhysicsRoom {
  public:
    std::vector<std::shared_ptr<Collider>> walkers;
    std::vector<double> walkDir;
    std::vector<std::shared_ptr<Collider>> fallers;
    std::vector<double> fallStartY;
    std::vector<std::shared_ptr<Collider>> stack;
    std::vector<std::shared_ptr<Collider>> chain;
    double stackDir = 1;
    double chainDir = 1;

    static void drawMap(CollisionWorld& world, int firstColumn) {
        const int32_t wall = Collider::SOLID | Collider::WALL;
        const int32_t ledge = Collider::UP | Collider::LEDGE;
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < ROOM_COLS; ++c) {
                const bool rim = r == 0 || c == 0 || r == ROWS - 1 || c == ROOM_COLS - 1;
                int32_t bits = rim ? wall | Collider::MAP_EDGE : 0;
                if (r == 12 && c >= 2 && c <= 18) bits = ledge;
                if (r == 20 && c >= 22 && c <= 37) bits = ledge;
                if (r == 28 && (c == 12 || c == 27)) bits = wall;
                world.map[r][firstColumn + c] = bits;
            }
        }
    }

    // Bodies come in a fixed order (walkers, fallers, the stack, the chain) until `count`.
    PhysicsRoom(CollisionWorld& world, double left, int count) : world(world), left(left) {
        const double floorY = (ROWS - 1) * S;
        for (int i = 0; i < 7 && room() < count; ++i)
            addWalker(40 + i * 36, 12 * S - 14);
        for (int i = 0; i < 7 && room() < count; ++i)
            addWalker(360 + i * 34, 20 * S - 14);
        for (int i = 0; i < 16 && room() < count; ++i)
            addWalker(20 + i * 11 + (i >= 8 ? 40 : 0), floorY - 14);
        for (int i = 0; i < 20 && room() < count; ++i) {
            auto c = add(300 + (i % 10) * 12, 24 + (i / 10) * 40, 8, 8, Collider::ITEM);
            fallers.push_back(c);
            fallStartY.push_back(c->y);
        }
        for (int i = 0; i < 3 && room() < count; ++i) {
            auto c = add(300, floorY - 12 * (i + 1), 12, 12, Collider::ITEM);
            if (i > 0) stack[i - 1]->addChild(c.get());
            stack.push_back(c);
        }
        for (int i = 0; i < 7 && room() < count; ++i) {
            chain.push_back(add(470 + i * 10, floorY - 10, 10, 10, Collider::ITEM));
        }
    }

    // Walkers alone, `count` of them in rows across the whole room, dropped onto the floor, the
    // ledges and one another.
    static std::unique_ptr<PhysicsRoom> crowd(CollisionWorld& world, double left, int count) {
        auto room = std::unique_ptr<PhysicsRoom>(new PhysicsRoom(world, left));
        constexpr int PER_ROW = ROOM_COLS * 16 / 20;
        for (int i = 0; i < count; ++i)
            room->addWalker(20 + (i % PER_ROW) * 19, S + (i / PER_ROW) * 40);
        return room;
    }

    void drive() {
        for (size_t i = 0; i < walkers.size(); ++i) {
            Collider& c = *walkers[i];
            c.pushDamping = 0; // characters are not pushed about
            if (c.pressure & (walkDir[i] > 0 ? Collider::RIGHT : Collider::LEFT)) {
                walkDir[i] = -walkDir[i];
            }
            c.vx += walkDir[i] * 1.2;
            c.awake = Collider::AWAKE_DELAY;
        }
        for (size_t i = 0; i < fallers.size(); ++i) {
            Collider& c = *fallers[i];
            if (c.state == Collider::STACK || c.awake == 0) {
                c.divorce();
                c.y = fallStartY[i];
                c.vy = 0;
            }
        }
        if (!stack.empty()) {
            Collider& base = *stack[0];
            if (base.pressure & (stackDir > 0 ? Collider::RIGHT : Collider::LEFT)) {
                stackDir = -stackDir;
            }
            base.vx += stackDir * 0.9;
            base.awake = Collider::AWAKE_DELAY;
        }
        if (chain.empty()) return;
        // Push the chain from one end until its far end is held by a wall, then back.
        Collider& far = chainDir > 0 ? *chain.back() : *chain.front();
        if (far.pressure & (chainDir > 0 ? Collider::RIGHT : Collider::LEFT)) chainDir = -chainDir;
        Collider& pusher = chainDir > 0 ? *chain.front() : *chain.back();
        pusher.vx += chainDir * 1.5;
        pusher.awake = Collider::AWAKE_DELAY;
    }

  private:
    CollisionWorld& world;
    double left;

    PhysicsRoom(CollisionWorld& world, double left) : world(world), left(left) {}

    int room() const {
        return static_cast<int>(walkers.size() + fallers.size() + stack.size() + chain.size());
    }

    std::shared_ptr<Collider> add(double x, double y, double w, double h, int32_t kind) {
        auto c = std::make_shared<Collider>(left + x, y, w, h, S, Collider::SOLID | kind);
        world.restoreCollider(c);
        return c;
    }

    void addWalker(double x, double y) {
        auto c = add(x, y, 10, 14, Collider::CHARACTER | Collider::MONSTER);
        walkers.push_back(c);
        walkDir.push_back(walkers.size() % 2 ? 1 : -1);
    }
};

// As many rooms side by side as the bodies need; the last one may be part full.
class PhysicsScene {
  public:
    std::unique_ptr<CollisionWorld> world;
    std::vector<std::unique_ptr<PhysicsRoom>> rooms;

    // In one hall when crowded.
    PhysicsScene(int bodies, bool crowded) {
        const int count = crowded ? 1 : (bodies + BODIES_PER_ROOM - 1) / BODIES_PER_ROOM;
        world = std::make_unique<CollisionWorld>(count * ROOM_COLS, ROWS, S);
        for (int i = 0; i < count; ++i)
            PhysicsRoom::drawMap(*world, i * ROOM_COLS);
        if (crowded) {
            rooms.push_back(PhysicsRoom::crowd(*world, 0, bodies));
        } else {
            for (int i = 0; i < count; ++i) {
                const int here = std::min(BODIES_PER_ROOM, bodies - i * BODIES_PER_ROOM);
                rooms.push_back(std::make_unique<PhysicsRoom>(*world, i * ROOM_COLS * S, here));
            }
        }
        // Settle: everything lands before timing starts.
        for (int i = 0; i < 60; ++i)
            world->main();
    }

    void step() {
        for (auto& room : rooms)
            room->drive();
        world->main();
    }
};

void runPhysics(benchmark::State& state, bool crowded) {
    PhysicsScene scene(static_cast<int>(state.range(0)), crowded);
    for (auto _ : state)
        scene.step();
    const auto bodies = static_cast<double>(scene.world->colliders.size());
    state.counters["colliders"] = bodies;
    // Seconds of one step per collider: flat when the step scales.
    state.counters["perCollider"] = benchmark::Counter(
        bodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    runPhysics(state, false);
}
BENCHMARK(BM_PhysicsWorldStep)
    ->Arg(60)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_PhysicsCrowdedHall(benchmark::State& state) {
    runPhysics(state, true);
}
BENCHMARK(BM_PhysicsCrowdedHall)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
