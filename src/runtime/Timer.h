#pragma once
#include "runtime/EventDispatcher.h"
#include <cstdint>
#include <vector>

// A repeating timer on the runtime clock: every `delay` milliseconds it dispatches "timer",
// and after `repeatCount` ticks (0: for ever) "timerComplete" and stops. Ticks are delivered
// on the game thread between frames (by App), so a tick is late by up to one frame and a
// timer never ticks twice in one frame.
class Timer : public EventDispatcher {
  public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    double delay;
    int repeatCount;

    explicit Timer(double delay, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    // Stops and sets currentCount back to 0.
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }

    // Ticks every running timer that is due at `nowMs`, in the order they were started.
    static void advanceAll(double nowMs);
    static int runningCount() { return int(running_list().size()); }

  private:
    bool running_ = false;
    int count_ = 0;
    double due_ = 0;
    uint64_t serial_ = 0;

    void tick(double nowMs);
    static std::vector<Timer*>& running_list();
    static uint64_t nextSerial_;
};
