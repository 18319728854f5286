/*
 * Tests whether a cell lies directly beside one of a room's doors, and sorts room lists by a given
 * comparison.
 */
#include "level/Room.h"

#include <algorithm>

bool Room::touchesDoors(const Pixel& p) const {
    // Diagonals do not count: a door at (4, 5) touches (5, 5) but not (5, 6).
    for (const Pixel& d : doors) {
        if (d.y == p.y && (d.x == p.x - 1 || d.x == p.x + 1)) return true;
        if (d.x == p.x && (d.y == p.y - 1 || d.y == p.y + 1)) return true;
    }
    return false;
}

void Room::sort(std::vector<std::shared_ptr<Room>>& rooms,
                int (*compare)(const Room&, const Room&)) {
    std::stable_sort(rooms.begin(), rooms.end(),
                     [compare](const std::shared_ptr<Room>& a, const std::shared_ptr<Room>& b) {
                         return compare(*a, *b) < 0;
                     });
}
