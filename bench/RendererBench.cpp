// One whole frame of drawing on a busy generated level: the renderer's frame (tile window,
// backdrop, 120 characters drawing clips, half mirrored, the view scrolling a pixel a frame)
// and the compose of the stage's layers into the 320 x 240 view, apart and together.
#include <benchmark/benchmark.h>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"

namespace {

template <class Step> void runScene(benchmark::State& state, Step step) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    for (auto _ : state) {
        step(scene);
        benchmark::DoNotOptimize(scene.view.data());
    }
    state.counters["objects"] = double(scene.game->entities.size());
}

void BM_RendererMain(benchmark::State& state) {
    runScene(state, [](busy::Scene& s) { s.rendererMain(); });
}
BENCHMARK(BM_RendererMain)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StageCompose(benchmark::State& state) {
    runScene(state, [](busy::Scene& s) { s.compose(); });
}
BENCHMARK(BM_StageCompose)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_RendererFrame(benchmark::State& state) {
    runScene(state, [](busy::Scene& s) { s.frame(); });
}
BENCHMARK(BM_RendererFrame)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
