#pragma once
#include <memory>
#include <vector>

#include "geom/Pixel.h"

class Surface;

// A rectangle of tiles dug by the layout generator, with its tunnels' ends and the
// standable cells that belong to it.
class Room {
  public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int gridNum = 0;
    // Rooms of the same layout a tunnel is dug to; the layout owns them.
    std::vector<std::weak_ptr<Room>> siblings;
    std::vector<Pixel> doors;
    std::vector<std::shared_ptr<Surface>> surfaces;
    bool start = false;

    Room(int x = 0, int y = 0, int width = 0, int height = 0)
        : x(x), y(y), width(width), height(height) {}

    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    // Next to a door on its row or column; standing on a door does not count.
    bool touchesDoors(const Pixel& p) const;

    // Comparisons by top row: -1, 0 or 1, topmost first or bottommost first.
    static int topWards(const Room& a, const Room& b) { return a.y < b.y ? -1 : a.y > b.y ? 1 : 0; }
    static int bottomWards(const Room& a, const Room& b) { return -topWards(a, b); }
    // Sorts in place; rooms that compare equal keep their order, so a seed gives one
    // order on every build.
    static void sort(std::vector<std::shared_ptr<Room>>& rooms,
                     int (*compare)(const Room&, const Room&));
};
