// One frame of the lore list's map page while shown, on a dungeon level of about 70 x 50
// tiles: the menu's step, whose idle work clears the box, draws the minimap centred on the
// rogue and lays the level's name and progress over it. Wanted: a median under 0.5 ms.
#include <benchmark/benchmark.h>

#include "../tests/ui/MapPageScene.h"

namespace {

void BM_LoreMapPageFrame(benchmark::State& state) {
    MapPageScene scene;
    for (auto _ : state)
        scene.frame();
    state.counters["tilesWide"] = scene.game->map->width;
    state.counters["tilesHigh"] = scene.game->map->height;
}
BENCHMARK(BM_LoreMapPageFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
