#pragma once
// Small hand-drawn layouts: '#' rock, '.' open, 'H' ladder, '-' ledge, 'T' ladder ledge,
// 'P' pit, 'S' secret wall, 'G' reserved cell.
#include <string>
#include <vector>

#include "geom/Tile.h"
#include "level/MapBitmap.h"

inline uint32_t codeOf(char c) {
    switch (c) {
    case '#':
        return MapBitmap::WALL;
    case '.':
        return MapBitmap::EMPTY;
    case 'H':
        return MapBitmap::LADDER;
    case '-':
        return MapBitmap::LEDGE;
    case 'T':
        return MapBitmap::LADDER_LEDGE;
    case 'P':
        return MapBitmap::PIT;
    case 'S':
        return MapBitmap::SECRET;
    case 'G':
        return MapBitmap::GATE;
    default:
        return 0;
    }
}

inline char charOf(uint32_t c) {
    for (char ch : std::string("#.H-TPSG"))
        if (codeOf(ch) == c) return ch;
    return '?';
}

inline BitmapData fromRows(const std::vector<std::string>& rows) {
    BitmapData b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), true,
                 MapBitmap::WALL);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.setPixel32(static_cast<int>(x), static_cast<int>(y), codeOf(rows[y][x]));
    return b;
}

inline std::vector<std::string> toRows(const BitmapData& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string r;
        for (int x = 0; x < b.width(); ++x)
            r += charOf(b.getPixel32(x, y));
        rows.push_back(r);
    }
    return rows;
}

// A layout object holding the drawing, as a dungeon level of the given number; building
// it as the overworld first makes no draw.
inline MapBitmap fixtureLayout(const std::vector<std::string>& rows, Rng& random, int level = 2,
                               MapBitmap::Counters counters = {}) {
    MapBitmap m(MapBitmap::OVERWORLD, MapBitmap::AREA, MapBitmap::DUNGEONS, random,
                std::move(counters));
    m.bitmapData = fromRows(rows);
    m.level = level;
    m.type = MapBitmap::MAIN_DUNGEON;
    m.size = 1;
    m.horizPace = 3;
    m.vertPace = 2;
    m.adjustedMapRect = Rectangle(0, 0, m.width() * Tile::SCALE, m.height() * Tile::SCALE);
    return m;
}
