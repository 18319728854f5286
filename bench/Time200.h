#pragma once
// Times 200 runs of one build and reports the median and the worst case, in milliseconds, as
// counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

template <typename Build> void time200(benchmark::State& state, Build build) {
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (uint32_t i = 0; i < 200; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            build(i);
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
