/*
 * Converts layout pixels to tile ids in two passes over a private copy, so the source bitmap stays
 * as it was. The first pass reports pits and secrets through the callbacks and reduces them, and
 * gates, to plain wall or empty pixels. The second picks each block tile from the pixel, the one
 * below and, for ledges, the two beside it. ledgeShape() supplies the offset that is added to a
 * ledge's base tile.
 */
#include "level/TileLayerBuilder.h"

#include "engine/MapTileConverter.h"
#include "level/MapBitmap.h"

namespace {
// The order is the index order of the table in ledgeShape(), so the two must change together.
enum Kind { OPEN, LEDGE, WALL };

Kind kindOf(uint32_t c) {
    if (c == MapBitmap::LEDGE || c == MapBitmap::LADDER_LEDGE) return LEDGE;
    if (c == MapBitmap::EMPTY || c == MapBitmap::LADDER || c == MapBitmap::GATE) return OPEN;
    return WALL;
}
} // namespace

int TileLayerBuilder::ledgeShape(uint32_t left, uint32_t right) {
    using M = MapTileConverter;
    static const int shapes[3][3] = {
        // right: open, ledge, wall
        {M::SHAPE_PLAIN, M::SHAPE_END_LEFT, M::SHAPE_START_RIGHT_END},    // left open
        {M::SHAPE_END_RIGHT, M::SHAPE_MIDDLE, M::SHAPE_START_RIGHT},      // left ledge
        {M::SHAPE_START_LEFT_END, M::SHAPE_START_LEFT, M::SHAPE_SINGLE}}; // left wall
    // The left neighbour picks the row and the right one the column: ledge on the left and empty
    // on the right reads shapes[1][0], SHAPE_END_RIGHT.
    return shapes[kindOf(left)][kindOf(right)];
}

TileLayerBuilder::TileGrid TileLayerBuilder::createGrid(int base, int width, int height) {
    return TileGrid(static_cast<size_t>(height),
                    std::vector<MapCell>(static_cast<size_t>(width), MapCell(base)));
}

// Clips cell by cell, so the rectangle may hang over the grid: x = -1 with width 3 fills columns 0
// and 1.
void TileLayerBuilder::fill(int id, int x, int y, int width, int height, TileGrid& grid) {
    for (int r = y; r < y + height; ++r) {
        if (r < 0 || r >= static_cast<int>(grid.size())) continue;
        for (int c = x; c < x + width; ++c)
            if (c >= 0 && c < static_cast<int>(grid[r].size())) grid[r][c] = id;
    }
}

TileLayerBuilder::Layers
TileLayerBuilder::convertMapBitmap(const BitmapData& bitmap,
                                   const std::function<void(int, int)>& onPit,
                                   const std::function<void(int, int)>& onSecret) {
    using M = MapTileConverter;
    const int w = bitmap.width(), h = bitmap.height(), n = w * h;
    // Blocks start as wall, so the top and bottom rows, which neither pass visits, and pixels
    // matching no case below stay wall.
    Layers layers{createGrid(M::EMPTY, w, h), createGrid(M::WALL, w, h),
                  createGrid(M::EMPTY, w, h)};
    std::vector<uint32_t> p(bitmap.data(), bitmap.data() + n);

    // This pass must finish first: the next one looks right and down, and would otherwise meet
    // pit, secret or gate codes not yet replaced.
    for (int i = w; i < n - w; ++i) {
        if (p[i] == MapBitmap::PIT) {
            if (onPit) onPit(i % w, i / w);
            p[i] = MapBitmap::WALL;
        } else if (p[i] == MapBitmap::SECRET) {
            if (onSecret) onSecret(i % w, i / w);
            p[i] = MapBitmap::WALL;
        } else if (p[i] == MapBitmap::GATE) {
            p[i] = MapBitmap::EMPTY;
        }
    }
    for (int i = w; i < n - w; ++i) {
        uint32_t c = p[i], below = p[i + w];
        MapCell& cell = layers.blocks[i / w][i % w];
        // The two ladder-top cases come before the plain ledge and empty ones, which would
        // otherwise take the same pixels and lose the ladder's top.
        if (c == MapBitmap::EMPTY && below == MapBitmap::LADDER_LEDGE)
            cell = M::LADDER_TOP;
        else if (c == MapBitmap::LEDGE && below == MapBitmap::LADDER_LEDGE)
            cell = M::LADDER_TOP_LEDGE + ledgeShape(p[i - 1], p[i + 1]);
        else if (c == MapBitmap::LADDER_LEDGE)
            cell = M::LADDER_LEDGE + ledgeShape(p[i - 1], p[i + 1]);
        else if (c == MapBitmap::LADDER)
            cell = M::LADDER;
        else if (c == MapBitmap::LEDGE)
            cell = M::LEDGE + ledgeShape(p[i - 1], p[i + 1]);
        else if (c == MapBitmap::EMPTY)
            cell = M::EMPTY;
    }
    return layers;
}
