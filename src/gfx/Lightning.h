#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "geom/Pixel.h"
#include "geom/Tile.h"

class Game;
class Graphics;
class Rng;

// Draws one jagged bolt from a start point toward a finish point, walking a grid of 4-pixel
// cells and throwing a fading branch from every cell it reaches; walls and the map's edge stop
// it. The answer, whether it reached the finish, is the callers' hit test. Every strike reuses
// the same scratch, and the neighbour order it shuffles carries over to the next strike.
class Lightning {
  public:
    static Game* game;

    using Map = std::vector<std::vector<int32_t>>;

    static constexpr int SCALE = 4;
    static constexpr double INV_SCALE = 1.0 / SCALE;
    static constexpr double LIGHTNING_TO_MAP_CONVERSION = SCALE * Tile::INV_SCALE;
    // No real bolt comes near these: they only keep a walk or a branch from running for ever.
    static constexpr int WALK_LIMIT = 100000;
    static constexpr int BRANCH_LIMIT = 10000;

    // The neighbour offsets in the order the next strike scores them.
    std::vector<Pixel> pos;
    // Steps a walk may take before it gives up (answering false), and a branch before it stops.
    int walkLimit = WALK_LIMIT;
    int branchLimit = BRANCH_LIMIT;

    Lightning();

    // `map` is the level's property map, [row][column], read only for the wall bit; points are in
    // level pixels. True when the bolt reached the finish cell.
    bool strike(Graphics& gfx, const Map& map, double startX, double startY, double finishX,
                double finishY);
    // The squared distance between a cell and (x, y).
    static int dist(const Pixel& p, int x, int y);
    // Turns a step aside at random: four draws, across first, then along with the new across.
    static void jitter(int& stepX, int& stepY, Rng& random);
    static double pixelOf(double v);
    static int cellOf(double pixel);
    static double centreOf(int cell) { return cell * SCALE + SCALE / 2.0; }
    // Truncated toward zero, so cells -3 to -1 lie in tile 0.
    static int tileOf(int cell) { return static_cast<int>(cell * LIGHTNING_TO_MAP_CONVERSION); }

  private:
    std::array<Pixel, 8> nodes;
    std::array<int, 8> h{};
    int sx = 0, sy = 0, fx = 0, fy = 0, dx = 0, dy = 0, mapX = 0, mapY = 0;
    int best = 0, node = 0;
    const Map* map = nullptr;
    int mapWidth = 0, mapHeight = 0;

    void beginWalk(const Map& target, double startX, double startY, double finishX, double finishY);
    void chooseStep();
    bool outside(int tileX, int tileY) const;
    // Only for a tile inside the map.
    bool wall(int tileX, int tileY) const;
    void lightningBranch(Graphics& gfx, int x, int y, int stepX, int stepY, double decay);
};
