#include "level/Surface.h"

#include <algorithm>

#include "level/Room.h"
#include "runtime/BitmapData.h"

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
