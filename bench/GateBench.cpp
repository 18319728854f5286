// Twenty gates in view of a generated level kept moving: chaos gates cut short in their
// holds, raise gates pried again whenever they rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../tests/engine/LiveGate.h"
#include "ItemScene.h"
#include "engine/Gate.h"

namespace {

struct GateScene : ItemScene {
    std::vector<std::shared_ptr<Gate>> gates;

    explicit GateScene(int count) {
        const auto floors = floorsInView(*game);
        for (int i = 0; i < count && !floors.empty(); ++i) {
            const auto [x, y] = floors[size_t(i * 3) % floors.size()];
            gates.push_back(liveGate(*game, x, y, i % 2 ? Gate::CHAOS : Gate::RAISE));
        }
    }

    // Nothing rests: holds end at once and resting raise gates are pried again.
    void keepMoving() {
        for (auto& g : gates) {
            if (g->gateState == Gate::OPEN || g->gateState == Gate::CLOSED)
                g->holdCount = std::min(g->holdCount, 1);
            if (g->name == Gate::RAISE && !g->callMain) g->applyDamage(1, "melee");
        }
    }

    void step() {
        game->world->main();
        for (auto& g : gates)
            if (g->active && g->callMain) g->main();
        for (auto& g : gates)
            if (g->active) g->render();
    }
};

// The physics step with the gates' own frames and drawing; none, for the level's own share.
void BM_GateStep(benchmark::State& state) {
    GateScene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.keepMoving();
        scene.step();
    }
    state.counters["gates"] = double(scene.gates.size());
}
BENCHMARK(BM_GateStep)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(1000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
