#pragma once
#include "engine/Entity.h"

// A wall torch at a tile that lights its surroundings once live. Not built yet: it only keeps
// its tile.
class Torch : public Entity {
  public:
    Torch(std::shared_ptr<DisplayObject> gfx = nullptr, int x = 0, int y = 0)
        : Entity(std::move(gfx), false, false) {
        mapX = x;
        mapY = y;
    }
};
