#pragma once
#include "engine/Item.h"

// Armour made from a severed head; its level is the race it shows. Not built yet: only its
// race.
class Face : public Item {
  public:
    int previousName = -1;
    bool theBalrog = false;
    explicit Face(int race) : Item(FACE, ARMOUR, race) {}
};
