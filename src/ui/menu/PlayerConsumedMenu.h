#pragma once
#include <memory>

#include "ui/menu/Menu.h"

class MenuList;
class MenuOption;

// The menu shown in place of the game menu once the demon has consumed the rogue's soul: the
// only way on is to reset all saved data.
class PlayerConsumedMenu : public Menu {
  public:
    std::shared_ptr<MenuList> trunk;
    std::shared_ptr<MenuOption> resetOption;

    PlayerConsumedMenu(double width, double height);

    void executeSelection() override;
    void changeSelection() override;
};
