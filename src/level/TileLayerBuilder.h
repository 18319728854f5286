#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "level/MapCell.h"
#include "runtime/BitmapData.h"

// Turns a layout bitmap into the starting tile layers: walls, open floor, ladders and
// ledges whose pictures join up with their neighbours. Pits and secret walls are handed
// to the caller, which makes the objects that stand on those cells.
class TileLayerBuilder {
  public:
    // Indexed [row][column].
    using TileGrid = std::vector<std::vector<MapCell>>;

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
    static void fill(int id, int x, int y, int width, int height, TileGrid& grid);

    // The shape offset of a ledge cell from the codes of its left and right neighbours.
    static int ledgeShape(uint32_t left, uint32_t right);
};
