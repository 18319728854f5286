// Fifty items lying on a generated level, glowing and twinkling: one world step of the
// game with them, and their own part of it (bodies, item steps and drawing).
#include <benchmark/benchmark.h>

#include "ItemScene.h"

namespace {

// The whole world step with the items in it: physics, every list, drawing the frame.
void BM_WorldStepWithFiftyDroppedItems(benchmark::State& state) {
    ItemScene scene;
    for (auto _ : state)
        scene.game->main();
    state.counters["items"] = double(scene.game->items.size());
}
BENCHMARK(BM_WorldStepWithFiftyDroppedItems)->Repetitions(9)->ReportAggregatesOnly(true);

// The items' own share of a step: each one's frame and drawing with its glow and twinkles.
void BM_FiftyDroppedItemsStepAndDraw(benchmark::State& state) {
    ItemScene scene;
    for (auto _ : state) {
        for (auto& it : scene.items)
            if (it->active) it->main();
        for (auto& it : scene.items)
            if (it->active && it->gfx->visible) it->render();
    }
    state.counters["items"] = double(scene.items.size());
}
BENCHMARK(BM_FiftyDroppedItemsStepAndDraw)->Repetitions(9)->ReportAggregatesOnly(true);

// The same level and frame without the items, to tell their share of the world step.
void BM_WorldStepWithoutItems(benchmark::State& state) {
    ItemScene scene;
    for (auto& it : scene.items)
        it->destroyOnMap();
    scene.game->main();
    for (auto _ : state)
        scene.game->main();
}
BENCHMARK(BM_WorldStepWithoutItems)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
