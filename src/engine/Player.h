#pragma once
#include <functional>
#include <memory>

#include "engine/Character.h"

class PlayerBrain;

// The rogue.
class Player : public Character {
  public:
    static int previousLevel;
    static int previousPortalType;
    static int previousMapType;

    std::shared_ptr<PlayerBrain> brain;
    int searchRadius = -1;
    bool keyItem = false;
    double xp = 0;
    // Frames she has stepped.
    int steps = 0;
    // Runs inside her step (tests use it to start a transition from within her step).
    std::function<void()> onStep;

    Player();
    void main() override;
    void setAsleep(bool value) { asleep = value; }
};
