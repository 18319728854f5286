#pragma once
#include <memory>
#include <vector>

#include "engine/ColliderEntity.h"

// A hidden, hovering block of the chaos zone. Not built yet: only its tile and the level grid.
class ChaosWall : public ColliderEntity {
  public:
    // The grid of non-invading chaos walls by tile, [row][column].
    static std::vector<std::vector<std::weak_ptr<ChaosWall>>> chaosWalls;
    static void init(int width, int height);

    bool invading = false;
    ChaosWall(int mapX, int mapY, bool invading = false);
};
