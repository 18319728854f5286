// Hot keys: recording from the menu, binding, replay with its replacements, polling, labels,
// the stored form, damaged stored paths, and the touch buttons' fixed paths.
#include <cctype>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ConsoleLines.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "phys/Collider.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/MenuOptionStack.h"
#include "ui/menu/MissileButton.h"

namespace {

// Gets hot key paths from three sources, a recording made by walking the menu, stored XML read by
// HotKeyMap::init, and the touch buttons' own paths, then replays them and checks the result
// mostly by counting console lines. Recording is startRecording for a slot followed by a walk to a
// leaf. Replay is a direct execute, a key press polled by menu->main, or a touch. The rune and
// heart tests put entries straight into the inventory lists, so they control the label, count and
// position that a replay has to cope with.
struct Step {
    std::string selection, name, context;
};

// Selections are strings, not numbers, so that damaged values such as "x1" or "3 " can be written.
// With no steps the result is a bare hotKey element, the form of an empty slot.
Amf3Value hotKeyXml(const std::vector<Step>& steps) {
    auto doc = std::make_shared<pugi::xml_document>();
    auto root = doc->append_child("hotKey");
    for (const Step& s : steps) {
        auto b = root.append_child("branch");
        b.append_attribute("selection") = s.selection.c_str();
        b.append_attribute("name") = s.name.c_str();
        b.append_attribute("context") = s.context.c_str();
    }
    return Amf3Value(doc);
}

std::string text(const Amf3Value& xml) {
    std::ostringstream out;
    xml.xml().print(out, "", pugi::format_raw);
    return out.str();
}

class HotKeys : public UiGameFixture {
  protected:
    GameMenu* menu = nullptr;
    InventoryMenuList* inv = nullptr;
    std::vector<std::string> traces;
    std::shared_ptr<std::vector<std::string>> savedRuneNames;

    void TearDown() override {
        // Item::runeNames is static and outlives the test, so the names put aside in SetUp go back
        // before the game is torn down.
        Item::runeNames = savedRuneNames;
        UiGameFixture::TearDown();
    }

    void SetUp() override {
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        inv = menu->inventoryList.get();
        game->player = std::make_shared<Player>();
        game->player->health = 5;
        game->player->totalHealth = 10;
        if (!game->console) game->console = std::make_shared<Console>();
        Game::trace = [this](const std::string& line) { traces.push_back(line); };
        // A replay stops at an option that is not active, and the preset paths for shooting and
        // searching begin in actions, so this has to be on for them to get anywhere.
        menu->actionsOption->active = true;
        // Known runes: unknown ones all read "rune of ?" and stand in for each other.
        savedRuneNames = Item::runeNames;
        // A new vector replaces the shared one instead of being written over it, so the revealName
        // calls below leave the saved names untouched.
        Item::runeNames = std::make_shared<std::vector<std::string>>(size_t(Item::RUNE_TOTAL),
                                                                     Item::UNIDENTIFIED);
        Item::revealName(Item::HEAL);
        Item::revealName(Item::LIGHT);
    }

    int printed(const std::string& text) const { return timesPrinted(*game->console, text); }

    // Adds a rune entry without going through Item::collect. A negative position appends;
    // otherwise the entry is inserted at that index, which must not exceed the list's size.
    // setTotal puts the count into the label, so two heal runes read "2 x " and the name, while
    // singleName stays without it.
    std::shared_ptr<MenuOptionStack> carryRune(int rune, int count, int at = -1) {
        auto item = std::make_shared<Item>(rune, Item::RUNE);
        auto entry = std::make_shared<MenuOptionStack>(item->nameToString(), inv->runeActionList);
        entry->userData = std::shared_ptr<Item>(item);
        entry->setTotal(count);
        auto& list = inv->runesList->options;
        list.insert(at < 0 ? list.end() : list.begin() + at, entry);
        inv->runesOption->active = true;
        return entry;
    }

    // Walks the positions from the trunk, stepping right at each.
    void walk(const std::vector<int>& path) {
        // The walk goes on from the list the menu is in and does not reset it. Recording relies on
        // this, since a reset would leave the trunk that startRecording has just entered.
        for (int at : path) {
            menu->select(at);
            menu->stepRight();
        }
    }

    // Starts recording into a slot: options, "set hot key", the slot.
    void startRecording(int slot) {
        // setTrunk drops whatever branch the last walk left, so the positions 3, 10 and slot count
        // from a known place. Choosing the slot enters the trunk again, on top of the hot key
        // list, and the next walk counts from there.
        menu->setTrunk(menu->trunk);
        walk({3, 10, slot});
    }

    void pressFrame(std::initializer_list<int> slots) {
        // The keys stay down after the call, so pressing the same slot again without releaseAll
        // counts as holding it.
        for (int slot : slots)
            Key::onKeyDown(Key::custom[size_t(Menu::HOT_KEY_OFFSET + slot)]);
        menu->main();
    }
    void releaseAll() {
        for (int slot = 0; slot < Menu::HOT_KEY_TOTAL; ++slot)
            Key::onKeyUp(Key::custom[size_t(Menu::HOT_KEY_OFFSET + slot)]);
        // The menu has to poll once with the keys up to notice the release; otherwise the next
        // press would still look held.
        menu->main();
    }
};

} // namespace

TEST_F(HotKeys, ThePresetsLoadAndWriteBackAsStored) {
    const Amf3Value& stored = UserData::settings["hotKeyMaps"];
    for (int slot = 0; slot < Menu::HOT_KEY_TOTAL; ++slot) {
        SCOPED_TRACE(slot);
        const auto& map = menu->hotKeyMaps[size_t(slot)];
        // Slots 0 to 5 come with presets and the rest start empty, which is why the recording
        // tests bind slots 6 and 7.
        ASSERT_EQ(map != nullptr, slot < 6);
        if (map) {
            EXPECT_EQ(text(map->toXML()), text(stored[slot]));
        }
    }
    EXPECT_EQ(text(menu->hotKeyMaps[0]->toXML()),
              "<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/><branch "
              "selection=\"3\" name=\"shoot\" context=\"missile\"/></hotKey>");
}

TEST_F(HotKeys, RecordingBindsTheLeafWithoutRunningItAndAStepLeftOutUnbinds) {
    startRecording(6);
    ASSERT_TRUE(menu->isRecording());
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
    // The four lists are the trunk, options, the hot key list and the trunk again. The recorded
    // path starts at that second trunk, so it holds two steps below, not five.
    EXPECT_EQ(menu->branch.size(), 4u) << "the trunk a second time";
    walk({0, 0}); // actions, search
    EXPECT_FALSE(menu->isRecording());
    EXPECT_EQ(menu->branch.size(), 1u);
    EXPECT_EQ(printed("beginning search"), 0) << "bound, not run";
    ASSERT_TRUE(menu->hotKeyMaps[6]);
    EXPECT_EQ(menu->hotKeyMaps[6]->steps.size(), 2u);
    EXPECT_EQ(menu->hotKeyMaps[6]->steps[1].option, menu->searchOption);

    startRecording(7);
    walk({0});
    menu->stepLeft(); // out of actions
    menu->stepLeft(); // out of the trunk the recording began in
    EXPECT_FALSE(menu->isRecording());
    EXPECT_EQ(menu->currentMenuList, menu->hotKeyList);
    EXPECT_EQ(menu->hotKeyMaps[7], nullptr);
}

TEST_F(HotKeys, ACommandRecordedWhileUnavailableWaitsUntilItIs) {
    ASSERT_FALSE(menu->jumpOption->active);
    startRecording(6);
    walk({0, 4});
    ASSERT_TRUE(menu->hotKeyMaps[6]);
    // A replay does not undo the steps it has taken: refused at its first step it leaves the menu
    // in the trunk, refused at its second it leaves it in actions.
    menu->actionsOption->active = false;
    menu->hotKeyMaps[6]->execute();
    EXPECT_EQ(menu->currentMenuList, menu->trunk) << "actions off: nothing entered";
    menu->actionsOption->active = true;
    menu->hotKeyMaps[6]->execute();
    EXPECT_EQ(menu->currentMenuList, menu->actionsList) << "jump off: the replay stops there";
}

TEST_F(HotKeys, AUsedUpRuneIsFoundAgainByNameWhateverItsCount) {
    auto heal = carryRune(Item::HEAL, 1);
    startRecording(6);
    walk({1, 2, 0, 1}); // inventory, runes, the rune, eat
    ASSERT_TRUE(menu->hotKeyMaps[6]);
    const auto& map = menu->hotKeyMaps[6];
    // Eaten up: its entry leaves the list, inactive.
    heal->active = false;
    inv->runesList->options.clear();
    map->execute();
    EXPECT_EQ(printed(" eats "), 0) << "gone with no replacement: the replay ends";
    // The light rune takes position 0, where the recorded heal rune stood, and the new heal rune
    // comes at 1 with a count of 3 in its label. Neither the old position nor the full label
    // matches, so the rune's name has to find it, and the step's selection moves from 0 to 1.
    carryRune(Item::LIGHT, 1);
    auto again = carryRune(Item::HEAL, 3);
    map->execute();
    EXPECT_EQ(printed(" eats "), 1);
    EXPECT_EQ(map->steps[2].option, again) << "the replacement stands in the path for good";
    EXPECT_EQ(map->steps[2].selection, 1);
}

TEST_F(HotKeys, AGoneHeartIsReplacedByAnyHeart) {
    auto makeHeart = [&](int race) {
        auto item = std::make_shared<Item>(race, Item::HEART);
        auto entry = std::make_shared<MenuOptionStack>(item->nameToString(), inv->heartActionList);
        entry->userData = std::shared_ptr<Item>(item);
        // Both heart entries carry this context although their races differ, which lets an orc
        // heart answer for a kobold heart.
        entry->context = "heart";
        inv->heartsList->options.push_back(entry);
        inv->heartsOption->active = true;
        return entry;
    };
    auto kobold = makeHeart(Character::KOBOLD);
    startRecording(6);
    walk({1, 3, 0, 0}); // inventory, hearts, the heart, eat
    ASSERT_TRUE(menu->hotKeyMaps[6]);
    kobold->active = false;
    inv->heartsList->options.clear();
    auto orc = makeHeart(Character::ORC);
    menu->hotKeyMaps[6]->execute();
    EXPECT_EQ(printed(" eats "), 1);
    EXPECT_EQ(menu->hotKeyMaps[6]->steps[2].option, orc);
}

TEST_F(HotKeys, ALoadedPathFindsItsEntryByLabelAndContextNotPlace) {
    const std::string healLabel = carryRune(Item::HEAL, 2)->name;
    ASSERT_EQ(healLabel.substr(0, 4), "2 x ");
    auto map = std::make_shared<HotKeyMap>(6, menu);
    const auto stored = hotKeyXml({{"1", "inventory", "null"},
                                   {"2", "runes", "null"},
                                   {"0", healLabel, "null"},
                                   {"1", "eat", "null"}});
    map->init(&stored);
    ASSERT_EQ(map->length, 4);
    // Another rune now stands where the stored one stood.
    carryRune(Item::LIGHT, 1, 0);
    map->execute();
    EXPECT_EQ(printed(" eats "), 1);
    EXPECT_EQ(printed("eats " + inv->runesList->options[0]->name), 0)
        << "not the rune at the stored place";
    EXPECT_EQ(map->steps[2].selection, 1);
    EXPECT_EQ(map->toXML().xml().child("branch").attribute("name").value(),
              std::string("inventory"));
}

TEST_F(HotKeys, ALoadedStackStepFindsItsRunesWhateverTheirCount) {
    auto heal = carryRune(Item::HEAL, 2);
    const auto stored = hotKeyXml({{"1", "inventory", "null"},
                                   {"2", "runes", "null"},
                                   {"0", heal->name, "null"},
                                   {"1", "eat", "null"}});
    // The count changes after the XML has taken the label, so the path asks for "2 x" while the
    // entry now reads "3 x". The lookup has to leave the count out of the comparison.
    heal->setTotal(3);
    carryRune(Item::LIGHT, 1, 0);
    HotKeyMap map(6, menu);
    map.init(&stored);
    map.execute();
    EXPECT_EQ(printed("eats " + heal->singleName), 1);
    EXPECT_EQ(map.steps[2].option, heal);
}

TEST_F(HotKeys, DamagedStoredPathsLoadWhatTheyCanAndNeverBindNothing) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int length;
        bool traced;
    };
    std::vector<Step> tooLong(HotKeyMap::MAX_STEPS + 3, Step{"0", "actions", "null"});
    // Loading keeps the steps before the first bad one: with "x1" second, one step remains and a
    // line is traced. Position 99 is a proper number, so it loads untraced with both steps, and
    // whether it fits a list is left to the replay, which must not throw.
    const std::vector<Case> cases = {
        {"no branches", {}, 0, false},
        {"a selection that is no number",
         {{"0", "actions", "null"}, {"x1", "jump", "null"}},
         1,
         true},
        {"a negative selection", {{"-2", "actions", "null"}}, 0, true},
        {"a selection with trailing text", {{"3 ", "options", "null"}}, 0, true},
        {"longer than the tree is deep", tooLong, HotKeyMap::MAX_STEPS, true},
        {"a position past every list",
         {{"99", "actions", "null"}, {"0", "search", "null"}},
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traces.clear();
        HotKeyMap map(0, menu);
        const auto xml = hotKeyXml(c.steps);
        map.init(&xml);
        EXPECT_EQ(map.length, c.length);
        EXPECT_EQ(!traces.empty(), c.traced);
        EXPECT_NO_THROW(map.execute());
    }
    // An element without steps loads as an empty slot.
    UserData::settings["hotKeyMaps"][0] = hotKeyXml({});
    GameMenu fresh(320, 205);
    EXPECT_EQ(fresh.hotKeyMaps[0], nullptr);
    EXPECT_NE(fresh.hotKeyMaps[1], nullptr);
}

TEST_F(HotKeys, APressReplaysOnceTheLowestSlotFirst) {
    pressFrame({1});
    pressFrame({1});
    pressFrame({1});
    EXPECT_EQ(printed("beginning search"), 1) << "held: once";
    releaseAll();
    // Slot 2's key goes down first, yet slot 1 is the one replayed, so polling order decides and
    // not the order of the presses.
    pressFrame({2, 1});
    EXPECT_EQ(printed("beginning search"), 2) << "slot 1 before slot 2";
    EXPECT_TRUE(menu->hotKeyDown[1]);
    EXPECT_FALSE(menu->hotKeyDown[2]) << "no second hot key in the same frame";
    releaseAll();
}

TEST_F(HotKeys, AHotKeyPressedWhileRecordingEndsItUnboundAndReplays) {
    startRecording(7);
    walk({0});
    // While recording, reaching a leaf binds it without running it. One search line therefore
    // shows that the recording had ended before the replay reached its leaf.
    pressFrame({1});
    EXPECT_FALSE(menu->isRecording());
    EXPECT_EQ(menu->hotKeyMaps[7], nullptr);
    EXPECT_EQ(printed("beginning search"), 1);
    releaseAll();
}

TEST_F(HotKeys, LabelsFollowTheBoundKey) {
    auto labels = HotKeyMap::getOptionsHotKeyed(*menu->actionsList, menu->hotKeyMaps);
    EXPECT_EQ(labels[0], "(" + Key::keyString(Key::custom[6]) + ")");
    EXPECT_EQ(labels[3], "(" + Key::keyString(Key::custom[5]) + ")") << "a toggle's first label";
    EXPECT_EQ(labels[5], "");
    // Labels are made from Key::custom at the time of the call, so a changed key shows once they
    // are asked for again. Index 6 is the key of slot 1, index 5 that of slot 0.
    Key::custom[6] = Key::custom[6] + 1;
    labels = HotKeyMap::getOptionsHotKeyed(*menu->actionsList, menu->hotKeyMaps);
    EXPECT_EQ(labels[0], "(" + Key::keyString(Key::custom[6]) + ")");
}

TEST_F(HotKeys, TouchButtonsReplayTheirFixedPathsFromTheTouch) {
    MissileButton shoot;
    shoot.initHotKey(game->gameMenu);
    IconButton search;
    search.setId(IconButton::SEARCH);
    search.initHotKey(game->gameMenu);
    // Standing in a wall makes the shot fail with a console line, which gives the test something
    // to count for each replay.
    game->player->mapProperties = Collider::WALL;
    menu->missileOption->active = true;
    shoot.setDisabled(true);
    EXPECT_EQ(shoot.alpha, 0.5);
    shoot.onMouseDown();
    shoot.onMouseUp();
    EXPECT_EQ(printed("the stone around you resists"), 0) << "disabled: ignored";
    shoot.setDisabled(false);
    EXPECT_EQ(shoot.alpha, 1);
    shoot.onMouseDown();
    EXPECT_EQ(shoot.frame, "over");
    shoot.onMouseUp();
    EXPECT_EQ(shoot.frame, "up");
    EXPECT_EQ(printed("the stone around you resists"), 1);
    search.onMouseDown();
    EXPECT_TRUE(search.overlayShown);
    search.onMouseUp();
    EXPECT_FALSE(search.overlayShown);
    EXPECT_EQ(printed("beginning search"), 1);
    Game::dialog = Dialog::open("busy", "a dialog");
    search.pressFrame = -5;
    search.onMouseDown();
    EXPECT_EQ(printed("beginning search"), 1) << "a dialog is open";
    Game::dialog = nullptr;
}
