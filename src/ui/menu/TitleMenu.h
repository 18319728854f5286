#pragma once
#include <memory>

#include "ui/menu/Menu.h"

class GameMenu;
class MenuList;
class MenuOption;

// The title screen's menu (320 x 240): a new game in either play mode, the stored run, the
// options it shares with the game menu (the very same objects, run by the game menu's own
// commands), the credits and the version.
class TitleMenu : public Menu {
  public:
    std::shared_ptr<MenuList> trunk;
    std::shared_ptr<MenuList> newGameList;
    std::shared_ptr<MenuList> optionsList;
    std::shared_ptr<MenuOption> newGameOption;
    std::shared_ptr<MenuOption> continueOption;
    std::shared_ptr<MenuOption> optionsOption;
    std::shared_ptr<MenuOption> actionRPGOption;
    std::shared_ptr<MenuOption> dogmaticOption;

    explicit TitleMenu(std::shared_ptr<GameMenu> gameMenu);

    // After the screen is built again: a cursor left on an entry that is no longer active
    // (a "continue game" whose run has ended) moves to the first active one.
    void restCursor();

    void changeSelection() override;
    void executeSelection() override;

  private:
    std::shared_ptr<GameMenu> gameMenu;

    void buildTrunk(bool continuing);
    void buildNewGameList();
    void buildOptionsList();
    void followOnOff(const MenuOption& option);
    bool executeShared(const MenuOption& option);
    void startNewGame(bool dogmatic);
    void launchGame(bool newGame, bool dogmaticMode);
};
