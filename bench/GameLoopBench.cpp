// The root's frame with nothing loaded: the state machine, an empty world step and the
// menu's step. It must stay far below the 33 ms of a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Game.h"
#include "Main.h"
#include "UserData.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/App.h"
#include "ui/Key.h"

namespace {

void BM_GameFrameNothingLoaded(benchmark::State& state) {
    char tmpl[] = "/tmp/vessamine-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("VESSAMINE_DATA_DIR", tmpl, 1);
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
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
    (void)std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}
BENCHMARK(BM_GameFrameNothingLoaded);

// A whole frame of the app on the headless host: input, the root's frame, the widgets'
// frame handlers and drawing the play screen into the 320 x 240 view.
void BM_AppFramePlayScreen(benchmark::State& state) {
    char tmpl[] = "/tmp/vessamine-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("VESSAMINE_DATA_DIR", tmpl, 1);
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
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
    (void)std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}
BENCHMARK(BM_AppFramePlayScreen);

} // namespace
