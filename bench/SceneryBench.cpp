// The chaos zone's scenery on the busy frame: its own step (30 crawlers and the bulk
// write-back, a slide now and then) and the renderer's whole frame with and without it.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "gfx/SceneManager.h"
#include "level/Map.h"

namespace {

int chaosLevel() {
    for (int level = 2; level <= Game::MAX_LEVEL; ++level)
        if (Map::currentPlan().getLevelZone(level) == Map::CHAOS) return level;
    return Game::MAX_LEVEL;
}

template <class Step> void runChaos(benchmark::State& state, bool scenery, Step step) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    if (scenery)
        scene.renderer->sceneManager =
            std::make_shared<SceneManager>(chaosLevel(), Map::MAIN_DUNGEON);
    for (auto _ : state) {
        step(scene);
        benchmark::DoNotOptimize(scene.renderer->backgroundBitmapData->data());
    }
}

void BM_ChaosScenery(benchmark::State& state) {
    runChaos(state, true, [](busy::Scene& s) {
        s.renderer->sceneManager->renderBackground();
        s.renderer->sceneManager->renderForeground();
    });
}
BENCHMARK(BM_ChaosScenery)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_RendererMainChaos(benchmark::State& state) {
    runChaos(state, state.range(0) != 0, [](busy::Scene& s) { s.rendererMain(); });
}
BENCHMARK(BM_RendererMainChaos)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
