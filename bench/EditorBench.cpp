// The level editor's frame with every debug view on: its mouse step and its overlay, over a
// generated level with 40 monsters in view going about their brains, the world stepped
// (untimed) between frames. Target: median under 1 ms. The ordinary frame with the editor
// off is BM_RendererFrame.
#include <benchmark/benchmark.h>

#include "../tests/ui/menu/EditorScene.h"

namespace {

void BM_EditorMainAndRender(benchmark::State& state) {
    EditorScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.worldStep();
        state.ResumeTiming();
        scene.frame();
        benchmark::DoNotOptimize(scene.editor().bitmap.get());
    }
    state.counters["monsters"] = double(Brain::monsterCharacters.size());
}
BENCHMARK(BM_EditorMainAndRender)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
