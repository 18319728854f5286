#pragma once

// The runtime's own random numbers, seeded from the machine and never by the game: for
// choices that must not take numbers from the seeded generators that replay a run (which
// member of a sound group plays).
class RuntimeRandom {
  public:
    // Uniform in [0, 1).
    static double random();
};
