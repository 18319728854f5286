#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/menu/MenuList.h"
#include "ui/menu/ToggleMenuOption.h"

class Item;
class MenuOption;

// The inventory branch of the game menu: the four category lists, the action lists whose
// shared options the game menu sets for the selected item, and the enchant lists. Not built
// yet: filing items into entries and stacks, removing, sorting and the stored record; the
// carried items are only kept.
class InventoryMenuList : public MenuList {
  public:
    static constexpr int EQUIP = 0;
    static constexpr int UNEQUIP = 1;
    static constexpr int SELECTION_STEP = 3;
    static constexpr int ENCHANT_SELECTION_STEP = 4;

    bool autoSort = true;
    std::vector<std::shared_ptr<Item>> items;

    std::shared_ptr<MenuList> weaponsList, armourList, runesList, heartsList;
    std::shared_ptr<MenuOption> weaponsOption, armourOption, runesOption, heartsOption,
        autoSortOption;
    std::shared_ptr<MenuList> weaponActionList, armourActionList, runeActionList, heartActionList;
    std::shared_ptr<ToggleMenuOption> equipMainOption, equipThrowOption, equipMinionMainOption,
        equipMinionThrowOption, equipOption, equipMinionOption;
    std::shared_ptr<MenuOption> dropOption, enchantmentsOption, enchantOption, eatOption,
        throwRuneOption, feedMinionOption;
    std::shared_ptr<MenuList> enchantmentList, enchantableList, enchantableWeaponsList,
        enchantableArmourList;
    std::shared_ptr<MenuOption> enchantableWeaponsOption, enchantableArmourOption;

    InventoryMenuList();

    // Keeps a picked-up item; visited marks an item handed back after a throw. Not built yet:
    // the menu entries and stacks.
    void addItem(const std::shared_ptr<Item>& item, bool visited = false);
    // Takes the item out and returns it, or null when it is not carried. Not built yet:
    // taking one from a stack.
    std::shared_ptr<Item> removeItem(const std::shared_ptr<Item>& item);
    // A carried item of that id and type, or null.
    std::shared_ptr<Item> getItem(int name, int type) const;
    // Whether an option is one of the six equip toggles.
    bool isEquipToggle(const MenuOption* option) const;
    // The carried items by category for the epitaph of a dead run.
    std::string getEpitaph() const;

  private:
    void buildCategories();
    void buildActionLists();
    void buildEnchantLists();
};
