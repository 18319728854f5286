#include "ui/menu/TitleMenu.h"

#include "Game.h"
#include "GameStore.h"
#include "UserData.h"
#include "level/Map.h"
#include "runtime/HostServices.h"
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

constexpr int CONTINUE_POSITION = 1;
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
    continueOption->active = continuing;
    optionsOption = makeOption("options", "configure settings.", optionsList);
    auto version = makeOption("v " + Game::versionToString(), "current version.");
    version->active = false;
    trunk = std::make_shared<MenuList>(
        std::vector<std::shared_ptr<MenuOption>>{newGameOption, continueOption, optionsOption});
    if (gameMenu && gameMenu->creditsOption) trunk->options.push_back(gameMenu->creditsOption);
    trunk->options.push_back(version);
    setTrunk(trunk);
}

std::shared_ptr<MenuOption> TitleMenu::leadingOption() const {
    if (branch.size() < 2) return nullptr;
    const auto& list = branch[branch.size() - 2];
    if (list->options.empty()) return nullptr;
    return list->options[size_t(list->selection)];
}

void TitleMenu::changeSelection() {
    if (!currentMenuList || currentMenuList->options.empty()) return;
    showSelectedHelp(*this);
    followOnOff(*selectedOption());
}

// The shared toggle names what executing it will do; a confirmation always starts on "no".
void TitleMenu::followOnOff(const MenuOption& option) {
    if (!gameMenu) return;
    ToggleMenuOption* toggle = asToggle(gameMenu->onOffOption);
    bool changed = true;
    if (toggle && option.name == "sfx")
        toggle->setState(SoundManager::sfx ? 0 : SWITCH_ON);
    else if (toggle && option.name == "music")
        toggle->setState(SoundManager::music ? 0 : SWITCH_ON);
    else if (toggle && option.name == "fullscreen")
        toggle->setState(Game::fullscreenOn ? 0 : SWITCH_ON);
    else if (gameMenu->sureList && option.target == gameMenu->sureList)
        gameMenu->sureList->selection = 0;
    else
        changed = false;
    if (changed && active) renderMenu();
}

void TitleMenu::executeSelection() {
    auto option = selectedOption();
    if (!option) return;
    if (executeShared(*option)) return;
    if (option == continueOption)
        launchGame(false, game && game->dogmaticMode);
    else if (option == actionRPGOption)
        startNewGame(false);
    else if (option == dogmaticOption)
        startNewGame(true);
}

// The options the game menu owns; false when the chosen one is not among them.
bool TitleMenu::executeShared(const MenuOption& option) {
    if (!gameMenu) return false;
    const auto leading = leadingOption();
    if (gameMenu->sureList && currentMenuList == gameMenu->sureList && option.name == "yes") {
        if (leading && leading == gameMenu->resetOption) askReset();
        return true;
    }
    if (&option == gameMenu->onOffOption.get() && leading) {
        ToggleMenuOption* toggle = asToggle(gameMenu->onOffOption);
        switchOnOff(leading->name, toggle && toggle->state() == SWITCH_ON);
        return true;
    }
    if (&option == gameMenu->copySeedOption.get()) {
        HostServices::setClipboard(std::to_string(Map::random.seed));
        return true;
    }
    if (gameMenu->selectMusicList && currentMenuList == gameMenu->selectMusicList) {
        chooseMusic(option);
        return true;
    }
    return false;
}

void TitleMenu::switchOnOff(const std::string& setting, bool on) {
    if (setting == "sfx") {
        if (on)
            SoundManager::turnOnSfx();
        else
            SoundManager::turnOffSfx();
    } else if (setting == "music") {
        switchMusic(on);
    } else if (setting == "fullscreen") {
        switchFullscreen(on);
    }
}

// No level plays on the title, so turning music on starts no level loop.
void TitleMenu::switchMusic(bool on) {
    if (on) {
        SoundManager::turnOnMusic();
        return;
    }
    SoundManager::turnOffMusic();
    SoundManager::stopSound("underworldMusic2");
}

// A native program may switch at once; a refusal leaves the setting off.
void TitleMenu::switchFullscreen(bool on) {
    Game::fullscreenOn = on;
    if (!HostServices::setFullScreen(on) && on) Game::fullscreenOn = false;
}

void TitleMenu::chooseMusic(const MenuOption& option) {
    auto& list = *gameMenu->selectMusicList;
    if (list.options.empty() || &option == list.options.back().get()) return;
    const int entry = list.selection;
    if (entry == 0) {
        if (game && !game->playerSelectedMusic.empty()) {
            game->playerSelectedMusic.clear();
            game->changeMusic();
        }
    } else if (entry - 1 < int(SoundManager::MUSIC_NAMES.size())) {
        const std::string& name = SoundManager::MUSIC_NAMES[size_t(entry - 1)];
        if (game && game->playerSelectedMusic != name) {
            game->playerSelectedMusic = name;
            game->changeMusic();
        }
    }
    list.options.back()->name = "playing: " + option.name;
}

void TitleMenu::askReset() {
    if (Game::dialog) return;
    auto menu = gameMenu;
    Game::dialog = Dialog::open(
        "reset", "are you sure you want to reset all of your settings? this cannot be undone.",
        [menu] { menu->reset(true); }, Dialog::emptyCallback);
}

// A run in progress is only replaced once the player agrees.
void TitleMenu::startNewGame(bool dogmatic) {
    if (!GameStore::runHasRogue()) {
        launchGame(true, dogmatic);
        return;
    }
    if (Game::dialog) return;
    Game::dialog = Dialog::open(
        "new game", "you have a game in progress\nare you sure you want to start from level 1?",
        [this, dogmatic] { launchGame(true, dogmatic); }, Dialog::emptyCallback);
}

void TitleMenu::launchGame(bool newGame, bool dogmaticMode) {
    if (!game) return;
    game->state = Game::GAME;
    game->dogmaticMode = dogmaticMode;
    UserData::settings["dogmaticMode"] = dogmaticMode;
    game->reset(newGame);
    if (auto c = carousel.lock()) c->deactivate();
}
