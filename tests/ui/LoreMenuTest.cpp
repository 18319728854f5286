// The lore branch: entries locked and unlocked for good, the profile's record read once with
// its bad input, and the pages as the player reads them.
#include <string>
#include <vector>

#include "ConsoleLines.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "engine/EffectReach.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "level/GoldenHash.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/TextBox.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/LoreMenuList.h"

namespace {

// Checks the lore branch of the game menu against a live game: SetUp takes the menu and its lore
// list from the game, and the tests then unlock entries and look at what changed. Unlocks go in
// through unlockRace, unlockLore or the identify hook, and come out as active entries, console
// lines, flags for the profile or text in the menu's information box. The profile in
// UserData::settings is shared state that a lore list reads while it is built, so a test that
// writes the profile must build a new list with rebuilt() to see the effect. Page tests call
// openAt first, because the box shows the page of the current selection.
class LoreMenu : public UiGameFixture {
  protected:
    // Both pointers only borrow from the game, which owns the objects. After a reset of the whole
    // menu the tests go through menu->loreList again instead of relying on lore.
    GameMenu* menu = nullptr;
    LoreMenuList* lore = nullptr;

    void SetUp() override {
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        lore = menu->loreList.get();
        // Unlocking prints a line and several tests count those lines, so a console has to exist
        // before any unlock.
        if (!game->console) game->console = std::make_shared<Console>();
        // The map page reads its level and counts from game->map, so each test starts on a known
        // one: level 1 of the main dungeon.
        game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    }

    // A lore branch built afresh from whatever the profile now holds.
    std::shared_ptr<LoreMenuList> rebuilt() {
        // The new list is not put into menu->loreList, so it can be compared with the profile
        // while the menu keeps its own.
        return std::make_shared<LoreMenuList>(menu->infoTextBox, menu, game.get());
    }

    // Returns the positions of the unlocked entries. A position in these lists is also the race,
    // weapon or armour id, and the result is in ascending order, so expected vectors must be
    // written in id order.
    static std::vector<int> openIds(const MenuList& list) {
        std::vector<int> ids;
        for (size_t i = 0; i < list.options.size(); ++i) {
            const MenuOption& o = *list.options[i];
            // An entry is either active and shown or inactive and hidden; one flag changed without
            // the other fails here, with the entry's name in the message.
            EXPECT_EQ(o.active, !o.hidden) << o.name;
            if (o.active) ids.push_back(int(i));
        }
        return ids;
    }

    // The menu open on a page of the lore list: "lore", then the path of selections.
    void openAt(const std::vector<int>& path) {
        // Going back to the trunk first makes the path start from the same place however the menu
        // was left, so openAt can be called repeatedly in one test.
        menu->activate();
        menu->setTrunk(menu->trunk);
        // Lore is the trunk's third option; TheBranchHangsUnderLoreInItsOrder pins that position.
        menu->select(2);
        menu->stepRight();
        for (size_t i = 0; i < path.size(); ++i) {
            menu->select(path[i]);
            // The last index is selected but not entered, which leaves its page as a preview in
            // the information box. For {3, 0, DAGGER} the menu enters items, then weapons, and
            // stops on the dagger.
            if (i + 1 < path.size()) menu->stepRight();
        }
    }
};

TEST_F(LoreMenu, ANewProfileShowsOnlyTheRogue) {
    // The rogue is race 0 and open from the start, which is why later expectations for races
    // always include 0.
    EXPECT_EQ(openIds(*lore->racesList), std::vector<int>{Character::ROGUE});
    EXPECT_TRUE(openIds(*lore->weaponsList).empty());
    EXPECT_TRUE(openIds(*lore->armourList).empty());
    const std::string races = lore->racesList->optionsToString();
    // A locked entry gives an empty line instead of disappearing, so the others keep their places.
    // With three races the text would be "rogue" followed by two newlines.
    EXPECT_EQ(races, "rogue" + std::string(Character::RACE_TOTAL - 1, '\n'));
    EXPECT_EQ(lore->weaponsList->optionsToString(), std::string(Item::WEAPON_TOTAL - 1, '\n'));
    // Checked over all three lists, locked entries included, since recordable does not depend on
    // the lock.
    for (const auto* list :
         {lore->racesList.get(), lore->weaponsList.get(), lore->armourList.get()})
        for (const auto& entry : list->options)
            EXPECT_FALSE(entry->recordable) << entry->name;
}

TEST_F(LoreMenu, TheBranchHangsUnderLoreInItsOrder) {
    // openAt reaches the branch by this index, so moving lore within the trunk breaks the page
    // tests as well.
    ASSERT_EQ(menu->trunk->options[2]->target, menu->loreList);
    std::vector<std::string> labels;
    for (const auto& o : lore->options)
        labels.push_back(o->name);
    EXPECT_EQ(labels, (std::vector<std::string>{"map", "log", "races", "items", "quests"}));
    EXPECT_EQ(lore->options[0]->target, lore->mapInfo);
    // The map page alone is redrawn while it is shown, because the level's counts change under it;
    // the log, race, weapon and armour pages are not.
    EXPECT_TRUE(lore->mapInfo->update);
    for (const auto& page : {lore->logInfo, lore->raceInfo, lore->weaponInfo, lore->armourInfo})
        EXPECT_FALSE(page->update);
    EXPECT_EQ(lore->questsOption->target, lore->questsList);
    // The menu and the lore branch must share one quest list, or a quest added through one would
    // be missing from the other.
    EXPECT_EQ(menu->questsList, lore->questsList);
    // Spot checks that names sit at the index of their id, which both the stored arrays and the
    // unlock calls rely on.
    EXPECT_EQ(lore->racesList->options[14]->name, "umber hulk");
    EXPECT_EQ(lore->armourList->options[Item::FACE]->name, "face");
}

// The stored record as the profile may hold it: each array of the table's ids, read as
// unlocked only where it holds a true Boolean.
TEST_F(LoreMenu, TheStoredRecordReadsLockedWhereverItIsNotATrueBoolean) {
    // One row of the table: how to damage or fill the profile, then the ids expected to be open in
    // each of the three lists.
    struct Case {
        const char* what;
        std::function<void(Amf3Value&)> write;
        std::vector<int> races, weapons, armour;
    };
    // Builds a stored array from mixed values, so a row can put numbers, strings, nulls and
    // objects where Booleans belong.
    auto flags = [](std::vector<Amf3Value> values) {
        Amf3Value list = Amf3Value::array();
        for (auto& v : values)
            list.push(v);
        return list;
    };
    // Each row expects race 0 even when nothing valid is stored, because the rogue needs no
    // record.
    const std::vector<Case> cases = {
        {"missing record", [](Amf3Value& s) { s["loreUnlocked"] = Amf3Value(); }, {0}, {}, {}},
        {"not a record", [](Amf3Value& s) { s["loreUnlocked"] = 7; }, {0}, {}, {}},
        {"missing arrays",
         [](Amf3Value& s) { s["loreUnlocked"] = Amf3Value::object(); },
         {0},
         {},
         {}},
        {"short arrays",
         [&](Amf3Value& s) {
             // Ids past the end of a short array count as locked: two race flags open 0 and 1, one
             // weapon flag opens weapon 0, and an empty armour array opens nothing.
             s["loreUnlocked"]["races"] = flags({false, true});
             s["loreUnlocked"]["weapons"] = flags({true});
             s["loreUnlocked"]["armour"] = flags({});
         },
         {0, 1},
         {0},
         {}},
        {"race 0 stored locked stays open",
         [&](Amf3Value& s) {
             // The stored false for race 0 is overruled while index 2 is honoured, giving {0, 2}.
             s["loreUnlocked"]["races"] = flags({false, false, true});
         },
         {0, 2},
         {},
         {}},
        {"entries that are not Booleans",
         [&](Amf3Value& s) {
             // Only positions 0 and 4 hold a true Boolean. The number 1, the text "true" and null
             // are not converted, so 1 to 3 stay locked.
             s["loreUnlocked"]["races"] = flags({true, 1, "true", Amf3Value(nullptr), true});
             s["loreUnlocked"]["armour"] = flags({Amf3Value::object(), true});
         },
         {0, 4},
         {},
         {1}},
        {"long arrays ignore their extras",
         [&](Amf3Value& s) {
             // Forty flags are more than any of the tables has entries, so reading must stop at
             // the table's length and not at the array's.
             std::vector<Amf3Value> many(40, Amf3Value(true));
             s["loreUnlocked"]["races"] = flags(many);
             s["loreUnlocked"]["weapons"] = flags(many);
             s["loreUnlocked"]["armour"] = flags(many);
         },
         [] {
             // The lambda is called on the spot to give the full id range, so the expectation
             // grows with the table.
             std::vector<int> all;
             for (int i = 0; i < Character::RACE_TOTAL; ++i)
                 all.push_back(i);
             return all;
         }(),
         [] {
             std::vector<int> all;
             for (int i = 0; i < Item::WEAPON_TOTAL; ++i)
                 all.push_back(i);
             return all;
         }(),
         [] {
             std::vector<int> all;
             for (int i = 0; i < Item::ARMOUR_TOTAL; ++i)
                 all.push_back(i);
             return all;
         }()},
    };
    for (const auto& c : cases) {
        // Each row starts from default settings; otherwise the arrays written by one row would
        // leak into the next.
        UserData::initSettings();
        c.write(UserData::settings);
        // The list is built after the write, since it takes the record in its constructor and does
        // not look again.
        auto built = rebuilt();
        EXPECT_EQ(openIds(*built->racesList), c.races) << c.what;
        EXPECT_EQ(openIds(*built->weaponsList), c.weapons) << c.what;
        EXPECT_EQ(openIds(*built->armourList), c.armour) << c.what;
        // What the profile is given back always has the tables' lengths.
        EXPECT_EQ(LoreMenuList::unlockedFlags(*built->racesList).size(),
                  size_t(Character::RACE_TOTAL));
        EXPECT_EQ(LoreMenuList::unlockedFlags(*built->weaponsList).size(),
                  size_t(Item::WEAPON_TOTAL));
        EXPECT_EQ(LoreMenuList::unlockedFlags(*built->armourList).size(),
                  size_t(Item::ARMOUR_TOTAL));
    }
}

// The record is read when the branch is built, not later: a profile changed afterwards
// does not reach the lists, and the lists' flags are what a save writes back.
// Unlocked lore goes into the profile at its refresh and comes back in the next app.
TEST_F(LoreMenu, UnlockedLoreRoundTripsThroughTheProfile) {
    // One unlock for each list. The face is recorded as armour FACE, and the gorgon it shows stays
    // locked, as the races expected below confirm.
    lore->unlockRace(Character::NAGA);
    lore->unlockLore(Item(Item::CORVALE, Item::WEAPON, 1));
    lore->unlockLore(Face(Character::GORGON));
    UserData::ProfileRefresh live;
    // Saving takes two steps: the lore list puts its flags into the refresh, then saveSettings
    // carries the refresh into the profile.
    lore->saveUnlocked(live);
    UserData::saveSettings(live);
    // std::as_const picks the const lookup, so reading the record cannot alter the settings being
    // checked.
    const Amf3Value& record = std::as_const(UserData::settings)["loreUnlocked"];
    EXPECT_EQ(record["races"].size(), size_t(Character::RACE_TOTAL));
    EXPECT_EQ(record["weapons"].size(), size_t(Item::WEAPON_TOTAL));
    EXPECT_EQ(record["armour"].size(), size_t(Item::ARMOUR_TOTAL));
    auto next = rebuilt();
    EXPECT_EQ(openIds(*next->racesList), (std::vector<int>{Character::ROGUE, Character::NAGA}));
    EXPECT_EQ(openIds(*next->weaponsList), std::vector<int>{Item::CORVALE});
    EXPECT_EQ(openIds(*next->armourList), std::vector<int>{Item::FACE});
}

TEST_F(LoreMenu, TheRecordIsReadOnceAndWrittenFromTheEntries) {
    // Race 1 is marked unlocked in the profile only after the menu's list was built, so the list
    // must not notice it.
    UserData::settings["loreUnlocked"]["races"] = Amf3Value::array();
    UserData::settings["loreUnlocked"]["races"].push(true);
    UserData::settings["loreUnlocked"]["races"].push(true);
    EXPECT_FALSE(lore->racesList->options[1]->active);
    lore->unlockRace(Character::GOBLIN);
    // The flags come from the entries and not from the profile: race 1 is still false here
    // although the stored array says true, and the goblin is true although it was never stored.
    const auto races = LoreMenuList::unlockedFlags(*lore->racesList);
    EXPECT_TRUE(races[0]);
    EXPECT_FALSE(races[1]);
    EXPECT_TRUE(races[Character::GOBLIN]);
}

TEST_F(LoreMenu, IdentifyingAMonsterOfALockedRaceUnlocksItOnceWithOneLine) {
    const auto kobold = std::make_shared<Monster>(nullptr, Character::KOBOLD, 1);
    // Set beforehand so that the unlock has something to clear; an unvisited option is how the
    // menu marks a branch as holding something new.
    lore->racesOption->visited = true;
    lore->unlockLore(*kobold);
    EXPECT_EQ(timesPrinted(*game->console, "new lore unlocked"), 1);
    const MenuOption& entry = *lore->racesList->options[Character::KOBOLD];
    EXPECT_TRUE(entry.active);
    EXPECT_FALSE(entry.hidden);
    EXPECT_FALSE(entry.visited);
    EXPECT_FALSE(lore->racesOption->visited);
    EXPECT_NE(lore->racesList->optionsToString().find("kobold"), std::string::npos);

    // Marked visited again to show that a repeated unlock neither prints nor flags the branch as
    // new.
    lore->racesOption->visited = true;
    lore->unlockLore(*kobold);
    EXPECT_EQ(timesPrinted(*game->console, "new lore unlocked"), 1);
    EXPECT_TRUE(lore->racesOption->visited);
    // The rogue's own race was never locked: nothing to print.
    lore->unlockRace(Character::ROGUE);
    EXPECT_EQ(timesPrinted(*game->console, "new lore unlocked"), 1);
}

// The identify rune reaches the lore through the hook the game sets up.
TEST_F(LoreMenu, TheIdentifyHookUnlocksTheRace) {
    // An assertion, not an expectation, so that the test ends here instead of calling an empty
    // hook.
    ASSERT_TRUE(EffectReach::unlockLore);
    EffectReach::unlockLore(Character::SKELETON);
    EXPECT_TRUE(lore->racesList->options[Character::SKELETON]->active);
    // The ids just below and just above the valid range are ignored, which leaves the single line
    // printed for the skeleton.
    EffectReach::unlockLore(-1);
    EffectReach::unlockLore(Character::RACE_TOTAL);
    EXPECT_EQ(timesPrinted(*game->console, "new lore unlocked"), 1);
}

TEST_F(LoreMenu, ItemsUnlockTheirOwnEntryAndMarkTheirListsNew) {
    // The item to unlock, the list and index where it must appear, and the option leading to that
    // list, which must turn unvisited.
    struct Case {
        std::shared_ptr<Item> item;
        std::shared_ptr<MenuList> list;
        int entry;
        std::shared_ptr<MenuOption> listOption;
    };
    const std::vector<Case> cases = {
        {std::make_shared<Item>(Item::GUN_LEECH, Item::WEAPON, 3), lore->weaponsList,
         Item::GUN_LEECH, lore->weaponsOption},
        {std::make_shared<Item>(Item::FEZ, Item::ARMOUR, 1), lore->armourList, Item::FEZ,
         lore->armourOption},
        // A face is armour "face", whatever race it shows.
        {std::make_shared<Face>(Character::TROLL), lore->armourList, Item::FACE,
         lore->armourOption},
    };
    for (const auto& c : cases) {
        // All three are set again for each row, because the previous unlock cleared the items
        // option and one of the two below it.
        lore->itemsOption->visited = lore->weaponsOption->visited = lore->armourOption->visited =
            true;
        lore->unlockLore(*c.item);
        EXPECT_TRUE(c.list->options[size_t(c.entry)]->active) << c.entry;
        EXPECT_FALSE(c.listOption->visited) << c.entry;
        EXPECT_FALSE(lore->itemsOption->visited) << c.entry;
    }
    // Both armour rows add up in one list, and the knowledge gained from the face does not spread
    // to the troll's race.
    EXPECT_EQ(openIds(*lore->armourList), (std::vector<int>{Item::FACE, Item::FEZ}));
    EXPECT_FALSE(lore->racesList->options[Character::TROLL]->active);
    // Runes, hearts and gems have no lore.
    lore->unlockLore(Item(Item::LIGHT, Item::RUNE));
    // Three rows gave three lines, so the rune above printed nothing.
    EXPECT_EQ(timesPrinted(*game->console, "new lore unlocked"), 3);
}

TEST_F(LoreMenu, ResetLocksEverythingButTheRogue) {
    // Race 0 is included although it is open already; unlocking it again is harmless.
    for (int race = 0; race < Character::RACE_TOTAL; ++race)
        lore->unlockRace(race);
    lore->unlockLore(Item(Item::KNIFE, Item::WEAPON, 1));
    lore->unlockLore(Item(Item::FLIES, Item::ARMOUR, 1));
    // The lists are locked in place, and the rogue must come out open again without any help from
    // the profile.
    lore->reset();
    EXPECT_EQ(openIds(*lore->racesList), std::vector<int>{Character::ROGUE});
    EXPECT_TRUE(openIds(*lore->weaponsList).empty());
    EXPECT_TRUE(openIds(*lore->armourList).empty());
    menu->reset(true);
    EXPECT_EQ(openIds(*menu->loreList->racesList), std::vector<int>{Character::ROGUE});
}

// Unlocked lore outlives the run: a soft reset leaves it, a hard one takes it.
TEST_F(LoreMenu, OnlyAHardResetLocksTheLore) {
    // False asks for the soft reset, the counterpart of the reset(true) in the test before.
    lore->unlockRace(Character::ORC);
    menu->reset(false);
    EXPECT_TRUE(menu->loreList->racesList->options[Character::ORC]->active);
}

TEST_F(LoreMenu, TheMapPagesSecondLineFollowsTheCounts) {
    // The line shows the share still left, rounded up: with 3 of 7 counted, 4/7 is 57.1 and reads
    // 58%; with 8 of 9, 11.1 reads 12%. A total of 0 gives an empty line, whatever the count, so
    // nothing is divided by zero.
    const struct {
        int total, count;
        const char* line;
    } cases[] = {{0, 0, ""},    {0, 4, ""},    {7, 0, "100%"}, {7, 3, "58%"},   {7, 7, "0%"},
                 {3, 1, "67%"}, {3, 2, "34%"}, {1, 1, "0%"},   {100, 1, "99%"}, {9, 8, "12%"}};
    for (const auto& c : cases)
        EXPECT_EQ(LoreMenuList::completionLine(c.total, c.count), c.line)
            << c.total << " " << c.count;
}

TEST_F(LoreMenu, TheMapPageNamesTheLevelAndFollowsItLive) {
    // Rows with a total of 0 expect the name alone, without a trailing newline. The pocket and the
    // two area maps are named without a level number.
    const struct {
        int level, type, total, count;
        const char* text;
    } cases[] = {
        {1, Map::MAIN_DUNGEON, 0, 0, "dungeons : 1"},
        {1, Map::MAIN_DUNGEON, 7, 3, "dungeons : 1\n58%"},
        {1, Map::MAIN_DUNGEON, 7, 0, "dungeons : 1\n100%"},
        {2, Map::ITEM_DUNGEON, 5, 5, "pocket\n0%"},
        {Map::OVERWORLD, Map::AREA, 0, 0, "overworld"},
        {Map::UNDERWORLD, Map::AREA, 0, 0, "underworld"},
    };
    for (const auto& c : cases) {
        // The map and its counts are in place before the page is opened, because opening draws the
        // text at once.
        game->map = std::make_shared<Map>(c.level, c.type);
        game->map->completionTotal = c.total;
        game->map->completionCount = c.count;
        openAt({0});
        EXPECT_TRUE(menu->infoTextBox->visible);
        EXPECT_EQ(menu->infoTextBox->text(), c.text);
    }
    // Shown, it is drawn again on idle frames: the count falling reaches the page.
    game->map->completionTotal = 4;
    game->map->completionCount = 4;
    // One frame is enough to bring the page up to date, with no key pressed and no new selection.
    // With 4 of 4 counted it reads 0%, and with 1 of 4 it reads 75%.
    menu->main();
    EXPECT_EQ(menu->infoTextBox->text(), "underworld\n0%");
    game->map->completionCount = 1;
    menu->main();
    EXPECT_EQ(menu->infoTextBox->text(), "underworld\n75%");
    // Its own look does not stay behind on the box.
    EXPECT_EQ(menu->infoTextBox->align, "left");
    EXPECT_EQ(menu->infoTextBox->backgroundCol, Menu::BACKGROUND_COL);
    // The box's settings are back to the menu's own, while the picture already drawn keeps the map
    // page's background.
    EXPECT_EQ(menu->infoTextBox->bitmapData->getPixel32(0, 0), LoreMenuList::MAP_BACKGROUND_COL);
}

TEST_F(LoreMenu, TheLogPageShowsTheLastFifteenLines) {
    for (int i = 1; i <= 20; ++i)
        game->console->print("line " + std::to_string(i));
    openAt({1});
    EXPECT_EQ(menu->infoTextBox->text(), game->console->getLog(MenuInfo::TEXT_BOX_LINES));
    EXPECT_NE(menu->infoTextBox->text().find("LINE 20"), std::string::npos);
    EXPECT_EQ(menu->infoTextBox->text().find("LINE 5\n"), std::string::npos);
    EXPECT_FALSE(menu->infoTextBox->wordWrap);
}

TEST_F(LoreMenu, APageShowsOnlyForAnUnlockedEntry) {
    // Selecting a locked entry leaves the box hidden. Unlocking it while it is still selected
    // brings its page up without another move.
    openAt({2, Character::KOBOLD});
    EXPECT_FALSE(menu->infoTextBox->visible);
    lore->unlockRace(Character::KOBOLD);
    EXPECT_TRUE(menu->infoTextBox->visible);
    EXPECT_EQ(menu->infoTextBox->text(), LoreMenuList::raceText(Character::KOBOLD));
    // The same for a weapon, one level deeper: items, then weapons, then the dagger.
    openAt({3, 0, Item::DAGGER});
    EXPECT_FALSE(menu->infoTextBox->visible);
    lore->unlockLore(Item(Item::DAGGER, Item::WEAPON, 1));
    EXPECT_EQ(menu->infoTextBox->text(), LoreMenuList::weaponText(Item::DAGGER));
}

// The pages of a few races, weapons and armour, line by line from the tables.
TEST_F(LoreMenu, PagesMatchTheirListing) {
    std::vector<std::string> lines;
    // Splits a page at its newlines and quotes each piece, so that blank lines and trailing spaces
    // show in the fixture. "a\n\nb" becomes three lines: "a", "" and "b".
    auto add = [&](const std::string& title, const std::string& text) {
        lines.push_back("== " + title);
        size_t from = 0;
        for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back("\"" + text.substr(from, at - from) + "\"");
        // What follows the last newline is added even when empty, so a page ending in a newline
        // differs from one that does not.
        lines.push_back("\"" + text.substr(from) + "\"");
    };
    for (int race : {Character::ROGUE, Character::KOBOLD, Character::UMBER_HULK, Character::BALROG})
        add("race " + std::to_string(race), LoreMenuList::raceText(race));
    for (int weapon : {Item::KNIFE, Item::SHORT_BOW, Item::CHAKRAM, Item::GUN_LEECH, Item::COG})
        add("weapon " + std::to_string(weapon), LoreMenuList::weaponText(weapon));
    for (int armour : {Item::FLIES, Item::INVISIBILITY, Item::FACE, Item::YENDOR})
        add("armour " + std::to_string(armour), LoreMenuList::armourText(armour));
    // The comparison depends on the order of the loops above; adding or moving an id changes the
    // listing and needs the fixture regenerated.
    compareWithFixture(std::string(VESSAMINE_TEST_DATA) + "/lore_pages.txt",
                       "# Lore pages, one block per entry, each line quoted; regenerate with "
                       "VESSAMINE_REGEN_GOLDEN=1.\n",
                       lines);
}

} // namespace
