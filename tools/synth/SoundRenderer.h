#pragma once
#include "SoundRecord.h"

#include <cstdint>
#include <vector>

// Renders a whole effect record: its layers mixed, then mastered to its peak.
class SoundRenderer {
  public:
    static std::vector<int16_t> render(const SoundRecord& record);
};
