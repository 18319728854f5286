#pragma once
#include "ui/menu/Menu.h"

// The menu shown in place of the game menu once the rogue has died. Not built yet.
class DeathMenu : public Menu {
  public:
    DeathMenu(double width, double height) : Menu(width, height) {}
};
