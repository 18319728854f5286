#pragma once
#include "ai/Brain.h"

// The brain of a fear apparition. Not built yet: only the shared voice delay.
class HorrorBrain : public Brain {
  public:
    static int horrorVoiceCount;
};
