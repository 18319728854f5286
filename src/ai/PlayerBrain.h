#pragma once
#include "ai/Brain.h"

// The rogue's brain: reads the keys and swipes; holds her confusion. Not built yet: only the
// confusion count; the overlay draws nothing.
class PlayerBrain : public Brain {
  public:
    void renderConfusion() {}
};
