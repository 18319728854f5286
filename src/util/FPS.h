#pragma once
#include <functional>

// Frames-per-second meter: counts frames and, once a second of real time, publishes the
// count in `value`.
class FPS {
  public:
    static int value;
    // Milliseconds of real time; the steady clock unless a test puts its own.
    static std::function<double()> clock;

    static void start();
    static void stop();
    static bool running() { return running_; }
    // Called once for every frame of the app (the meter's own frame listener).
    static void frame();

  private:
    static bool running_;
    static int count;
    static double nextTick;
    static void tick();
};
