/*
 * Reads milliseconds from one replaceable function, which starts as a steady clock.
 */
#include "runtime/RuntimeClock.h"

#include <chrono>

namespace {

double steadyMs() {
    using namespace std::chrono;
    // Set on the first call only, so readings count from then and begin near zero.
    static const auto start = steady_clock::now();
    return duration<double, std::milli>(steady_clock::now() - start).count();
}

std::function<double()>& source() {
    static std::function<double()> s = steadyMs;
    return s;
}

} // namespace

double RuntimeClock::now() {
    return source()();
}

void RuntimeClock::use(std::function<double()> s) {
    source() = s ? std::move(s) : std::function<double()>(steadyMs);
}

int getTimer() {
    return int(RuntimeClock::now());
}
