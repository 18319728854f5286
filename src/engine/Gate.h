#pragma once
#include "engine/Character.h"

// A one-tile gate whose cell's top-left corner is at pixel (x, y); starts closed. Not built
// yet: only its kind; the position is for its body, which is not built either.
class Gate : public Character {
  public:
    static constexpr int RAISE = 0;
    static constexpr int LOCK = 1;
    static constexpr int PRESSURE = 2;
    static constexpr int CHAOS = 3;

    Gate(double, double, int kind) {
        name = kind;
        type = GATE;
        free = false;
    }
};
