#pragma once
#include <memory>
#include <vector>

#include "engine/Entity.h"

class Item;

// A chest holding items; an opened chest holds none. Not built yet: only its contents.
class Chest : public Entity {
  public:
    std::vector<std::shared_ptr<Item>> contents;
    bool opened = false;
    Chest(std::shared_ptr<DisplayObject> gfx, std::vector<std::shared_ptr<Item>> items,
          bool opened = false)
        : Entity(std::move(gfx), false, false), contents(std::move(items)), opened(opened) {}
};
