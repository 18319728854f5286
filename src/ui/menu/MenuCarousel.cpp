#include "ui/menu/MenuCarousel.h"

#include "ui/menu/Menu.h"

void MenuCarousel::addMenu(const std::shared_ptr<Menu>& menu) {
    menus.push_back(menu);
    menu->visible = false;
    addChild(menu);
    if (!currentMenu) currentMenu = menu;
}

void MenuCarousel::setCurrentMenu(const std::shared_ptr<Menu>& menu) {
    if (menu == currentMenu) return;
    if (currentMenu && active) {
        currentMenu->deactivate();
        currentMenu->visible = false;
        menu->activate();
        menu->visible = true;
    }
    currentMenu = menu;
}

void MenuCarousel::activate() {
    active = true;
    if (currentMenu) {
        currentMenu->activate();
        currentMenu->visible = true;
    }
}

void MenuCarousel::deactivate() {
    active = false;
    if (currentMenu) {
        currentMenu->deactivate();
        currentMenu->visible = false;
    }
}
