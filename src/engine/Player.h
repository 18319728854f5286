#pragma once
#include <memory>

#include "engine/Character.h"

class PlayerBrain;

// The rogue. Not built yet: she keeps her fields but her step does nothing.
class Player : public Character {
  public:
    static int previousLevel;
    static int previousPortalType;
    static int previousMapType;

    std::shared_ptr<PlayerBrain> brain;
    int searchRadius = -1;
    bool keyItem = false;
    double xp = 0;
    Player();
    // Adds experience. Not built yet: levelling from it arrives with the rogue.
    virtual void addXP(double n) { xp += n; }
};
