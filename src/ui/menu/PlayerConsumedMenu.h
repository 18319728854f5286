#pragma once
#include "ui/menu/Menu.h"

// The menu shown in place of the game menu once the rogue's soul is consumed. Not built yet:
// only its selection.
class PlayerConsumedMenu : public Menu {
  public:
    PlayerConsumedMenu(double width, double height) : Menu(width, height) {}
    int selection = 0;
    void select(int index) { selection = index; }
};
