#pragma once
#include <memory>
#include <vector>

#include "engine/Entity.h"
#include "runtime/Amf3Value.h"

class Item;

// A chest standing on the floor of its tile, holding items until the rogue opens it; an
// opened chest holds nothing and is scenery. Stored between visits as its record. Not built
// yet: opening, twinkles and mimics (the mimic roll is declared and does nothing so far).
class Chest : public Entity {
  public:
    static constexpr int NONE = 0;
    static constexpr int WAITING = 1;
    static constexpr int TRANSFORM = 2;
    static constexpr double MIMIC_RATE = 1.0 / 5;

    std::vector<std::shared_ptr<Item>> contents;
    bool opened = false;
    int mimicState = NONE;

    // Bodyless, for the tile manager's tests.
    Chest(std::shared_ptr<DisplayObject> gfx, std::vector<std::shared_ptr<Item>> items,
          bool opened = false)
        : Entity(std::move(gfx), false, false), contents(std::move(items)), opened(opened) {}
    // Standing at pixel (x, y), the middle of its tile's bottom edge; opened holds nothing.
    Chest(std::shared_ptr<DisplayObject> gfx, double x, double y,
          std::vector<std::shared_ptr<Item>> items, bool opened);

    // The mimic roll of the main and the pocket dungeon. Not built yet: every chest stays a
    // chest until mimics arrive.
    void mimicInit(int mapType, int mapLevel);
    // The chest record with each content's record in order; none for an opened chest.
    Amf3Value toXML() const;
};
