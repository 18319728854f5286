#pragma once
#include "ai/Brain.h"

// The demon boss's brain: taunts at the stairs and flees ahead of the rogue. Not built yet.
class BalrogBrain : public Brain {
  public:
    static constexpr int TAUNT = 5;
};
