#include "engine/Explosion.h"

#include <algorithm>

std::vector<std::vector<int>> Explosion::map;

void Explosion::initMap(int width, int height) {
    map.assign(static_cast<size_t>(std::max(0, height)),
               std::vector<int>(static_cast<size_t>(std::max(0, width)), 0));
}
