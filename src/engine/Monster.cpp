#include "engine/Monster.h"

Monster::Monster(std::shared_ptr<DisplayObject> gfx, int name, int level,
                 std::vector<std::shared_ptr<Item>> items, int rank) {
    this->gfx = std::move(gfx);
    this->name = name;
    this->level = level;
    this->rank = rank;
    type = MONSTER;
    free = true;
    loot = std::move(items);
}
