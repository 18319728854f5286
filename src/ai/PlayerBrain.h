#pragma once
#include "ai/Brain.h"

// The rogue's brain: reads the keys and swipes; holds her confusion.
class PlayerBrain : public Brain {
  public:
    int confusedCount = 0;
    // Frames on which the confusion overlay was drawn.
    int confusionRenders = 0;
    void renderConfusion() { ++confusionRenders; }
};
