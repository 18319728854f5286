#pragma once
#include <functional>

// The runtime's millisecond clock: the host's clock once an App runs, a steady clock before.
class RuntimeClock {
  public:
    // Milliseconds since the clock's start.
    static double now();
    // Puts another source (App puts its host's); nullptr goes back to the steady clock.
    static void use(std::function<double()> source);
};

// Whole milliseconds since the runtime started.
int getTimer();
