#pragma once
#include "engine/Character.h"

// The demon boss, carrier of the amulet. Not built yet: only its race, rank and level state.
class Balrog : public Character {
  public:
    static constexpr int STAIRS_DOWN_TAUNT = 0;
    static constexpr int ENTER_STAIRS_UP = 1;
    static constexpr int WANDER_LEVEL = 2;
    static constexpr int RESURRECT = 3;
    int levelState = ENTER_STAIRS_UP;
    Balrog() {
        name = BALROG;
        rank = ELITE;
        level = 1;
    }
};
