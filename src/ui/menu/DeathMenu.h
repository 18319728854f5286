#pragma once
#include <memory>

#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"

// The menu shown in place of the game menu once the rogue has died, on the menu widget. Not
// built yet: its tree; the trunk is empty until then.
class DeathMenu : public Menu {
  public:
    std::shared_ptr<MenuList> trunk = std::make_shared<MenuList>();
    DeathMenu(double width, double height) : Menu(width, height) { setTrunk(trunk); }
};
