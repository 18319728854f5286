// One light map update on a 40 x 30-tile stretch of a generated level: the fade and snap of
// its 26 x 21 window and the casting of her light and four torches.
#include <benchmark/benchmark.h>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/LitLevel.h"

namespace {

void BM_LightMapMain(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    lit::Scene scene;
    for (auto _ : state) {
        scene.step();
        benchmark::DoNotOptimize(scene.lights->darkImage->data());
    }
    state.counters["lights"] = double(scene.lights->entities.size());
}
BENCHMARK(BM_LightMapMain)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
