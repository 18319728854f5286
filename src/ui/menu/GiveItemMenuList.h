#pragma once
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/Amf3Value.h"
#include "ui/menu/MenuList.h"

class Game;
class Menu;

// The debug branch's item builder: a chain of lists choosing an item's type, kind, level,
// enchantments and holy state, assembling its item element on the way; "create" makes the
// item and gives it to the rogue. The list itself is the chain's top list (one entry a type).
class GiveItemMenuList : public MenuList {
  public:
    static constexpr int TYPE_TOTAL = 4;

    // One name list per item type, in type order.
    std::array<std::shared_ptr<MenuList>, TYPE_TOTAL> nameLists;
    std::shared_ptr<MenuList> itemLevelList, finaliseItemList, createList, holyStateList;
    // "create" of the finishing list and of the create list: one object.
    std::shared_ptr<MenuOption> createOption;
    std::shared_ptr<MenuOption> enchantOption, holyStateOption;

    // Whether update follows the menu's cursor.
    bool active = false;
    // The item being built; null when there is none.
    Amf3Value itemXML;

    GiveItemMenuList(Menu* menu, Game* game);
    ~GiveItemMenuList() override;
    GiveItemMenuList(const GiveItemMenuList&) = delete;
    GiveItemMenuList& operator=(const GiveItemMenuList&) = delete;

    // An item element with its enchantments as (rune, level) pairs.
    static Amf3Value itemElement(int type, int name, int level,
                                 const std::vector<std::pair<int, int>>& effects = {});

    // On every cursor move while active.
    void update();
    // The built item into the inventory with its console line; the builder goes inactive.
    void createItem();
    // A fresh item element from the cursors of the type, name and level lists.
    Amf3Value createItemXML() const;
    // An enchantment from the rune names' and the level list's cursors.
    void enchantItemXML(Amf3Value& xml) const;

  private:
    Menu* menu;
    Game* game;
    bool enchanting = false;

    void buildNameLists();
    void buildFinishingLists();
    // The entry under the cursor of the list before the menu's current one.
    std::shared_ptr<MenuOption> previousEntry() const;
    bool currentIs(const MenuList* list) const;
    void followEnchanting();
    void retarget();
    void buildXML();
};
