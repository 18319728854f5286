#pragma once
#include "ai/Brain.h"

// The brain of a fear apparition.
class HorrorBrain : public Brain {
  public:
    static int horrorVoiceCount;
};
