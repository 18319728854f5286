/*
 * Builds the menu shown after death and writes the run's epitaph. A chosen entry is recognised by
 * comparing it with the option pointers kept from the constructor, so the labels play no part.
 * Saving passes the local time to epitaph, which joins sections made by small helpers and hands
 * the result to FileManager. The helpers read the live game each time and check the pointers they
 * follow, falling back to a default wording or zero.
 */
#include "ui/menu/DeathMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "Game.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/FileManager.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuHelp.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

namespace {

// The parameter is unsigned char because toupper and tolower are undefined for negative values,
// which a plain char above 127 may be.
std::string changeCase(std::string s, int (*to)(int)) {
    std::transform(s.begin(), s.end(), s.begin(), [to](unsigned char c) { return char(to(c)); });
    return s;
}

// Whole numbers without a fraction, the rest as short as they read back.
std::string plainNumber(double n) {
    char buf[32];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3 and 40.0 as 40.
    // From 1e15 upward the exponent form appears.
    std::snprintf(buf, sizeof buf, "%.15g", n);
    return buf;
}

} // namespace

DeathMenu::DeathMenu(double width, double height) : Menu(width, height) {
    auto died = std::make_shared<MenuOption>("you died", nullptr, false);
    newGameOption = std::make_shared<MenuOption>("reincarnate");
    newGameOption->selectionStep = MenuOption::EXIT_MENU;
    newGameOption->help = "start a new game";
    saveEpitaphOption = std::make_shared<MenuOption>("save epitaph");
    saveEpitaphOption->help =
        "save log and current inventory state before the rogue's death to a text file";
    quitToTitleOption = std::make_shared<MenuOption>("quit to title", nullptr, false);
    quitToTitleOption->help = "return to the title screen";
    trunk = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        died, newGameOption, saveEpitaphOption, quitToTitleOption});
    setTrunk(trunk);
}

void DeathMenu::changeSelection() {
    showSelectedHelp(*this);
}

// A native program saves at once; the lore survives a reincarnation.
void DeathMenu::executeSelection() {
    const auto option = selectedOption();
    if (option == newGameOption && game && game->gameMenu)
        game->gameMenu->reset();
    else if (option == saveEpitaphOption)
        saveEpitaph();
}

void DeathMenu::saveEpitaph() {
    FileManager::save(epitaph(localTimeText()), EPITAPH_FILE);
}

std::string DeathMenu::localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[128];
    // strftime returns 0 when the text does not fit, and building the string from that length then
    // gives an empty one instead of reading an unspecified buffer.
    const size_t n = std::strftime(buf, sizeof buf, "%c", &local);
    return changeCase(std::string(buf, n), std::toupper);
}

// raceLine ends in a single newline so that the place follows directly; the other line helpers
// bring their own blank line, while the inventory and log texts get their breaks here.
std::string DeathMenu::epitaph(const std::string& when) const {
    std::string s = "EPITAPH " + when + "\n\n";
    s += raceLine();
    s += placeLine();
    s += husbandLine();
    s += "random seed to recreate: " + std::to_string(Map::random.seed) + "\n\n";
    s += experienceLine();
    s += runesLine();
    s += inventoryText() + "\n\n";
    s += "LOG:\n\n" + logText() + "\n";
    return s;
}

std::string DeathMenu::raceLine() const {
    const bool rogue = game && game->player;
    return "vessamine the " + (rogue ? game->player->nameStr : std::string()) + "\n";
}

// Only the main dungeon numbers its levels.
std::string DeathMenu::placeLine() const {
    std::string s = "died in the ";
    if (game && game->map) {
        s += Map::getName(game->map->level, game->map->type);
        if (game->map->type == Map::MAIN_DUNGEON)
            s += " (level " + std::to_string(game->map->level) + ")";
    }
    return s + "\n\n";
}

// A minion that exists but is not active counts the same as having none.
std::string DeathMenu::husbandLine() const {
    if (game && game->minion && game->minion->active)
        return "leaving behind her husband " + game->minion->nameToString() + "\n\n";
    return "whose husband waits in the underworld\n\n";
}

std::string DeathMenu::experienceLine() const {
    const bool rogue = game && game->player;
    const int level = rogue ? game->player->level : 0;
    const double xp = rogue ? game->player->xp : 0;
    return "xp level: " + std::to_string(level) + " \nxp: " + plainNumber(xp) + "\n\n";
}

// The comma depends on what has been collected, not on the position, so a skipped entry leaves no
// stray separator: A, unidentified, B gives "A, B".
std::string DeathMenu::runesLine() {
    std::string names;
    if (Item::runeNames)
        for (const auto& name : *Item::runeNames) {
            if (name == Item::UNIDENTIFIED) continue;
            if (!names.empty()) names += ", ";
            names += name;
        }
    return "runes identified: " + names + "\n\n";
}

std::string DeathMenu::inventoryText() const {
    if (game && game->gameMenu && game->gameMenu->inventoryList)
        return game->gameMenu->inventoryList->getEpitaph();
    // Without a game menu a temporary default list writes this section.
    return InventoryMenuList().getEpitaph();
}

// changeCase works on its own copy, so the console's log keeps its case.
std::string DeathMenu::logText() const {
    return game && game->console ? changeCase(game->console->log, std::tolower) : "";
}
