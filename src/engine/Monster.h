#pragma once
#include <memory>
#include <vector>

#include "engine/Character.h"

// A monster of one of the monster races. Not built yet: only its race, level, rank and loot.
class Monster : public Character {
  public:
    bool mapInitialised = false;

    Monster(std::shared_ptr<DisplayObject> gfx, int name, int level,
            std::vector<std::shared_ptr<Item>> items = {}, int rank = NORMAL);
};
