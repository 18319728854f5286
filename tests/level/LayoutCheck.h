#pragma once
// Checks of a finished layout written apart from the generator: the codes it may hold,
// its outer ring, and a walk-and-climb search over its standable and climbable cells.
#include <string>
#include <vector>

#include "level/MapBitmap.h"

namespace layoutcheck {

inline bool known(uint32_t c) {
    return c == MapBitmap::WALL || c == MapBitmap::EMPTY || c == MapBitmap::LADDER ||
           c == MapBitmap::LEDGE || c == MapBitmap::LADDER_LEDGE || c == MapBitmap::PIT ||
           c == MapBitmap::SECRET;
}

// An empty string when all is well, else what is wrong.
inline std::string codesAndRing(const BitmapData& b) {
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            uint32_t c = b.getPixel32(x, y);
            if (!known(c)) return "unknown code at " + std::to_string(x) + "," + std::to_string(y);
            bool ring = x == 0 || y == 0 || x == b.width() - 1 || y == b.height() - 1;
            if (ring && c != MapBitmap::WALL)
                return "open ring cell at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

// A secret wall is a door one can break, so it counts as an open cell here; a pit trap is
// a floor until it opens.
inline bool solid(uint32_t c) {
    return c == MapBitmap::WALL || c == MapBitmap::PIT;
}
inline bool holds(uint32_t below) {
    return solid(below) || below == MapBitmap::SECRET || below == MapBitmap::LEDGE ||
           below == MapBitmap::LADDER_LEDGE;
}
inline bool climbable(uint32_t c) {
    return c == MapBitmap::LADDER || c == MapBitmap::LADDER_LEDGE;
}

// Every cell one can stand or climb in must be reachable from every other, moving only
// by walking sideways between such cells and climbing along ladders (up from a ladder's
// top onto the cell above it, too). Falling is not a move. Returns the number of such
// cells not reached from the first one.
inline int unreachable(const BitmapData& b, int* total = nullptr) {
    const int w = b.width(), h = b.height();
    std::vector<char> inSet(static_cast<size_t>(w) * h, 0), seen(inSet.size(), 0);
    auto at = [&](int x, int y) { return b.getPixel32(x, y); };
    int count = 0, first = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = at(x, y);
            bool stand = !solid(c) && holds(at(x, y + 1)) && y + 1 < h;
            if (stand || climbable(c)) {
                inSet[y * w + x] = stand ? 1 : 2;
                ++count;
                if (first < 0) first = y * w + x;
            }
        }
    }
    if (total) *total = count;
    if (first < 0) return 0;
    std::vector<int> todo{first};
    seen[first] = 1;
    int reached = 1;
    auto visit = [&](int i) {
        if (!seen[i]) {
            seen[i] = 1;
            ++reached;
            todo.push_back(i);
        }
    };
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        int x = i % w, y = i / w;
        for (int dx : {-1, 1}) {
            int nx = x + dx;
            if (nx >= 0 && nx < w && inSet[y * w + nx]) visit(y * w + nx);
        }
        bool climb = climbable(at(x, y));
        // Up: along a ladder, or off its top onto the cell above.
        if (y > 0 && climb && inSet[(y - 1) * w + x] &&
            (climbable(at(x, y - 1)) || inSet[(y - 1) * w + x] == 1))
            visit((y - 1) * w + x);
        // Down: along a ladder, or from the cell above a ladder onto it.
        if (y + 1 < h && climbable(at(x, y + 1)) && inSet[(y + 1) * w + x]) visit((y + 1) * w + x);
    }
    return count - reached;
}

} // namespace layoutcheck
