#pragma once
#include <memory>
#include <string>

#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/LoreMenuList.h"
#include "ui/menu/Menu.h"

// The in-game command menu (320 x 205): actions, inventory, lore, options. Not built yet:
// only the options the root reads and the reset.
class GameMenu : public Menu {
  public:
    // A switchable option as the root reads it.
    struct Option {
        std::string name;
        bool active = false;
    };
    struct SeedInputList {
        Option option;
    };
    SeedInputList seedInputList;
    Option debugOption{"debug", false};
    Option saveSettingsOption{"save settings", false};
    Option summonOption{"summon", false};
    std::shared_ptr<InventoryMenuList> inventoryList = std::make_shared<InventoryMenuList>();
    std::shared_ptr<LoreMenuList> loreList = std::make_shared<LoreMenuList>();

    GameMenu(double width, double height);

    // Once: the debug option in the game, death and consumed menus.
    void addDebugOption();
    // A new or reset game: clears the run's menus, then resets the root.
    void reset(bool hard = false, bool newGame = true);
};
