#pragma once
#include <vector>

#include "gfx/BlitClip.h"

// A row of characters built from four stroke frames: each character code is a set of stroke
// bits, bit j drawing frame j; the pen moves TRACKING pixels a character.
class WritingBlit : public BlitClip {
  public:
    static constexpr int BOTTOM_RIGHT = 1;
    static constexpr int TOP_LEFT = 2;
    static constexpr int BOTTOM_LEFT = 4;
    static constexpr int TOP_RIGHT = 8;
    static constexpr int TRACKING = 5;

    std::vector<int> chars;

    WritingBlit() = default;
    explicit WritingBlit(DisplayObject& clip) : BlitClip(clip) {}
    // The frame argument is ignored: every character draws its strokes.
    void render(BitmapData& destination, int frame = 0) override;
};
