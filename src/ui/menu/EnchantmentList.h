#pragma once
#include <memory>
#include <vector>

#include "ui/menu/MenuList.h"

class Item;

// The lines of one weapon's or armour's enchantments, behind the "enchantments" option: a
// revealed curse or a blessing first, then each enchantment with its level. Rebuilt for the
// item the cursor comes to.
class EnchantmentList : public MenuList {
  public:
    explicit EnchantmentList(std::vector<std::shared_ptr<MenuOption>> options = {})
        : MenuList(std::move(options)) {}

    // The options leading here turn active exactly when the item has something to list;
    // without anything the old lines stay, out of reach.
    void update(const Item& item);
};
