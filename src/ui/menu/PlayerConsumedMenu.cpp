/*
 * Offers a two-line trunk: an inactive message about the loss and a reset option. Moving the
 * selection shows that option's help, and executing does something only on the reset option.
 */
#include "ui/menu/PlayerConsumedMenu.h"

#include "Game.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuHelp.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

PlayerConsumedMenu::PlayerConsumedMenu(double width, double height) : Menu(width, height) {
    auto lost = std::make_shared<MenuOption>("you lost", nullptr, false);
    lost->help = "the balrog has consumed vessamine's soul. her death no longer resets the "
                 "dungeon for she is not dead, but eternally in torment within the balrog.";
    resetOption = std::make_shared<MenuOption>("reset");
    resetOption->selectionStep = MenuOption::EXIT_MENU;
    resetOption->help = "reset all game settings";
    trunk = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{lost, resetOption});
    setTrunk(trunk);
}

// Only a hard reset lets play start again: it forgets the consumed soul with everything else.
void PlayerConsumedMenu::executeSelection() {
    // The option itself is compared, not its label. Without a game and its menu nothing happens,
    // so the state is not switched to the title without a reset.
    if (selectedOption() != resetOption || !game || !game->gameMenu) return;
    game->state = Game::TITLE;
    game->gameMenu->reset(true);
}

void PlayerConsumedMenu::changeSelection() {
    showSelectedHelp(*this);
}
