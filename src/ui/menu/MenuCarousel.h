#pragma once
#include <memory>
#include <vector>

#include "runtime/Sprite.h"

class Menu;

// Holds the four menus and shows one of them at a time.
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
