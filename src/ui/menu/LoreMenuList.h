#pragma once
#include <vector>

// The lore pages: which races, weapons and armour have been unlocked. Not built yet: only the
// unlocked flags.
class LoreMenuList {
  public:
    std::vector<bool> races;
    std::vector<bool> weapons;
    std::vector<bool> armour;
};
