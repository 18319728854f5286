#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/menu/EnchantmentList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOptionStack.h"
#include "ui/menu/ToggleMenuOption.h"

class Amf3Value;
class Item;
class Menu;
class MenuOption;

// The inventory the rogue and her minion share: a branch of the game menu whose category
// lists hold one entry per carried weapon or armour and one per stack of like runes or
// hearts, each entry's userData the item itself. Beside them stand the action lists whose
// shared options the game menu sets for the selected item, the enchantment lines, the two
// lists of items a rune may enchant, and the auto-sort switch. It writes and reads its part
// of the stored run and gives the epitaph its share.
class InventoryMenuList : public MenuList {
  public:
    static constexpr int EQUIP = 0;
    static constexpr int UNEQUIP = 1;
    static constexpr int SELECTION_STEP = 3;
    static constexpr int ENCHANT_SELECTION_STEP = 4;
    static inline const std::string PRESS_RIGHT_HELP = "\npress right to enchant this item";
    static inline const std::string STEP_RIGHT_HELP = "\nstep right to enchant this item";

    // The game menu this branch hangs in; it owns the list and outlives it in play.
    Menu* menu = nullptr;
    bool autoSort = true;

    std::shared_ptr<MenuList> weaponsList, armourList, runesList, heartsList;
    std::shared_ptr<MenuOption> weaponsOption, armourOption, runesOption, heartsOption,
        autoSortOption;
    std::shared_ptr<MenuList> weaponActionList, armourActionList, runeActionList, heartActionList;
    std::shared_ptr<ToggleMenuOption> equipMainOption, equipThrowOption, equipMinionMainOption,
        equipMinionThrowOption, equipOption, equipMinionOption;
    std::shared_ptr<MenuOption> dropOption, enchantmentsOption, enchantOption, eatOption,
        throwRuneOption, feedMinionOption;
    std::shared_ptr<EnchantmentList> enchantmentList;
    std::shared_ptr<MenuList> enchantableList, enchantableWeaponsList, enchantableArmourList;
    std::shared_ptr<MenuOption> enchantableWeaponsOption, enchantableArmourOption;

    // Item to its entry; the entries own their items, these only look them up.
    std::unordered_map<const Item*, std::shared_ptr<MenuOptionStack>> itemToOption,
        enchantableToOption;

    // autoSort comes from the stored profile.
    explicit InventoryMenuList(Menu* menu = nullptr);

    // Files an item (a weapon, armour, rune or heart); returns the item kept, which is the
    // stack's own item when it joined a stack. visited: the category does not show as new.
    std::shared_ptr<Item> addItem(const std::shared_ptr<Item>& item, bool visited = false);
    // An item made from its stored element and collected for the rogue; null when the
    // element builds nothing.
    std::shared_ptr<Item> addItemFromXML(const Amf3Value& itemXML, bool print = false);
    // Takes one item out: a fresh copy when it comes from a stack of more than one, else the
    // item itself; null when it is not carried.
    std::shared_ptr<Item> removeItem(const std::shared_ptr<Item>& item);
    // Renews the labels and help of a carried item's entries; nothing for others.
    void updateItem(const Item& item);
    // The first carried item of that type and id, or null.
    std::shared_ptr<Item> getItem(int name, int type) const;
    void identifyRunes();
    void revealCurses();
    // The weapon lists and the armour lists ordered by combat value, highest first.
    void sortEquipment();
    // Empties every list; autoSort stays.
    void reset();
    // Whether an option is one of the six equip toggles.
    bool isEquipToggle(const MenuOption* option) const;
    // The inventory's share of the epitaph.
    std::string getEpitaph() const;
    // Every carried item, a stack once, weapons first, then armour, runes and hearts.
    std::vector<std::shared_ptr<Item>> carriedItems() const;
    // How many items an entry counts (0 for an item not carried).
    int countOf(const Item& item) const;

    // The stored record: four arrays of item elements, a stack repeated by its count.
    Amf3Value saveToObject() const;
    // The name the run's save calls it by.
    Amf3Value toXML() const;
    // Refills from a stored record and re-equips the items stored as worn.
    void loadFromObject(const Amf3Value& obj);

    // The rune effects' reach into the game's inventory: pick-ups, items leaving it, the
    // identify rune's reveals. Resolved at each call, so a later game menu is found.
    static void reachFromEffects();

    // Combat values the auto-sort orders by.
    static double getWeaponValue(const Item& item);
    static double getArmourValue(const Item& item);

  private:
    void buildCategories();
    void buildActionLists();
    void buildEnchantLists();

    // The parts of one category.
    struct Category {
        std::shared_ptr<MenuList> list;
        std::shared_ptr<MenuOption> option;
        std::shared_ptr<MenuList> actions;
    };
    Category categoryOf(int type) const;
    std::shared_ptr<MenuList> enchantTargetsOf(int type) const;
    std::shared_ptr<MenuOption> enchantTargetOptionOf(int type) const;
    static bool equipment(int type);

    // The steps of addItem.
    std::shared_ptr<Item> joinStack(const Category& category, const std::shared_ptr<Item>& item);
    void fileEntry(const Category& category, const std::shared_ptr<Item>& item);
    void fileEnchantTarget(const std::shared_ptr<Item>& item);
    // The steps of removeItem.
    std::shared_ptr<Item> takeFromStack(MenuOptionStack& entry, Item& item);
    void dropEnchantTarget(const Item& item);
    void dropEntry(const Category& category, const Item& item);
    void leaveEmptiedList();
    void refreshMenu();

    static bool weaponSortCallback(const std::shared_ptr<MenuOption>& a,
                                   const std::shared_ptr<MenuOption>& b);
    static bool armourSortCallback(const std::shared_ptr<MenuOption>& a,
                                   const std::shared_ptr<MenuOption>& b);

    // The steps of loadFromObject.
    void loadArray(const Amf3Value& list);
    static void reEquip(const std::shared_ptr<Item>& item, const std::string& user, bool throwable);
};
