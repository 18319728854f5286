// The game's own anonymous memory over 30 s of headless play: the whole app on the headless
// host from a fresh profile, the random player's input from the title into the first levels.
// Anonymous memory is read from /proc/self/smaps_rollup before the assets load (the process
// without the game), then every second of play; the counters are the game's share at the
// end and at its peak, in MB (10^6 bytes). Run alone, pinned to one core:
//   taskset -c 3 build/release/bench/vessamine_bench --benchmark_filter=PlayMemory
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

// The random player reads the rogue and the map: whole types before her header.
#include "engine/Player.h"
#include "level/Map.h"

#include "../tests/ScratchDataDir.h"
#include "../tests/soak/SoakPlayer.h"
#include "Game.h"
#include "Library.h"
#include "Main.h"
#include "UserData.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "ui/Key.h"

namespace {

constexpr int SECONDS = 30;
constexpr int FRAMES_PER_SECOND = int(App::FRAME_RATE);

// The "Anonymous:" line of smaps_rollup in bytes; 0 where the kernel has no such file.
double anonymousBytes() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string key;
    double kb = 0;
    while (in >> key) {
        if (key == "Anonymous:") {
            in >> kb;
            return kb * 1024;
        }
        std::getline(in, key);
    }
    return 0;
}

void BM_PlayMemory30s(benchmark::State& state) {
    const double before = anonymousBytes();
    ScratchDataDir scratch("bench");
    double end = 0, peak = 0;
    int inPlay = 0;
    for (auto _ : state) {
        Library::sharedAssets();
        Game::ONLINE = false;
        Game::trace = nullptr;
        UserData::disabled = false;
        UserData::initSettings();
        UserData::initGameState();
        UserData::settings["randomSeed"] = 77.0;
        UserData::push();
        Key::resetForTests();
        HeadlessHost host;
        host.record = false;
        App app(host);
        Main entry(*app.stage);
        SoakPlayer player(host, 12345);
        host.focusIn();
        app.step();
        for (int s = 0; s < SECONDS; ++s) {
            for (int f = 0; f < FRAMES_PER_SECOND; ++f) {
                player.act(*entry.game);
                app.step();
                if (entry.game->state == Game::GAME && entry.game->map) ++inPlay;
            }
            end = anonymousBytes() - before;
            peak = std::max(peak, end);
        }
    }
    Key::resetForTests();
    state.counters["anon_MB"] = end / 1e6;
    state.counters["peak_anon_MB"] = peak / 1e6;
    state.counters["frames_in_play"] = inPlay;
}

} // namespace

BENCHMARK(BM_PlayMemory30s)->Iterations(1)->Unit(benchmark::kMillisecond);
