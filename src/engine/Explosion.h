#pragma once
#include <vector>

#include "engine/Entity.h"

// An explosion spreading tile by tile. Not built yet: only the level's grid.
class Explosion : public Entity {
  public:
    // The explosions' grid of the level, [row][column].
    static std::vector<std::vector<int>> map;
    static void initMap(int width, int height);

    Explosion() : Entity(nullptr, false, false) {}
};
