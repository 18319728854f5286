/*
 * Keeps the level's standable cells in two shared forms, a grid for lookup by position and a flat
 * list for walking and random draws. initMap must size the grid before cells are looked up in it.
 * Removal takes a cell out of the grid, the list and its room together, so later placement cannot
 * draw it again from any of them.
 */
#include "level/Surface.h"

#include <algorithm>

#include "level/Room.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Graphics.h"

std::vector<std::vector<std::shared_ptr<Surface>>> Surface::map;
std::vector<std::shared_ptr<Surface>> Surface::surfaces;
std::shared_ptr<BitmapData> Surface::fragmentationMap;
uint32_t Surface::entranceCol = 0;

void Surface::initMap(int width, int height) {
    map.assign(std::max(height, 0), std::vector<std::shared_ptr<Surface>>(std::max(width, 0)));
    surfaces.clear();
    fragmentationMap.reset();
    entranceCol = 0;
}

void Surface::removeSurface(int x, int y) {
    if (y < 0 || y >= int(map.size()) || x < 0 || x >= int(map[y].size())) return;
    // This copy keeps the surface alive after the grid lets go of it, as the searches below still
    // need it. An empty cell ends the call, so removing twice is harmless.
    std::shared_ptr<Surface> s = map[y][x];
    if (!s) return;
    map[y][x].reset();
    auto it = std::find(surfaces.begin(), surfaces.end(), s);
    if (it != surfaces.end()) surfaces.erase(it);
    if (auto r = s->room.lock()) {
        auto jt = std::find(r->surfaces.begin(), r->surfaces.end(), s);
        if (jt != r->surfaces.end()) r->surfaces.erase(jt);
    }
}

// Both corners are inclusive and clamped to the grid. Cell (2, 3) at scale 10 gets a line from
// (20, 40) to (30, 40), its bottom edge.
void Surface::draw(Graphics& graphics, double scale, const Pixel& topLeft,
                   const Pixel& bottomRight) {
    const int rows = static_cast<int>(map.size());
    for (int y = std::max(topLeft.y, 0); y <= std::min(bottomRight.y, rows - 1); ++y) {
        const int cols = static_cast<int>(map[y].size());
        for (int x = std::max(topLeft.x, 0); x <= std::min(bottomRight.x, cols - 1); ++x) {
            const Surface* s = map[y][x].get();
            if (!s) continue;
            const double left = x * scale, right = (x + 1) * scale, bottom = (y + 1) * scale;
            graphics.moveTo(left, bottom);
            graphics.lineTo(right, bottom);
            if (s->properties == (Collider::SOLID | Collider::WALL)) {
                graphics.moveTo(left, bottom + 2);
                graphics.lineTo(right, bottom + 2);
            }
            if (const auto room = s->room.lock()) {
                graphics.moveTo(left, bottom + 2);
                graphics.lineTo(room->x * scale, room->y * scale);
            }
        }
    }
}
