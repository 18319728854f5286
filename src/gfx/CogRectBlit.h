#pragma once
#include <array>

#include "gfx/BlitClip.h"

// Up to four turning cogs at the corners of a square around the anchor: the corners of
// crumbling chaos walls and of gates. The user pushes them out with displacement.
class CogRectBlit : public BlitClip {
  public:
    static constexpr int TOP_LEFT = 0;
    static constexpr int TOP_RIGHT = 1;
    static constexpr int BOTTOM_RIGHT = 2;
    static constexpr int BOTTOM_LEFT = 3;
    static constexpr int TOTAL = 4;
    static constexpr std::array<std::array<int, 2>, TOTAL> VECTORS = {
        {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

    double displacement = 0;
    std::array<bool, TOTAL> visibles = {true, true, true, true};
    bool allVisible = true;
    // Above 0 turns that corner's cog forwards through the frames, else backwards.
    std::array<int, TOTAL> dirs = {1, -1, -1, 1};

    // Built on the cog clip ("CogMC").
    explicit CogRectBlit(DisplayObject& cog) : BlitClip(cog) {}
    void render(BitmapData& destination, int frame = 0) override;
};
