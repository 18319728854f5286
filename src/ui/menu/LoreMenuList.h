#pragma once
#include <vector>

#include "ui/menu/MenuList.h"

// The lore list of the game menu: which races, weapons and armour have been unlocked. Not
// built yet: its pages and entries; the list is empty and only the unlocked flags are kept.
class LoreMenuList : public MenuList {
  public:
    std::vector<bool> races;
    std::vector<bool> weapons;
    std::vector<bool> armour;
};
