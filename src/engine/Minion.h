#pragma once
#include "engine/Character.h"

// The rogue's undead skeleton minion.
class Minion : public Character {
  public:
    Minion() {
        type = MINION;
        name = SKELETON;
    }
};
