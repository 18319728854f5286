#pragma once
#include <memory>
#include <vector>

#include "runtime/Sprite.h"

class Menu;

// Holds the four menus of the game; exactly one is current and shown while the menu is open.
class MenuCarousel : public Sprite {
  public:
    std::vector<std::shared_ptr<Menu>> menus;
    std::shared_ptr<Menu> currentMenu;
    bool active = false;

    void addMenu(const std::shared_ptr<Menu>& menu);
    void setCurrentMenu(const std::shared_ptr<Menu>& menu);
    void activate();
    void deactivate();
};
