// The frames-per-second meter publishes the frames of each whole second of real time.
#include <gtest/gtest.h>

#include "util/FPS.h"

namespace {

TEST(FPS, CountsTheFramesOfEachSecond) {
    double now = 0;
    auto saved = FPS::clock;
    FPS::stop();
    FPS::clock = [&] { return now; };
    FPS::start();
    FPS::start(); // already running: nothing restarts
    for (int i = 0; i < 40; ++i) {
        now += 25;
        FPS::frame();
    }
    EXPECT_EQ(FPS::value, 40);
    for (int i = 0; i < 20; ++i) {
        now += 50;
        FPS::frame();
    }
    EXPECT_EQ(FPS::value, 20);
    FPS::stop();
    now += 5000;
    FPS::frame(); // stopped: no counting
    EXPECT_EQ(FPS::value, 20);
    FPS::clock = saved;
}

} // namespace
