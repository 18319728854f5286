#pragma once
#include "engine/Character.h"

// The rogue's undead skeleton minion. Not built yet: only its race.
class Minion : public Character {
  public:
    Minion() {
        type = MINION;
        name = SKELETON;
    }
};
