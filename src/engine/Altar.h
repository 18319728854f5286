#pragma once
#include "engine/Entity.h"

// An altar at a tile where a prayer may be answered. Not built yet: it only keeps its tile.
class Altar : public Entity {
  public:
    Altar(std::shared_ptr<DisplayObject> gfx, int x, int y) : Entity(std::move(gfx), false, false) {
        mapX = x;
        mapY = y;
    }
};
