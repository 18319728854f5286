#pragma once
#include <cstdint>

// Channel selectors of copyChannel (bit flags as the display runtime numbers them).
class BitmapDataChannel {
  public:
    static constexpr uint32_t RED = 1;
    static constexpr uint32_t GREEN = 2;
    static constexpr uint32_t BLUE = 4;
    static constexpr uint32_t ALPHA = 8;
};
