#pragma once
#include <memory>

#include "ui/menu/GameMenu.h"
#include "ui/menu/Menu.h"

// The title screen's menu (320 x 240); shares options with the game menu. Not built yet: only
// its continue option.
class TitleMenu : public Menu {
  public:
    GameMenu::Option continueOption{"continue game", false};
    std::shared_ptr<GameMenu> gameMenu;
    explicit TitleMenu(std::shared_ptr<GameMenu> gameMenu)
        : Menu(320, 240), gameMenu(std::move(gameMenu)) {}
};
