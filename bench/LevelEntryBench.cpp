// Entering one level over 1000 seeds: the level left recycled and the records refreshed,
// then generation, assembly, population, the tile manager, the light map and the live window
// opened around the start. The store is not written (disk time is not the entry's). Reports
// the median, the 99th percentile and the worst entry in milliseconds as counters, one run
// per level; the median must stay under 3 ms and the worst under 10 ms. The run and each
// entry's layout have fixed seeds. The cpu_ counters are the thread's own time, which a busy
// machine's other work does not add to. Pin it to one core:
//   taskset -c 3 build/release/bench/vessamine_bench --benchmark_filter=LevelEntry
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "../tests/ui/FreshGame.h"
#include "Game.h"
#include "UserData.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"
#include "ui/Key.h"

namespace {

constexpr int ENTRIES = 1000;

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void report(benchmark::State& state, const std::string& prefix, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters[prefix + "worst_ms"] = ms.back();
}

void BM_LevelEntry1000Seeds(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    Game::ONLINE = false;
    // A stored run of fixed seeds, so every run of the bench enters the same levels.
    startFromDefaults();
    std::vector<double> ms, cpu;
    {
        Game game;
        game.addedToStage();
        UserData::disabled = true;
        for (auto _ : state) {
            ms.clear();
            cpu.clear();
            for (int i = 0; i < ENTRIES; ++i) {
                // Down the stairs to the level, each time from a new seed.
                const int level = int(state.range(0));
                UserData::gameState["seedsByLevel"][level] = 1000003.0 * (i + 1);
                Player::previousLevel = level - 1;
                Player::previousMapType = level == 1 ? Map::AREA : Map::MAIN_DUNGEON;
                Player::previousPortalType = Portal::STAIRS;
                const double c0 = threadMs();
                const auto t0 = std::chrono::steady_clock::now();
                game.setLevel(level, Map::MAIN_DUNGEON);
                const auto t1 = std::chrono::steady_clock::now();
                cpu.push_back(threadMs() - c0);
                ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        }
        UserData::disabled = false;
    }
    Game::PLAY_SEED = 0;
    Key::resetForTests();
    report(state, "", ms);
    report(state, "cpu_", cpu);
}

} // namespace

BENCHMARK(BM_LevelEntry1000Seeds)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(5)
    ->Arg(12)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
