#pragma once
#include <memory>
#include <string>
#include <vector>

class Item;
class MenuOption;

// The inventory branch of the game menu: the stacks of weapons, armour, runes and hearts. Not
// built yet: only the carried items and the search among them.
class InventoryMenuList {
  public:
    bool autoSort = true;
    std::vector<std::shared_ptr<Item>> items;
    // The rune "throw" command; null until the inventory branch holds it.
    std::shared_ptr<MenuOption> throwRuneOption;

    // Keeps a picked-up item; visited marks an item handed back after a throw. Not built yet:
    // the menu entries and stacks.
    void addItem(const std::shared_ptr<Item>& item, bool visited = false);
    // A carried item of that id and type, or null.
    std::shared_ptr<Item> getItem(int name, int type) const;
    // The carried items by category for the epitaph of a dead run.
    std::string getEpitaph() const;
};
