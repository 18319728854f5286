// Generating one level: its layout bitmap and its tile layers, over 200 seeds. Reports
// the median and the worst case as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "level/MapBitmap.h"
#include "level/TileLayerBuilder.h"

namespace {

void generateLevel(uint32_t seed, int level, int zone, Rng& random) {
    random.r = seed;
    MapBitmap::Counters counters{[level] { return level % 7; }, [] { return 2; }};
    MapBitmap layout(level, MapBitmap::MAIN_DUNGEON, zone, random, counters);
    auto layers = TileLayerBuilder::convertMapBitmap(layout.bitmapData);
    benchmark::DoNotOptimize(layers.blocks.data());
}

void BM_LevelGeneration200Seeds(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Rng random(1);
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (uint32_t i = 0; i < 200; ++i) {
            uint32_t seed = 1000003u * (i + 1);
            int zone = static_cast<int>(i % 4);
            auto t0 = std::chrono::steady_clock::now();
            generateLevel(seed, level, zone, random);
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

} // namespace

// Level 1 is the smallest layout; 5 and 20 draw the largest sizes.
BENCHMARK(BM_LevelGeneration200Seeds)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
