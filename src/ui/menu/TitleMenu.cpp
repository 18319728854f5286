/*
 * Builds the title screen's tree of options and turns the chosen one into a started run or a
 * command of the game menu. The constructor makes the sub-lists first, because the trunk's options
 * take them as targets, and then puts the cursor on the stored run if there is one. After that,
 * changeSelection refreshes the help text and the shared toggle for the option under the cursor,
 * while executeSelection tries the game menu's options before its own. Both new and continued runs
 * end in launchGame, which does nothing while `game` is null.
 */
#include "ui/menu/TitleMenu.h"

#include "Game.h"
#include "GameStore.h"
#include "UserData.h"
#include "sound/SoundManager.h"
#include "ui/Dialog.h"
#include "ui/TextBox.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuHelp.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

// An index into the trunk, so it has to follow the order in which buildTrunk lists the options.
constexpr int CONTINUE_POSITION = 1;
// An index into newGameList, where "action rpg" is 0 and "dogmatic" is 1.
constexpr int DOGMATIC_POSITION = 1;
// The on/off toggle's state that reads "turn on", so executing it switches on.
constexpr int SWITCH_ON = 1;

std::shared_ptr<MenuOption> makeOption(const std::string& name, const std::string& help,
                                       std::shared_ptr<MenuList> target = nullptr) {
    auto option = std::make_shared<MenuOption>(name, std::move(target));
    option->help = help;
    return option;
}

ToggleMenuOption* asToggle(const std::shared_ptr<MenuOption>& option) {
    return dynamic_cast<ToggleMenuOption*>(option.get());
}

} // namespace

TitleMenu::TitleMenu(std::shared_ptr<GameMenu> gameMenu)
    : Menu(Game::WIDTH, Game::HEIGHT), gameMenu(std::move(gameMenu)) {
    const bool continuing = GameStore::runHasRogue();
    buildNewGameList();
    buildOptionsList();
    buildTrunk(continuing);
    if (continuing) select(CONTINUE_POSITION);
    if (auto option = selectedOption(); option && help) help->setText(option->help);
}

void TitleMenu::restCursor() {
    // A cursor inside a sub-list is left where it is; only the trunk holds the entry that can lose
    // its run.
    if (currentMenuList != trunk) return;
    if (auto option = selectedOption(); option && option->active) return;
    // With "continue game" inactive at 1, the scan starts again from 0 and so tries "new game"
    // first. If no entry is active, the cursor stays put.
    for (size_t i = 0; i < trunk->options.size(); ++i)
        if (trunk->options[i]->active) {
            select(int(i));
            return;
        }
}

void TitleMenu::buildNewGameList() {
    actionRPGOption =
        makeOption("action rpg",
                   "standard play mode. preferable to those who like action role playing games.");
    dogmaticOption =
        makeOption("dogmatic", "time will only move forward when you perform an action or hold "
                               "down a key. preferable to those who like roguelikes.");
    newGameList = std::make_shared<MenuList>(
        std::vector<std::shared_ptr<MenuOption>>{actionRPGOption, dogmaticOption});
    newGameList->selection = GameStore::profileBool("dogmaticMode", false) ? DOGMATIC_POSITION : 0;
}

// The game menu's own objects, so both menus switch the same settings. One the game menu has
// not made yet is left out.
void TitleMenu::buildOptionsList() {
    // The list is made even without a game menu, so "options" then leads to an empty list rather
    // than a null one.
    optionsList = std::make_shared<MenuList>();
    if (!gameMenu) return;
    for (const auto& option : {gameMenu->soundOption, gameMenu->fullScreenOption,
                               gameMenu->rngSeedOption, gameMenu->resetOption})
        if (option) optionsList->options.push_back(option);
}

void TitleMenu::buildTrunk(bool continuing) {
    newGameOption = makeOption(
        "new game", "play a new game from the entrance to the dungeons of chaos.", newGameList);
    continueOption =
        makeOption("continue game", "resume a game you have left. the game will auto-save entering "
                                    "a new area. play resumes only from the entrance to a level.");
    // The option stays in the trunk when there is no run, which keeps the positions of the later
    // ones fixed.
    continueOption->active = continuing;
    optionsOption = makeOption("options", "configure settings.", optionsList);
    auto version = makeOption("v " + Game::versionToString(), "current version.");
    version->active = false;
    trunk = std::make_shared<MenuList>(
        std::vector<std::shared_ptr<MenuOption>>{newGameOption, continueOption, optionsOption});
    // The version comes last: at index 4 with the credits, at 3 without them.
    if (gameMenu && gameMenu->creditsOption) trunk->options.push_back(gameMenu->creditsOption);
    trunk->options.push_back(version);
    setTrunk(trunk);
}

void TitleMenu::changeSelection() {
    // An empty list has no selected option, and the last line here dereferences it.
    if (!currentMenuList || currentMenuList->options.empty()) return;
    showSelectedHelp(*this);
    followOnOff(*selectedOption());
}

// The shared toggle names what executing it will do; a confirmation always starts on "no".
void TitleMenu::followOnOff(const MenuOption& option) {
    if (!gameMenu) return;
    // Null when the option is missing or is no toggle; the three named cases are then passed over.
    ToggleMenuOption* toggle = asToggle(gameMenu->onOffOption);
    bool changed = true;
    // The toggle is set to the opposite of the current setting: with sfx on it gets 0, with sfx
    // off it gets 1, which executeShared later reads as a request to switch on.
    if (toggle && option.name == "sfx")
        toggle->setState(SoundManager::sfx ? 0 : SWITCH_ON);
    else if (toggle && option.name == "music")
        toggle->setState(SoundManager::music ? 0 : SWITCH_ON);
    else if (toggle && option.name == "fullscreen")
        toggle->setState(GameMenu::fullscreenShown() ? 0 : SWITCH_ON);
    else if (gameMenu->sureList && option.target == gameMenu->sureList)
        gameMenu->sureList->selection = 0;
    else
        changed = false;
    if (changed && active) renderMenu();
}

void TitleMenu::executeSelection() {
    auto option = selectedOption();
    if (!option) return;
    // Shared options go first; what is left can only be one of this menu's own, or an entry that
    // does nothing when executed.
    if (executeShared(*option)) return;
    if (option == continueOption)
        launchGame(false, game && game->dogmaticMode);
    else if (option == actionRPGOption)
        startNewGame(false);
    else if (option == dogmaticOption)
        startNewGame(true);
}

// The options the game menu owns, run by its own commands; false when the chosen one is not
// among them.
bool TitleMenu::executeShared(const MenuOption& option) {
    if (!gameMenu) return false;
    GameMenu& gm = *gameMenu;
    // "yes" and the on/off toggle serve several options, so the option that led to them decides
    // what they act on.
    const auto leading = leadingOption();
    if (gm.sureList && currentMenuList == gm.sureList && option.name == "yes") {
        // A "yes" reached from another option does nothing here, yet still counts as handled.
        if (leading && leading == gm.resetOption) gm.askReset();
    } else if (&option == gm.onOffOption.get() && leading) {
        ToggleMenuOption* toggle = asToggle(gm.onOffOption);
        gm.switchOnOff(*leading, toggle && toggle->state() == SWITCH_ON);
    } else if (gm.creditsOption && currentMenuList == gm.creditsOption->target) {
        gm.followCreditsLink();
    } else if (&option == gm.copySeedOption.get()) {
        gm.copyRngSeed();
    } else if (gm.selectMusicList && currentMenuList == gm.selectMusicList) {
        gm.chooseMusic(option);
    } else {
        return false;
    }
    return true;
}

// A run in progress is only replaced once the player agrees.
void TitleMenu::startNewGame(bool dogmatic) {
    // Without a stored run there is nothing to lose, so the game starts without asking.
    if (!GameStore::runHasRogue()) {
        launchGame(true, dogmatic);
        return;
    }
    // A dialog already open is kept, and this request is dropped.
    if (Game::dialog) return;
    // The chosen mode is captured by value, and the stored run is not touched until the player
    // agrees.
    Game::dialog = Dialog::open(
        "new game", "you have a game in progress\nare you sure you want to start from level 1?",
        [this, dogmatic] { launchGame(true, dogmatic); }, Dialog::emptyCallback);
}

void TitleMenu::launchGame(bool newGame, bool dogmaticMode) {
    if (!game) return;
    // State and mode are set before reset, so they are already in place while it runs.
    game->state = Game::GAME;
    game->dogmaticMode = dogmaticMode;
    // Uses the same key that buildNewGameList reads to preselect the mode.
    UserData::settings["dogmaticMode"] = dogmaticMode;
    game->reset(newGame);
    // The carousel is held weakly; if it is gone, there is nothing to deactivate.
    if (auto c = carousel.lock()) c->deactivate();
}
