#include "runtime/Timer.h"

#include "runtime/RuntimeClock.h"

#include <algorithm>

uint64_t Timer::nextSerial_ = 1;

std::vector<Timer*>& Timer::running_list() {
    static std::vector<Timer*> list;
    return list;
}

Timer::Timer(double delay, int repeatCount) : delay(delay), repeatCount(repeatCount) {}

Timer::~Timer() {
    stop();
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    serial_ = nextSerial_++;
    due_ = RuntimeClock::now() + std::max(delay, 1.0);
    running_list().push_back(this);
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    auto& list = running_list();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::tick(double nowMs) {
    ++count_;
    // Keep the rhythm when on time; after a long stall start counting afresh instead of
    // firing a burst of late ticks.
    due_ += std::max(delay, 1.0);
    if (due_ <= nowMs) due_ = nowMs + std::max(delay, 1.0);
    Event e(TIMER);
    dispatchEvent(e);
    if (repeatCount > 0 && count_ >= repeatCount && running_) {
        stop();
        Event done(TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

void Timer::advanceAll(double nowMs) {
    // A listener may stop, start or destroy timers: walk a copy and check each is still the
    // same running timer before ticking it.
    // The copy is kept between frames so that ticking allocates nothing; a nested walk
    // stacks its own part on top.
    struct Due {
        Timer* t;
        uint64_t serial;
    };
    static auto* kept = new std::vector<Due>();
    std::vector<Due>& due = *kept;
    const size_t base = due.size();
    for (Timer* t : running_list())
        if (t->due_ <= nowMs) due.push_back({t, t->serial_});
    for (size_t i = base, n = due.size(); i < n; ++i) {
        const Due d = due[i];
        auto& list = running_list();
        if (std::find(list.begin(), list.end(), d.t) == list.end() || d.t->serial_ != d.serial)
            continue;
        d.t->tick(nowMs);
    }
    due.resize(base);
}
