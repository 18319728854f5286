// The root's frame with nothing loaded: the state machine, an empty world step and the
// menu's step. It must stay far below the 33 ms of a frame.
#include <benchmark/benchmark.h>

#include "../tests/ScratchDataDir.h"
#include "Game.h"
#include "Main.h"
#include "UserData.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "ui/Key.h"

namespace {

// Straight into play, with no trace and a clean keyboard.
void quietPlay() {
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
}

void BM_GameFrameNothingLoaded(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    quietPlay();
    {
        Game game;
        game.addedToStage();
        game.onFocus();
        for (auto _ : state) {
            game.main();
            benchmark::DoNotOptimize(game.frameCount);
        }
        state.counters["worldSteps"] = game.frameCount;
    }
    Key::resetForTests();
}
BENCHMARK(BM_GameFrameNothingLoaded);

// A whole frame of the app on the headless host: input, the root's frame, the widgets'
// frame handlers and drawing the play screen into the 320 x 240 view.
void BM_AppFramePlayScreen(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    quietPlay();
    {
        HeadlessHost host;
        App app(host);
        Main entry(*app.stage, false);
        host.focusIn();
        app.step();
        for (auto _ : state)
            app.step();
    }
    Key::resetForTests();
}
BENCHMARK(BM_AppFramePlayScreen);

} // namespace
