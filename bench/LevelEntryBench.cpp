// Entering a level over 1000 seeds at mixed levels: the level left recycled and the records
// refreshed, then generation, assembly, population, the tile manager, the light map and the
// live window opened around the start. The store is not written (disk time is not the
// entry's). Reports the median and the worst entry in milliseconds as counters; the median
// must stay under 5 ms and the worst under 25 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "UserData.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Map.h"
#include "ui/Key.h"

namespace {

constexpr int ENTRIES = 1000;

void BM_LevelEntry1000Seeds(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
    std::vector<double> ms;
    {
        Game game;
        game.addedToStage();
        UserData::disabled = true;
        for (auto _ : state) {
            ms.clear();
            for (int i = 0; i < ENTRIES; ++i) {
                // Down the stairs to a level of every zone in turn, each time from a new seed.
                const int level = 1 + (i * 7) % Game::MAX_LEVEL;
                UserData::gameState["seedsByLevel"][level] = 1000003.0 * (i + 1);
                Player::previousLevel = level - 1;
                Player::previousMapType = level == 1 ? Map::AREA : Map::MAIN_DUNGEON;
                Player::previousPortalType = Portal::STAIRS;
                const auto t0 = std::chrono::steady_clock::now();
                game.setLevel(level, Map::MAIN_DUNGEON);
                const auto t1 = std::chrono::steady_clock::now();
                ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        }
        UserData::disabled = false;
    }
    Key::resetForTests();
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

} // namespace

BENCHMARK(BM_LevelEntry1000Seeds)->Iterations(1)->Unit(benchmark::kMillisecond);
