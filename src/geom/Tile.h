#pragma once

// The tile size, shared by generation, physics, the world objects and the renderer: a map
// tile is SCALE pixels square, and a pixel position times INV_SCALE, truncated, is its tile.
struct Tile {
    static constexpr int SCALE = 16;
    static constexpr double INV_SCALE = 1.0 / SCALE;
};
