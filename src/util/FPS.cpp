/*
 * Counts frames against a deadline that moves on by 1000 ms per tick; all state is static, so the
 * program has one meter.
 */
#include "util/FPS.h"

#include <chrono>

namespace {
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int FPS::value = 0;
std::function<double()> FPS::clock = steadyMs;
bool FPS::running_ = false;
int FPS::count = 0;
double FPS::nextTick = 0;

void FPS::start() {
    if (running_) return;
    running_ = true;
    count = 0;
    nextTick = clock() + 1000;
}

void FPS::stop() {
    running_ = false;
    count = 0;
}

void FPS::frame() {
    if (!running_) return;
    ++count;
    // The one-second timer: its ticks fall between frames, so they are checked here.
    double now = clock();
    // After a long stall several ticks are due: the first publishes the count, the following ones
    // publish 0.
    while (now >= nextTick) {
        tick();
        nextTick += 1000;
    }
}

void FPS::tick() {
    value = count;
    count = 0;
}
