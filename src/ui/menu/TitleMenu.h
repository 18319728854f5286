#pragma once
#include <memory>

#include "ui/menu/GameMenu.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

// The title screen's menu (320 x 240) on the menu widget; shares options with the game menu.
// Not built yet: its tree beyond the continue option.
class TitleMenu : public Menu {
  public:
    std::shared_ptr<MenuOption> continueOption =
        std::make_shared<MenuOption>("continue game", nullptr, false);
    std::shared_ptr<MenuList> trunk = std::make_shared<MenuList>();
    std::shared_ptr<GameMenu> gameMenu;
    explicit TitleMenu(std::shared_ptr<GameMenu> gameMenu)
        : Menu(320, 240), gameMenu(std::move(gameMenu)) {
        trunk->options.push_back(continueOption);
        setTrunk(trunk);
    }
};
