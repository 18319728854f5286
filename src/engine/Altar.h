#pragma once
#include "engine/Entity.h"

// An altar at a tile: a prayer at it may be answered.
class Altar : public Entity {
  public:
    Altar(std::shared_ptr<DisplayObject> gfx, int x, int y) : Entity(std::move(gfx), false, false) {
        mapX = x;
        mapY = y;
    }
};
