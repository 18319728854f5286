#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "geom/Tile.h"
#include "level/Map.h"
#include "phys/Collider.h"

class BitmapData;

// A crawler over the chaos zone's backdrop: it walks the shared copy of the backdrop's pixels,
// brightening or darkening what it steps on, so the wall behind the level seems alive.
class ChaosAutomata {
  public:
    static constexpr int WIDTH = Tile::SCALE * Map::BACKGROUND_WIDTH;
    static constexpr int HEIGHT = Tile::SCALE * Map::BACKGROUND_HEIGHT;
    static constexpr uint32_t DARKEST = 0xFF9B9B9B;
    static constexpr uint32_t LIGHTEST = 0xFFC2C2C2;
    static constexpr uint32_t STEP = 0x0F0F0F;
    static constexpr int UP = Collider::UP, RIGHT = Collider::RIGHT, DOWN = Collider::DOWN,
                         LEFT = Collider::LEFT;
    static constexpr int TURNS_BEFORE_JUMP = 7;

    // The backdrop's pixels, row by row, and the size they were read at: WIDTH x HEIGHT unless
    // the backdrop was of another size, so crawlers always stay inside what they read.
    static std::vector<uint32_t> pixels;
    static int pixelsWidth;
    static int pixelsHeight;
    // Uniform in [0, 1): the crawlers' own numbers, never the seeded generators (nothing of
    // this is replayed). Tests put a seeded source here.
    static std::function<double()> uniform;

    int x = 0;
    int y = 0;
    int dir = UP;
    int turns = 0;
    bool light = false;

    explicit ChaosAutomata(bool light);

    // Copies the backdrop into `pixels` (the buffer is reused once it has the size); another
    // size than WIDTH x HEIGHT is kept, with a trace line.
    static void readPixels(const BitmapData& backdrop);
    // `pixels` back into the backdrop in one copy.
    static void writePixels(BitmapData& backdrop);

    // One move.
    void main();

  private:
    void jump();
    void step(int direction);
    static int opposite(int direction);
};
