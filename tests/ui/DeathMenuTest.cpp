// The death menu: its lines, the epitaph of the dead run as a file, and starting again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MenuChoice.h"
#include "UiGameFixture.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "runtime/FileDialog.h"
#include "ui/Console.h"
#include "ui/FileManager.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

namespace {

// A fixed time of death makes the whole epitaph comparable. Saved files carry the real time
// instead, so their first line is left out of comparisons.
const char* const WHEN = "SAT DEC 26 16:40:00 2026";

// Runs the death menu on a real game whose run is overwritten field by field, so an epitaph can be
// checked without playing to a death.
class DeathMenuTest : public UiGameFixture {
  protected:
    void configure() override { Game::ONLINE = false; }

    DeathMenu& death() { return *game->deathMenu; }

    // The dead rogue as the epitaph reads her: race, place, husband, seed, experience, the
    // runes she knew, what she carried and the log.
    void dieAs(const std::string& race, int level, int type, const std::string& husband,
               std::vector<std::shared_ptr<Item>> carried, const std::string& log) {
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_TRUE(game->player && game->map && game->console);
        game->player->nameStr = race;
        game->player->level = 7;
        game->player->xp = 1234;
        game->map->level = level;
        game->map->type = type;
        // No husband means no minion at all, which the epitaph words as one still waiting in the
        // underworld. A named one needs the run's minion to exist, since it is only renamed.
        if (husband.empty()) {
            game->minion.reset();
        } else {
            ASSERT_TRUE(game->minion);
            game->minion->uniqueNameStr = husband;
        }
        // The seed is above 2147483647, so it would come out negative if it were printed as a
        // signed 32-bit number.
        Map::random.seed = 3141592653u;
        // Every rune starts unknown as "?" and three get names. The light rune stays unknown,
        // which is why the enchanted knife reads "+ knife(2 ?)" in the epitaph.
        auto names = std::make_shared<std::vector<std::string>>(Item::RUNE_TOTAL, "?");
        (*names)[Item::IDENTIFY] = "identify";
        (*names)[Item::HEAL] = "heal";
        (*names)[Item::XP] = "xp";
        Item::runeNames = names;
        auto& inventory = *game->gameMenu->inventoryList;
        // The table's cases share one game, so the items of the case before must go first.
        inventory.reset();
        for (const auto& item : carried)
            inventory.addItem(item);
        // Assigned directly because printing would turn the text into capitals; the mixed case
        // shows that the epitaph does its own lower-casing.
        game->console->log = log;
    }
};

// An item of level 0 with a single effect, so that any number in its printed name comes from the
// effect.
std::shared_ptr<Item> enchanted(int name, int type, int rune, int level) {
    auto item = std::make_shared<Item>(name, type, 0);
    item->effects.push_back(std::make_shared<Effect>(rune, level));
    return item;
}

} // namespace

TEST_F(DeathMenuTest, TheTrunkOffersAStartAndAnEpitaphButNoWayToTheTitle) {
    // Asserted, not just expected, because the loop below indexes four options.
    ASSERT_EQ(death().trunk->options.size(), 4u);
    const struct {
        const char* label;
        bool active;
        const char* help;
    } lines[] = {
        {"you died", false, ""},
        {"reincarnate", true, "start a new game"},
        {"save epitaph", true,
         "save log and current inventory state before the rogue's death to a text file"},
        {"quit to title", false, "return to the title screen"},
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto& option = *death().trunk->options[i];
        EXPECT_EQ(option.name, lines[i].label);
        EXPECT_EQ(option.active, lines[i].active) << option.name;
        EXPECT_EQ(option.help, lines[i].help);
    }
    EXPECT_EQ(death().newGameOption->selectionStep, MenuOption::EXIT_MENU);
    EXPECT_EQ(death().menuHeight, Game::CONSOLE_Y);

    // "quit to title" can be reached and shows its help, but is never chosen.
    game->menuCarousel->setCurrentMenu(game->deathMenu);
    game->menuCarousel->activate();
    death().select(3);
    EXPECT_EQ(death().help->text(), "return to the title screen");
    // Noted after the carousel has opened, so that only the step right can account for a change.
    const int state = game->state;
    death().stepRight();
    EXPECT_EQ(game->state, state);
    EXPECT_TRUE(game->map);
}

TEST_F(DeathMenuTest, TheEpitaphIsLaidOutLineByLine) {
    // Each row pairs the end of a run with the complete text, so blank lines and spacing are
    // checked too. The first row carries two heal runes but expects "rune of heal" once. An empty
    // log field stands for the long kill list built below.
    const struct {
        const char* name;
        std::string race;
        int level, type;
        std::string husband;
        std::vector<std::shared_ptr<Item>> carried;
        std::string log;
        std::string expected;
    } cases[] = {
        {"a husband left behind, in the main dungeon",
         "elf",
         3,
         Map::MAIN_DUNGEON,
         "orlo",
         {enchanted(0, Item::WEAPON, Effect::LIGHT, 2), std::make_shared<Item>(1, Item::ARMOUR, 0),
          std::make_shared<Item>(Item::HEAL, Item::RUNE, 0),
          std::make_shared<Item>(Item::HEAL, Item::RUNE, 0),
          std::make_shared<Item>(Item::XP, Item::RUNE, 0)},
         "Welcome Rogue\nThe Rogue Dies",
         "EPITAPH SAT DEC 26 16:40:00 2026\n\n"
         "vessamine the elf\n"
         "died in the " +
             Map::getName(3, Map::MAIN_DUNGEON) + " (level 3)\n\n" +
             "leaving behind her husband orlo\n\n"
             "random seed to recreate: 3141592653\n\n"
             "xp level: 7 \nxp: 1234\n\n"
             "runes identified: heal, identify, xp\n\n"
             "INVENTORY:\n\n"
             "weapons: + knife(2 ?)\narmour: tiara\nrunes: rune of heal, rune of xp\nhearts: "
             "none\n\n"
             "LOG:\n\nwelcome rogue\nthe rogue dies\n"},
        {"an empty inventory in the overworld, no husband",
         "dwarf",
         Map::OVERWORLD,
         Map::AREA,
         "",
         {},
         "Welcome Rogue",
         "EPITAPH SAT DEC 26 16:40:00 2026\n\n"
         "vessamine the dwarf\n"
         "died in the overworld\n\n"
         "whose husband waits in the underworld\n\n"
         "random seed to recreate: 3141592653\n\n"
         "xp level: 7 \nxp: 1234\n\n"
         "runes identified: heal, identify, xp\n\n"
         "INVENTORY:\n\n"
         "weapons: none\narmour: none\nrunes: none\nhearts: none\n\n"
         "LOG:\n\nwelcome rogue\n"},
        {"a long kill list in the pocket dungeon",
         "orc",
         0,
         Map::ITEM_DUNGEON,
         "",
         {std::make_shared<Item>(2, Item::WEAPON, 0)},
         "",
         "EPITAPH SAT DEC 26 16:40:00 2026\n\n"
         "vessamine the orc\n"
         "died in the pocket\n\n"
         "whose husband waits in the underworld\n\n"
         "random seed to recreate: 3141592653\n\n"
         "xp level: 7 \nxp: 1234\n\n"
         "runes identified: heal, identify, xp\n\n"
         "INVENTORY:\n\n"
         "weapons: dagger\narmour: none\nrunes: none\nhearts: none\n\n"
         "LOG:\n\n"},
    };
    // The log is kept as printed and written lower-cased, however long it grew.
    std::string kills, written;
    // Builds the log and its lower-case form side by side, 40 lines each, to show that a long log
    // is written out whole.
    for (int i = 0; i < 40; ++i) {
        kills += "The Rogue Kills A Rat " + std::to_string(i) + "\n";
        written += "the rogue kills a rat " + std::to_string(i) + "\n";
    }
    for (auto& c : cases) {
        dieAs(c.race, c.level, c.type, c.husband, c.carried, c.log.empty() ? kills : c.log);
        SCOPED_TRACE(c.name);
        // The epitaph ends the log with a line break of its own. "Welcome Rogue" therefore gains
        // one, while the kill list, which already ends in one, is followed by an empty line.
        EXPECT_EQ(death().epitaph(WHEN), c.expected + (c.log.empty() ? written + "\n" : ""));
    }
}

namespace {

// Reads in binary so that line breaks arrive as they were written. A file that can't be opened
// gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text after the first line, which carries the time of saving.
std::string afterDate(const std::string& epitaph) {
    // The result begins with the line break itself. A text without one makes substr throw, which
    // also fails the test.
    return epitaph.substr(epitaph.find('\n'));
}

} // namespace

TEST_F(DeathMenuTest, SavingTheEpitaphTwiceKeepsBothFiles) {
    const std::string folder = scratch->path + "/out";
    FileDialog::headlessFolder = folder;
    std::vector<std::string> reported;
    // The callback holds a reference to a local vector, so it must be taken out again before this
    // test returns.
    FileManager::report = [&](const std::string& line) { reported.push_back(line); };
    dieAs("elf", 2, Map::MAIN_DUNGEON, "", {}, "The Rogue Dies\n");
    // Option 2 is "save epitaph". The first save goes through the menu, the second calls the same
    // action directly.
    death().select(2);
    death().stepRight();
    death().saveEpitaph();
    // Saving finishes through poll, so this waits for both reports, giving up after 1000 rounds of
    // at least a millisecond each.
    for (int i = 0; i < 1000 && (FileDialog::pending() || reported.size() < 2); ++i) {
        FileDialog::poll();
        ::usleep(1000);
    }
    // Cleared before the first assertion, since a failing one returns at once and would leave the
    // callback pointing at a dead vector.
    FileManager::report = nullptr;
    FileDialog::headlessFolder.clear();
    ASSERT_EQ(reported.size(), 2u);
    const std::string first = fileText(folder + "/epitaph.txt");
    const std::string second = fileText(folder + "/epitaph-1.txt");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(first.rfind("EPITAPH ", 0), 0u);
    EXPECT_EQ(afterDate(first), afterDate(death().epitaph(WHEN)));
    EXPECT_EQ(afterDate(second), afterDate(first)) << "the second save took a fresh name";
}

TEST_F(DeathMenuTest, ReincarnatingStartsAFreshRunAndKeepsTheLore) {
    // Puts a recognisable entry into the lore, which must outlive the reset, unlike the run's own
    // state below.
    Amf3Value races = Amf3Value::array();
    races.push(true);
    UserData::settings["loreUnlocked"]["races"] = races;
    const uint32_t oldSeed = UserData::gameState["randomSeed"].toNumber();
    // Marks the stored run as dead so that finding the flag false at the end proves the state was
    // replaced.
    UserData::gameState["dead"] = true;
    stage->activate();
    frames(2);
    // The death menu is made current before the toggle, so it is the one that opens.
    game->menuCarousel->setCurrentMenu(game->deathMenu);
    game->menuToggle();
    ASSERT_EQ(game->state, Game::MENU);
    // Option 1 is "reincarnate"; the events traced while choosing it must include the reset.
    EXPECT_TRUE(sentEvent(chooseTraced(death(), 1), "reset game"));
    EXPECT_EQ(game->state, Game::GAME) << "the menu closes";
    EXPECT_FALSE(game->menuCarousel->active);
    // The carousel must hand back to the game menu, or the fresh run would open the death menu.
    EXPECT_EQ(game->menuCarousel->currentMenu.get(), static_cast<Menu*>(game->gameMenu.get()));
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 1);
    EXPECT_TRUE(game->player);
    EXPECT_FALSE(UserData::gameState["dead"].toBool()) << "a fresh run";
    EXPECT_NE(UserData::gameState["randomSeed"].toNumber(), oldSeed);
    ASSERT_EQ(UserData::settings["loreUnlocked"]["races"].size(), 1u) << "the lore stays";
    EXPECT_TRUE(UserData::settings["loreUnlocked"]["races"][0].toBool());
}
