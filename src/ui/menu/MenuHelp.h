#pragma once
#include "ui/TextBox.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuOption.h"

// The help line follows the selection of a menu on screen; an option without help leaves the
// last text standing.
inline void showSelectedHelp(Menu& menu) {
    auto option = menu.selectedOption();
    if (menu.active && menu.help && option && !option->help.empty())
        menu.help->setText(option->help);
}
