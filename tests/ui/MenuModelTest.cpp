// The menu's model on the test tree: option kinds, selection, stepping, where a leaf lands,
// text entry, lists shared by two menus and the carousel.
#include "MenuTestTree.h"
#include "UiGameFixture.h"

#include <gtest/gtest.h>

#include "ui/menu/DeathMenu.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/PlayerConsumedMenu.h"
#include "ui/menu/TitleMenu.h"

namespace {

// Drives the menus without a game, mostly by calling the model directly instead of pressing keys.
// Speed and key bindings are static, so SetUp gives each test the same start.
class MenuModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Menu::game = nullptr;
        Menu::moveDelay = 4;
        Key::resetForTests();
        Key::custom = Key::defaultKeys();
    }
    void TearDown() override { Key::resetForTests(); }
    // Into the trunk entry at `n`.
    static void enter(Menu& m, int n) {
        m.select(n);
        m.stepRight();
    }
};

} // namespace

TEST_F(MenuModelTest, StackLabelFollowsItsTotal) {
    MenuOptionStack stack("rune");
    struct Case {
        int total;
        // The total goes up and then back down, so a count left over from an earlier label would
        // show. Totals of 1 and 0 both give the bare name.
        const char* label;
    } cases[] = {{1, "rune"},       {2, "2 x rune"}, {3, "3 x rune"},
                 {12, "12 x rune"}, {1, "rune"},     {0, "rune"}};
    for (const Case& c : cases) {
        stack.setTotal(c.total);
        EXPECT_EQ(stack.name, c.label) << c.total;
    }
    stack.setTotal(3);
    // The bare name is kept apart from the label, so after changing it the label has to be rebuilt
    // by updateName, which puts the stored total of 3 back in front.
    stack.singleName = "heart";
    stack.updateName();
    EXPECT_EQ(stack.name, "3 x heart");
}

TEST_F(MenuModelTest, ColumnTextHidesLabelsAndAddsHotKeyLabels) {
    MenuList list({std::make_shared<MenuOption>("eat"), std::make_shared<MenuOption>("drop"),
                   std::make_shared<MenuOption>("throw")});
    list.options[1]->hidden = true;
    // A hidden option still takes up a line, left blank. Columns place line n by its index, so
    // dropping the line would shift the entries after it away from their selection numbers.
    EXPECT_EQ(list.optionsToString(), "eat\n\nthrow");
    // Runs parallel to the options, one label for each. An empty label adds no trailing space, and
    // a hidden option stays blank.
    std::vector<std::string> hot = {"1", "", "q"};
    EXPECT_EQ(list.optionsToString(",", &hot), "eat 1,,throw q");
    auto target = std::make_shared<MenuList>();
    // Redirects hidden options as well as shown ones.
    list.changeTargets(target);
    for (auto& o : list.options)
        EXPECT_EQ(o->target, target);
}

// The branch is the path of lists from the trunk to the current one. The previous list is the one
// before the current on that path, and the next list is the target of the selected option, so it
// changes with the selection.
TEST_F(MenuModelTest, SteppingRightAndLeftKeepsTheBranchAndRememberedSelections) {
    TestMenu m(320, 205);
    EXPECT_EQ(m.branch.size(), 1u);
    EXPECT_EQ(m.nextMenuList, m.actions);
    enter(m, TestMenu::LONG);
    EXPECT_EQ(m.currentMenuList, m.longList);
    EXPECT_EQ(m.previousMenuList, m.trunk);
    EXPECT_TRUE(m.listInBranch(m.trunk));
    // Stored in the list itself as well as in the menu, which is how entering the list again finds
    // entry 7.
    m.select(7);
    m.stepLeft();
    EXPECT_EQ(m.currentMenuList, m.trunk);
    EXPECT_EQ(m.previousMenuList, nullptr);
    EXPECT_EQ(m.nextMenuList, m.longList);
    EXPECT_FALSE(m.listInBranch(m.longList));
    m.stepLeft(); // at the trunk: nothing
    EXPECT_EQ(m.branch.size(), 1u);
    m.stepRight();
    EXPECT_EQ(m.selection, 7);
    EXPECT_EQ(m.currentMenuList->selection, 7);
}

TEST_F(MenuModelTest, InactiveEntriesAreNotEnteredUnlessRecordingAllowsThem) {
    TestMenu m(320, 205);
    enter(m, TestMenu::LOCKED);
    EXPECT_EQ(m.currentMenuList, m.trunk) << "inactive: nothing happens";
    enter(m, TestMenu::INACTIVE_NEW);
    EXPECT_TRUE(m.executed.empty()) << "an inactive leaf is not executed";
    // Having a map to record into is what puts the menu in recording mode. Inactive lists can then
    // be entered, so that a path through them can be recorded, while key changing and seed entry
    // stay closed.
    m.hotKeyMapRecord = std::make_shared<HotKeyMap>(0, &m);
    EXPECT_TRUE(m.enterable(*m.trunk->options[TestMenu::LOCKED])) << "recordable while recording";
    EXPECT_FALSE(m.enterable(*m.changeKeysOption));
    EXPECT_FALSE(m.enterable(*m.seed->option));
    enter(m, TestMenu::LOCKED);
    EXPECT_EQ(m.currentMenuList, m.locked);
    m.stepRight(); // a leaf while recording: home, quietly, nothing run
    EXPECT_EQ(m.currentMenuList, m.trunk);
    EXPECT_TRUE(m.executed.empty());
}

// A leaf's step says how many lists to go back before stepping right once. Step 0 goes to the
// trunk, step 1 from the actions returns to the actions, and step 2 from trunk, actions, sub goes
// back to the trunk and right into the actions, a branch of two.
TEST_F(MenuModelTest, LeavesLandWhereTheirSelectionStepSays) {
    TestMenu m(320, 205);
    m.trunk->selection = TestMenu::ACTIONS;
    enter(m, TestMenu::ACTIONS);
    m.stepRight(); // "wait": back to the trunk at its remembered selection
    EXPECT_EQ(m.executed.back(), "wait");
    EXPECT_EQ(m.branch.size(), 1u);
    EXPECT_EQ(m.selection, TestMenu::ACTIONS);
    // No frame has run since the leaf was executed, so the lock is still on; the frame loop lifts
    // it once no key is held.
    EXPECT_TRUE(m.keyLock);

    enter(m, TestMenu::ACTIONS);
    m.select(2);
    m.stepRight(); // "again", step 1: re-enters its own list
    EXPECT_EQ(m.executed.back(), "again");
    EXPECT_EQ(m.currentMenuList, m.actions);
    EXPECT_EQ(m.selection, 2);

    m.select(3);
    m.stepRight();
    EXPECT_EQ(m.currentMenuList, m.sub);
    m.stepRight(); // "deep", step 2: two lists back, then right again
    EXPECT_EQ(m.executed.back(), "deep");
    EXPECT_EQ(m.currentMenuList, m.actions);
    EXPECT_EQ(m.branch.size(), 2u);
}

TEST_F(MenuModelTest, TheStepIsReadAfterTheHookFromTheOptionThenSelected) {
    struct Moving : TestMenu {
        using TestMenu::TestMenu;
        // Moves the selection inside the hook. Were the step read before the hook, that of "wait"
        // would apply and the menu would land on the trunk; read afterwards, step 1 of "again"
        // keeps it in the actions.
        void executeSelection() override {
            TestMenu::executeSelection();
            select(2); // onto "again", step 1
        }
    } m(320, 205);
    enter(m, TestMenu::ACTIONS);
    m.stepRight(); // "wait" would go to the trunk
    EXPECT_EQ(m.currentMenuList, m.actions);
    EXPECT_EQ(m.selection, 2);
}

TEST_F(MenuModelTest, AToggleIsRelabelledOnReEntry) {
    TestMenu m(320, 205);
    enter(m, TestMenu::TOGGLE);
    EXPECT_EQ(m.toggle->name, "turn off");
    m.stepRight();
    // The hook runs under the old label. The new one appears when the list is entered again, so
    // the record says "turn off" while the option already reads "turn on".
    EXPECT_EQ(m.executed.back(), "turn off");
    EXPECT_EQ(m.currentMenuList, m.toggleList);
    EXPECT_EQ(m.toggle->name, "turn on");
    EXPECT_EQ(m.toggle->state(), 1);
    m.stepRight();
    EXPECT_EQ(m.toggle->name, "turn off");
}

TEST_F(MenuModelTest, UsingUpAStackReturnsToTheTrunkInsteadOfStepping) {
    TestMenu m(320, 205);
    enter(m, TestMenu::ITEMS);
    // Opens the rune's own list; the step after it runs the leaf inside.
    m.stepRight();
    m.stepRight(); // eat one of two: back into the items, relabelled
    EXPECT_EQ(m.currentMenuList, m.items);
    EXPECT_EQ(m.rune->name, "rune");
    m.stepRight();
    m.stepRight(); // the last one: the items list is empty
    // Stepping back into the items would put the menu in a list with nothing to select, so the
    // trunk is used instead, still on the items entry.
    EXPECT_TRUE(m.items->options.empty());
    EXPECT_EQ(m.branch.size(), 1u);
    EXPECT_EQ(m.currentMenuList, m.trunk);
    EXPECT_EQ(m.selection, TestMenu::ITEMS);
}

TEST_F(MenuModelTest, AListShrunkUnderTheMenuIsBroughtIntoRange) {
    TestMenu m(320, 205);
    enter(m, TestMenu::LONG);
    m.select(11);
    // Changes the list without telling the menu, as game code may. Until the update, selection 11
    // points past the three entries left; the update brings both the menu's and the list's
    // selection to 2.
    m.longList->options.resize(3);
    m.update();
    EXPECT_EQ(m.selection, 2);
    EXPECT_EQ(m.longList->selection, 2);
    // Selecting clamps at both ends: 40 becomes 2, the last index, and -3 becomes 0.
    m.select(40);
    EXPECT_EQ(m.selection, 2);
    m.select(-3);
    EXPECT_EQ(m.selection, 0);
    m.longList->options.clear();
    m.update(); // an emptied current list sends the menu home
    EXPECT_EQ(m.currentMenuList, m.trunk);
    // The trunk is still on the LONG entry, so its target is the next list even though it is
    // empty.
    EXPECT_EQ(m.nextMenuList, m.longList);
}

TEST_F(MenuModelTest, ASelectionIsRememberedAcrossTwoMenusSharingAList) {
    TestMenu a(320, 205);
    TestMenu b(320, 240);
    // Each menu keeps its own trunk and branch, and just this target is shared. The remembered
    // selection belongs to the list, so each menu picks up what the other selected last when it
    // enters.
    b.trunk->options[TestMenu::LONG]->target = a.longList;
    enter(a, TestMenu::LONG);
    a.select(5);
    a.stepLeft();
    enter(b, TestMenu::LONG);
    EXPECT_EQ(b.currentMenuList, a.longList);
    EXPECT_EQ(b.selection, 5);
    b.select(9);
    // Reads the list's selection afresh on entry: b left it at 9, so a does not return to its own
    // earlier 5.
    a.stepRight();
    EXPECT_EQ(a.selection, 9);
}

TEST_F(MenuModelTest, TextEntryTakesSingleMatchingCharactersUpToTheLimit) {
    int calls = 0;
    // Takes one to four digits at most. The callback gets the list itself, so it can read the
    // input and give the option its final label.
    MenuInputList l("seed", "0-9", 4, [&](MenuInputList& in) {
        ++calls;
        in.option->name = "seed " + in.input;
    });
    EXPECT_FALSE(l.option->recordable);
    EXPECT_EQ(l.option->name, "seed");
    l.begin();
    EXPECT_EQ(l.option->name, "enter value");
    // The input takes key names as they come, so names longer than one character are refused even
    // where they contain digits, as "12" and "num1" do.
    for (const char* refused : {"a", "12", "num1", "spc", ""})
        l.addChar(refused);
    EXPECT_EQ(l.input, "");
    EXPECT_EQ(l.option->name, "enter value");
    l.addChar("1");
    l.addChar("2");
    EXPECT_EQ(l.option->name, "12");
    l.removeChar();
    l.removeChar();
    // Deleting the last character leaves an empty label; the prompt returns with begin, not here.
    EXPECT_EQ(l.option->name, "");
    l.removeChar(); // nothing left: nothing happens
    for (const char* c : {"9", "0", "4"})
        l.addChar(c);
    EXPECT_EQ(calls, 0);
    l.addChar("7"); // the limit ends the entry
    EXPECT_TRUE(l.done);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(l.option->name, "seed 9047");
    // Once the entry is done, further characters and another finish are ignored until begin clears
    // the input and the done flag.
    l.addChar("5");
    l.finish();
    EXPECT_EQ(calls, 1) << "the callback runs once";
    EXPECT_EQ(l.input, "9047");
    l.begin();
    EXPECT_FALSE(l.done);
    EXPECT_EQ(l.input, "");
}

TEST_F(MenuModelTest, CarouselSwitchesWhatIsShownOnlyWhileOpen) {
    auto carousel = std::make_shared<MenuCarousel>();
    auto a = std::make_shared<TestMenu>(320, 205);
    auto b = std::make_shared<TestMenu>(320, 240);
    carousel->addMenu(a);
    carousel->addMenu(b);
    // The menu refers back to its carousel through a weak pointer. The carousel owns its menus, so
    // a strong one would form a cycle that kept both alive.
    EXPECT_EQ(a->carousel.lock(), carousel);
    // The first menu added becomes the current one, and adding a second does not replace it.
    EXPECT_EQ(carousel->currentMenu, a);
    // While closed, the choice is just remembered; opening the carousel then shows the menu chosen
    // last.
    carousel->setCurrentMenu(b); // closed: nothing shows
    EXPECT_EQ(carousel->currentMenu, b);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_FALSE(b->active);
    carousel->activate();
    EXPECT_TRUE(b->visible);
    EXPECT_TRUE(b->active);
    EXPECT_FALSE(a->visible);
    carousel->setCurrentMenu(a); // open: one swaps for the other
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    carousel->deactivate();
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(carousel->active);
}

TEST_F(MenuModelTest, MenuSpeedIsBroughtIntoRange) {
    struct Case {
        // Speeds are held between 1 and 5. The lower bound matters most, because the speed divides
        // each animation step.
        int stored, used;
    } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 5}, {60, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(Menu::clampMoveDelay(c.stored), c.used) << c.stored;
    // Written straight to the static, so clampMoveDelay has no say. One frame must then finish the
    // opening with finite values, as a speed of 1 would.
    Menu::moveDelay = 0; // set around the profile check: still no division by it
    TestMenu m(320, 205);
    m.activate();
    m.main();
    EXPECT_EQ(m.alpha, 1);
    EXPECT_EQ(m.help->y, -18);
    EXPECT_EQ(m.moveReset, 1);
    // The static outlives this menu, so a usable speed is put back.
    Menu::moveDelay = 4;
}

namespace {

class MenuInGameTest : public UiGameFixture {
  protected:
    std::vector<std::string> traced;
    std::shared_ptr<TestMenu> menu;
    // Runs before the game is set up, so both the stored speed and the trace hook are in place
    // when the game reads the setting and reports it. Set in the test body, they would come too
    // late.
    void configure() override {
        // A stored profile the schema lets through (0 to 60).
        UserData::settings["menuMoveSpeed"] = 0;
        UserData::push(true);
        Game::trace = [this](const std::string& s) { traced.push_back(s); };
    }
    // Makes the test tree the carousel's current menu, so pausing the game opens this one. It has
    // the width of the game and the height above the console.
    void useTestMenu() {
        menu = std::make_shared<TestMenu>(Game::WIDTH, Game::CONSOLE_Y);
        game->menuCarousel->addMenu(menu);
        game->menuCarousel->setCurrentMenu(menu);
    }
    // Entry 1 of the actions is "exit". It is reached through the model without key presses, so it
    // works whether or not the menu is showing.
    void runExit() {
        menu->select(TestMenu::ACTIONS);
        menu->stepRight();
        menu->select(1);
        menu->stepRight();
    }
};

} // namespace

TEST_F(MenuInGameTest, AStoredSpeedOutOfRangeIsClampedAndTraced) {
    EXPECT_EQ(Menu::moveDelay, 1);
    bool found = false;
    for (auto& line : traced)
        found = found || line.find("menuMoveSpeed 0") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(MenuInGameTest, ExitMenuClosesTheOpenMenuOnly) {
    useTestMenu();
    game->state = Game::GAME;
    game->pauseGame();
    ASSERT_EQ(game->state, Game::MENU);
    ASSERT_TRUE(menu->active);
    runExit();
    EXPECT_EQ(menu->executed.back(), "exit");
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->menuCarousel->active);
    EXPECT_FALSE(menu->visible);
    EXPECT_EQ(menu->branch.size(), 1u);

    // Leaving has to close an open menu, not toggle it: a second exit finds the carousel closed
    // and must neither open it nor change the state.
    runExit(); // as a hot key would, with the menu closed
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->menuCarousel->active);
    game->pauseGame();
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
}

TEST_F(MenuInGameTest, TheRootsOptionsAreRealOptionsOfTheMenus) {
    // Compares shared pointers, so both must be the same object. An equal label on a separate
    // option would not do, as changes to one would miss the other.
    EXPECT_EQ(game->titleMenu->trunk->options[1], game->titleMenu->continueOption);
    EXPECT_FALSE(game->gameMenu->debugOption->active);
    std::vector<size_t> before;
    const std::initializer_list<Menu*> menus{game->gameMenu.get(), game->deathMenu.get(),
                                             game->playerConsumedMenu.get()};
    for (Menu* m : menus)
        before.push_back(m->branch[0]->options.size());
    // One call appends the same option object to the trunks of all three menus. The second call
    // must add nothing, so each trunk grows by one, not two.
    game->gameMenu->addDebugOption();
    game->gameMenu->addDebugOption(); // once only
    size_t i = 0;
    for (Menu* m : menus) {
        ASSERT_EQ(m->branch[0]->options.size(), before[i++] + 1);
        EXPECT_EQ(m->branch[0]->options.back(), game->gameMenu->debugOption);
    }
    EXPECT_FALSE(game->gameMenu->seedInputList->option->recordable);
    EXPECT_EQ(game->gameMenu->changeKeysList->options.size(), size_t(Key::SLOT_TOTAL));
}

namespace {

// The parameter decides whether the game is online, and with it the screen the test starts on:
// true gives the title, false gives play.
class MenuKeyTest : public UiGameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    // Online starts on the title (behind the focus prompt), offline in play.
    void configure() override { Game::ONLINE = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Screens, MenuKeyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "title" : "play"; });

} // namespace

TEST_P(MenuKeyTest, TheMenuKeyOpensTheScreensMenu) {
    // Gets past the focus prompt that holds the title back; the frames after it let the game reach
    // its starting state.
    stage->activate();
    frames(2);
    const bool title = GetParam();
    ASSERT_EQ(game->state, title ? Game::TITLE : Game::GAME);
    // The two menu classes are different types, so one side is cast to the base to give the
    // conditional a common type.
    Menu* expected = title ? static_cast<Menu*>(game->titleMenu.get()) : game->gameMenu.get();
    EXPECT_EQ(game->menuCarousel->currentMenu.get(), expected);
    EXPECT_FALSE(expected->visible);
    // Looks the key up in the current bindings instead of naming one, so the test holds if the
    // default changes.
    press(Key::custom[Game::MENU_KEY]);
    frames(1);
    EXPECT_TRUE(game->menuCarousel->active);
    EXPECT_TRUE(expected->active);
    EXPECT_TRUE(expected->visible);
    EXPECT_EQ(expected->currentMenuList, expected->branch[0]);
}
