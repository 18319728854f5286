#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/BitmapData.h"

// Turns a layout bitmap into the starting tile layers: walls, open floor, ladders and
// ledges whose pictures join up with their neighbours. Pits and secret walls are handed
// to the caller, which makes the objects that stand on those cells.
class TileLayerBuilder {
  public:
    using TileGrid = std::vector<std::vector<int>>;

    struct Layers {
        TileGrid background;
        TileGrid blocks;
        TileGrid entities;
    };

    // Runs both passes over the rows between the top and bottom rows. `onPit` and
    // `onSecret` are called in row order for every pit and secret pixel.
    static Layers convertMapBitmap(const BitmapData& bitmap,
                                   const std::function<void(int x, int y)>& onPit = {},
                                   const std::function<void(int x, int y)>& onSecret = {});

    static TileGrid createGrid(int base, int width, int height);
    // Sets the cells of columns x to x + width - 1, rows y to y + height - 1, to the id;
    // for any grid of rows of cells that take an id.
    template <class Grid>
    static void fill(int id, int x, int y, int width, int height, Grid& grid) {
        for (int r = std::max(y, 0); r < y + height && r < static_cast<int>(grid.size()); ++r)
            for (int c = std::max(x, 0); c < x + width && c < static_cast<int>(grid[r].size()); ++c)
                grid[r][c] = id;
    }

    // The shape offset of a ledge cell from the codes of its left and right neighbours.
    static int ledgeShape(uint32_t left, uint32_t right);
};
