#pragma once
#include <cstdint>

class Game;
class Renderer;

// The darkness of the level, one pixel a tile, lit by shadowcasting from light sources. Not
// built yet: only its minimap colours.
class LightMap {
  public:
    static Game* game;
    static Renderer* renderer;
    static constexpr uint32_t MINIMAP_EMPTY_COL = 0x99FFFFFF;
    static constexpr uint32_t MINIMAP_REVEAL_COL = 0x99AAAAAA;
    static constexpr uint32_t MINIMAP_WALL_COL = 0xDD000000;

    void main() {}
};
