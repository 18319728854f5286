#pragma once
#include <memory>

#include "ui/menu/Menu.h"

class GameMenu;
class MenuList;
class MenuOption;

// The title screen's menu (320 x 240): a new game in either play mode, the stored run, the
// options it shares with the game menu (the very same objects), the credits and the version.
// Not built yet: opening a credits link, which waits for the game menu's link command.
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

    void changeSelection() override;
    void executeSelection() override;

  private:
    std::shared_ptr<GameMenu> gameMenu;

    void buildTrunk(bool continuing);
    void buildNewGameList();
    void buildOptionsList();
    // The option that led into the current list, or null at the trunk.
    std::shared_ptr<MenuOption> leadingOption() const;
    void followOnOff(const MenuOption& option);
    bool executeShared(const MenuOption& option);
    void switchOnOff(const std::string& setting, bool on);
    void switchMusic(bool on);
    void switchFullscreen(bool on);
    void chooseMusic(const MenuOption& option);
    void askReset();
    void startNewGame(bool dogmatic);
    void launchGame(bool newGame, bool dogmaticMode);
};
