// A frame of sleep proper on a generated level: the rogue healing and a dream line that wraps
// to the box's five lines drifting in and out, glyph by glyph. The holds between the rolls
// are stepped outside the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PlayScene.h"
#include "engine/FadeLight.h"
#include "engine/Player.h"
#include "engine/Sleep.h"
#include "ui/TextBox.h"

namespace {

const std::string FIVE_LINES = "i dreamt of the long stair under the old keep and of the lamps "
                               "that burned there without oil and of a voice that called my "
                               "name from below and of @ walking ahead of me into the dark "
                               "where the water speaks and i followed and i did not wake until the "
                               "candle was cold and the stair was gone";

struct SleepScene : PlayScene {
    Sleep& sleep = *game->sleep;
    Player& rogue = *game->player;

    SleepScene() {
        rogue.health = 1;
        rogue.setAsleep(true);
        // Straight past the campfire to the dream.
        sleep.fadeLight.lock()->active = false;
        sleep.main();
        sleep.dreamList.assign(100000, FIVE_LINES);
        while (sleep.textBox->text() == "zzz")
            sleep.main();
    }
    ~SleepScene() { rogue.setAsleep(false); }

    void skipHolds(benchmark::State& state) {
        if (sleep.animState != Sleep::HOLD_TEXT && rogue.health < rogue.totalHealth) return;
        state.PauseTiming();
        while (sleep.animState == Sleep::HOLD_TEXT)
            sleep.main();
        if (rogue.health >= rogue.totalHealth) rogue.health = 1;
        state.ResumeTiming();
    }
};

void BM_SleepFrameRollingFiveLines(benchmark::State& state) {
    SleepScene scene;
    for (auto _ : state) {
        scene.sleep.main();
        scene.skipHolds(state);
    }
    state.counters["lines"] = double(scene.sleep.textBox->lines.size());
    state.counters["glyphs"] = double(scene.sleep.textBox->getCharRects().size());
}
BENCHMARK(BM_SleepFrameRollingFiveLines)
    ->Iterations(1000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
