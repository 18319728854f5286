/*
 * Switches between the added menus: the first one added becomes current, and a switch while open
 * deactivates the old menu before activating the new one. While closed, a switch only records the
 * choice for the next activate().
 */
#include "ui/menu/MenuCarousel.h"

#include "ui/menu/Menu.h"

void MenuCarousel::addMenu(const std::shared_ptr<Menu>& menu) {
    menus.push_back(menu);
    // shared_from_this() needs the carousel to be owned by a shared_ptr already, so no menu can be
    // added from its constructor.
    menu->carousel = std::static_pointer_cast<MenuCarousel>(shared_from_this());
    addChild(menu);
    if (!currentMenu) currentMenu = menu;
}

void MenuCarousel::setCurrentMenu(const std::shared_ptr<Menu>& menu) {
    if (menu == currentMenu) return;
    if (currentMenu && active) {
        currentMenu->deactivate();
        menu->activate();
    }
    currentMenu = menu;
}

void MenuCarousel::activate() {
    active = true;
    if (currentMenu) currentMenu->activate();
}

void MenuCarousel::deactivate() {
    active = false;
    if (currentMenu) currentMenu->deactivate();
}
