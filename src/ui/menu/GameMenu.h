#pragma once
#include <memory>
#include <string>

#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/LoreMenuList.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/QuestMenuList.h"

// The in-game command menu (320 x 205) on the menu widget. Not built yet: its command tree
// (actions, inventory, lore, options) and its hooks; it holds the options the root reads,
// the key rebinding lists and the reset.
class GameMenu : public Menu {
  public:
    std::shared_ptr<MenuList> trunk;
    std::shared_ptr<MenuInputList> seedInputList;
    std::shared_ptr<MenuOption> debugOption;
    std::shared_ptr<MenuOption> saveSettingsOption;
    std::shared_ptr<MenuOption> summonOption;
    // Switched by the rogue as she can act; null until the command tree holds them.
    std::shared_ptr<MenuOption> actionsOption;
    std::shared_ptr<MenuOption> inventoryOption;
    std::shared_ptr<MenuOption> missileOption;
    std::shared_ptr<MenuOption> jumpOption;
    std::shared_ptr<MenuOption> minionMissileOption;
    std::shared_ptr<MenuOption> minionJumpOption;
    std::shared_ptr<InventoryMenuList> inventoryList = std::make_shared<InventoryMenuList>();
    std::shared_ptr<LoreMenuList> loreList = std::make_shared<LoreMenuList>();
    std::shared_ptr<QuestMenuList> questsList = std::make_shared<QuestMenuList>();
    // Shared with the title menu; null until the command tree holds them.
    std::shared_ptr<MenuOption> soundOption;
    std::shared_ptr<MenuOption> fullScreenOption;
    std::shared_ptr<MenuOption> rngSeedOption;
    std::shared_ptr<MenuOption> resetOption;
    std::shared_ptr<MenuOption> creditsOption;
    std::shared_ptr<MenuOption> onOffOption;
    std::shared_ptr<MenuOption> copySeedOption;
    std::shared_ptr<MenuOption> brandleOption;
    std::shared_ptr<MenuOption> orvinOption;
    std::shared_ptr<MenuOption> vessamineOption;
    std::shared_ptr<MenuList> sureList;
    std::shared_ptr<MenuList> selectMusicList;
    // The document a credits entry opens.
    std::string url;

    GameMenu(double width, double height);

    // Once: the debug option appended to the trunks of the game, death and consumed menus.
    void addDebugOption();
    // A new or reset game: clears the run's menus, then resets the root.
    void reset(bool hard = false, bool newGame = true);
};
