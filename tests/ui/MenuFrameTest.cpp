// The menu's frame step, frame by frame with scripted keys and pointer, on the phone and on
// the desktop: held-key timing, opposites, queueing, the two-player mode, keyLock, swipes,
// the idle guides, the information box, the sounds, key binding and text entry.
#include "MenuTestTree.h"
#include "UiGameFixture.h"

#include <gtest/gtest.h>

#include "runtime/Sound.h"
#include "runtime/SoundMixer.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/menu/MenuCarousel.h"

namespace {

// Drives a small test menu one frame at a time, each test running once as desktop and once as
// phone. Key and pointer calls only record what is held; the menu acts on it when step() runs its
// main(), so a press has to be followed by a frame to count. A direction starts a move that lasts
// several frames, and presses made meanwhile wait in dirStack, which is why tests call settle()
// before they look at the selection. Keys, move speed and sounds are static state, so SetUp sets
// the keys and speed afresh and TearDown clears the sounds.
class MenuFrameTest : public UiGameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    std::shared_ptr<TestMenu> menu;
    // Read when the fixture is constructed, before SetUp or a test can change it, and put back in
    // TearDown.
    bool savedSfx = SoundManager::sfx;

    void configure() override { Game::MOBILE = GetParam(); }
    void SetUp() override {
        UiGameFixture::SetUp();
        // The frame counts expected in these tests, such as four frames for a move, follow from
        // this value.
        Menu::moveDelay = 4;
        Key::custom = Key::defaultKeys();
        menu = std::make_shared<TestMenu>(Game::WIDTH, Game::CONSOLE_Y);
        game->menuCarousel->addMenu(menu);
        game->menuCarousel->setCurrentMenu(menu);
        game->state = Game::GAME;
        // pauseGame toggles: here it opens the menu, and tests that need it closed call it a
        // second time.
        game->pauseGame();
        step(); // nothing held: the lock of setTrunk goes
    }
    void TearDown() override {
        // Sounds and channels are kept in static containers; left there, a sound played by one
        // test would count as played in the next.
        SoundManager::sounds.clear();
        SoundManager::soundChannels.clear();
        SoundManager::expendableChannels.clear();
        SoundManager::expendableSounds.clear();
        SoundManager::sfx = savedSfx;
        SoundMixer::shared().stopAll();
        UiGameFixture::TearDown();
    }
    // One frame of the menu alone.
    void step(int n = 1) {
        // Only the menu advances. The game's own frame does not run, so nothing else can move the
        // selection.
        for (int i = 0; i < n; ++i)
            menu->main();
    }
    void down(int code) { Key::onKeyDown(code); }
    void up(int code) { Key::onKeyUp(code); }
    // A press and release, each lasting a frame.
    void tap(int code) {
        // The menu must see a frame with the key down to take the press, and a frame with it up to
        // tell the next press from a held key.
        down(code);
        step();
        up(code);
        step();
    }
    void enter(int n) {
        // Goes straight to an entry and through it without keys, so no held-key counts or queued
        // moves are left over from getting there.
        menu->select(n);
        menu->stepRight();
    }
    // Runs frames until no move runs or waits.
    void settle() {
        // dir is non-zero while a move runs and dirStack holds those waiting. The limit of 200
        // frames keeps a menu that never comes to rest from hanging the test.
        for (int i = 0; i < 200 && (menu->dir || !menu->dirStack.empty()); ++i)
            step();
    }
};

INSTANTIATE_TEST_SUITE_P(Variants, MenuFrameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "phone" : "desktop"; });

} // namespace

TEST_P(MenuFrameTest, HeldDownRepeatsAfterFiveFramesAndSpeedsUpMoveByMove) {
    enter(TestMenu::LONG);
    down(Key::DOWN);
    std::vector<int> starts;
    int last = menu->selection;
    for (int frame = 1; frame <= 17; ++frame) {
        step();
        // Notes the frame in which the selection changed, which is the frame a move starts in and
        // not the one it ends in.
        if (menu->selection != last) starts.push_back(frame);
        last = menu->selection;
    }
    // The gaps between moves are 5, 4, 3, 2, 1 and 1 frames: each repeat comes a frame sooner
    // until there is one move per frame.
    EXPECT_EQ(starts, (std::vector<int>{1, 6, 10, 13, 15, 16, 17}));
    EXPECT_EQ(menu->moveReset, 1);
    up(Key::DOWN);
    step();
    EXPECT_EQ(menu->moveReset, 4) << "released: back to the menu speed";
    EXPECT_EQ(menu->keysHeldCount, Menu::KEYS_HELD_DELAY);
}

TEST_P(MenuFrameTest, OppositesCancelAndDownWithRightStepsRightOnlyAtTheEnd) {
    // With both held for twenty frames, long enough for several repeats, no move may start at all.
    down(Key::UP);
    down(Key::DOWN);
    step(20);
    EXPECT_EQ(menu->selection, 0);
    EXPECT_EQ(menu->dir, 0);
    up(Key::UP);
    up(Key::DOWN);
    step();
    menu->select(TestMenu::LONG - 2);
    // While there is an entry further down, down wins over right. From LONG - 2 the menu goes to
    // LONG - 1, then to LONG, the last entry, and only there steps into its list.
    down(Key::DOWN);
    down(Key::RIGHT);
    step();
    EXPECT_EQ(menu->selection, TestMenu::LONG - 1) << "down first";
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
    for (int i = 0; i < 40 && menu->currentMenuList == menu->trunk; ++i)
        step();
    EXPECT_EQ(menu->currentMenuList, menu->longList) << "right once on the last entry";
    // The trunk remembers the entry it was left through.
    EXPECT_EQ(menu->trunk->selection, TestMenu::LONG);
}

TEST_P(MenuFrameTest, QuickPressesAreQueuedAndPressesInTheLeafsFirstPhaseDropped) {
    enter(TestMenu::LONG);
    tap(Key::DOWN); // the move runs for four frames
    tap(Key::DOWN);
    // A tap takes two frames and a move four, so the second press falls in the third frame of the
    // first move and has to wait.
    EXPECT_EQ(menu->dirStack.size(), 1u);
    tap(Key::DOWN);
    settle();
    EXPECT_EQ(menu->selection, 3) << "each press played once, in turn";

    // Changing the trunk locks the keys, so a frame with nothing held must pass before the next
    // tap can count.
    menu->setTrunk(menu->trunk);
    step();
    enter(TestMenu::ACTIONS);
    tap(Key::RIGHT); // "wait": the leaf animation starts
    EXPECT_TRUE(menu->animatingSelection);
    EXPECT_EQ(menu->executed.back(), "wait");
    tap(Key::DOWN);
    EXPECT_FALSE(menu->dirStack.empty()) << "queued while the chosen line slides";
    settle();
    // If the press had been kept, it would have been played after the animation and moved the
    // selection on by one.
    EXPECT_EQ(menu->selection, TestMenu::ACTIONS) << "dropped at the end of the first phase";
    EXPECT_FALSE(menu->selectionCopy->visible);
}

TEST_P(MenuFrameTest, TwoPlayerModeGivesUpTheArrowsButNotTheSlotsOrSwipes) {
    enter(TestMenu::LONG);
    // With two players the arrow keys no longer steer the menu, while the key bound to the down
    // slot still does, and so does the pointer.
    game->multiplayer = true;
    tap(Key::DOWN);
    settle();
    EXPECT_EQ(menu->selection, 0);
    tap(Key::custom[Game::DOWN_KEY]);
    settle();
    EXPECT_EQ(menu->selection, 1);
    // Ten pixels is past the five-pixel threshold, and releasing after one frame makes it a single
    // move, from entry 1 to 2.
    game->mouseDown(100, 100);
    game->mouseMove(100, 110);
    step();
    game->mouseUp(100, 110);
    step();
    settle();
    EXPECT_EQ(menu->selection, 2);
}

TEST_P(MenuFrameTest, AHeldSwipeRepeatsLikeAKey) {
    enter(TestMenu::LONG);
    game->mouseDown(100, 100);
    step(3);
    EXPECT_EQ(menu->selection, 0) << "no drag yet";
    // The drag is measured from where the pointer went down, so 104 is 4 pixels and too short, 94
    // is 6 pixels upward, and 120 is 20 pixels downward.
    game->mouseMove(100, 104);
    step();
    EXPECT_EQ(menu->selection, 0) << "within 5 pixels";
    game->mouseMove(100, 94);
    step(6);
    EXPECT_EQ(menu->selection, 0) << "an upward drag at the first entry";
    game->mouseMove(100, 120);
    step(12);
    EXPECT_GE(menu->selection, 2) << "held past 5 pixels: repeats";
    game->mouseUp(100, 120);
    settle();
    const int at = menu->selection;
    // Once released, the drag must leave nothing behind that keeps the list moving.
    step(10);
    EXPECT_EQ(menu->selection, at);
}

TEST_P(MenuFrameTest, KeyLockHoldsUntilEverythingIsReleased) {
    enter(TestMenu::LONG);
    down(Key::DOWN);
    step();
    settle();
    menu->setTrunk(menu->longList); // a jump of the menu with the key still held
    const int at = menu->selection;
    // Twenty frames would be enough for several repeats, so an unchanged selection shows that the
    // held key is ignored.
    step(20);
    EXPECT_EQ(menu->selection, at);
    EXPECT_TRUE(menu->keyLock);
    up(Key::DOWN);
    // The lock is lifted by a frame that finds nothing held, not by the release itself.
    step();
    EXPECT_FALSE(menu->keyLock);
    tap(Key::DOWN);
    EXPECT_EQ(menu->selection, at + 1);

    game->pauseGame(); // closed: any key held locks the menu
    ASSERT_FALSE(menu->active);
    down(Key::A);
    step();
    EXPECT_TRUE(menu->keyLock);
    up(Key::A);
    step();
    EXPECT_FALSE(menu->keyLock);
}

TEST_P(MenuFrameTest, GuideArrowsAndSelectCaptionAfterIdleFrames) {
    tap(Key::RIGHT); // into the actions: a move, which puts the guides away
    settle();
    // Moves to an entry with neighbours above and below, so that all four guides have a reason to
    // appear.
    tap(Key::DOWN);
    settle();
    ASSERT_EQ(menu->selection, 1);
    // Stops one frame short of the delay, so the next single step is exactly the one that shows
    // the guides.
    step(Menu::MOVEMENT_GUIDE_DELAY - 1);
    for (auto& g : menu->movementGuides)
        EXPECT_FALSE(g->visible);
    step();
    EXPECT_TRUE(menu->movementGuides[Menu::UP_MOVE]->visible);
    EXPECT_TRUE(menu->movementGuides[Menu::DOWN_MOVE]->visible);
    EXPECT_TRUE(menu->movementGuides[Menu::RIGHT_MOVE]->visible);
    EXPECT_TRUE(menu->movementGuides[Menu::LEFT_MOVE]->visible);
    EXPECT_DOUBLE_EQ(menu->selectText->alpha, 1) << "a leaf: the caption has come up";
    menu->select(3); // "sub" leads on: no caption
    tap(Key::UP);
    EXPECT_FALSE(menu->movementGuides[Menu::UP_MOVE]->visible) << "hidden while moving";
    EXPECT_EQ(menu->selectText->alpha, 0);

    menu->setTrunk(menu->trunk);
    step();
    enter(TestMenu::SEED);
    // Well past the delay, so the guides are absent because of the kind of list and not because it
    // is too early.
    step(3 * Menu::MOVEMENT_GUIDE_DELAY);
    for (auto& g : menu->movementGuides)
        EXPECT_FALSE(g->visible) << "never in text entry";
    EXPECT_EQ(menu->selectText->alpha, 0);
    menu->setTrunk(menu->trunk);
    step();
    enter(TestMenu::KEYS);
    menu->stepRight();
    ASSERT_EQ(menu->currentMenuList, Menu::keyChanger);
    step(3 * Menu::MOVEMENT_GUIDE_DELAY);
    for (auto& g : menu->movementGuides)
        EXPECT_FALSE(g->visible) << "never in the key changer";
}

TEST_P(MenuFrameTest, TheInfoBoxWidensIntoAPageAndNarrowsBack) {
    menu->select(TestMenu::INFO);
    EXPECT_TRUE(menu->infoTextBox->visible) << "previewed";
    EXPECT_EQ(menu->infoTextBox->width, Menu::INFO_TEXT_BOX_WIDTH);
    down(Key::RIGHT);
    std::vector<int> widths;
    // The box grows by 25 pixels in each of the move's four frames, from 110 to 210, and shrinks
    // by the same steps on the way back.
    for (int i = 0; i < 4; ++i) {
        step();
        widths.push_back(menu->infoTextBox->width);
    }
    up(Key::RIGHT);
    EXPECT_EQ(widths, (std::vector<int>{135, 160, 185, 210}));
    EXPECT_EQ(menu->currentMenuList, menu->info);
    // As a page the box starts at the left edge and covers the list; as a preview it sits beside
    // it, at LIST_WIDTH. Its bitmap must have grown along with its width.
    EXPECT_EQ(menu->infoTextBox->x, 0);
    EXPECT_EQ(menu->infoTextBox->bitmapData->width(), 210);
    // A frame without keys separates the two moves, so left is taken as a new press.
    step();
    down(Key::LEFT);
    widths.clear();
    for (int i = 0; i < 4; ++i) {
        step();
        widths.push_back(menu->infoTextBox->width);
    }
    EXPECT_EQ(widths, (std::vector<int>{185, 160, 135, 110}));
    EXPECT_EQ(menu->infoTextBox->x, Menu::LIST_WIDTH);
}

TEST_P(MenuFrameTest, TheThreeSoundsPlayAtOnceAndNoneIsQueued) {
    // Made-up samples are registered under the names the menu plays, so no sound files are needed.
    for (const char* name : {"step", "miss", "click"})
        SoundManager::addSound(Sound::fromSamples(std::vector<int16_t>(4000, 1000)), name);
    SoundManager::sfx = true; // the stored profile may have them off
    SoundMixer::shared().stopAll();
    // A sound that was started has a channel under its name, which is what counts as played here.
    auto played = [](const char* name) { return SoundManager::soundChannels.count(name) > 0; };
    tap(Key::DOWN);
    EXPECT_TRUE(played("step"));
    settle();
    menu->select(TestMenu::ACTIONS);
    // Stepping into a list sounds "miss", while the next press to the right, on the leaf "wait",
    // sounds "click".
    tap(Key::RIGHT);
    EXPECT_TRUE(played("miss"));
    settle();
    tap(Key::RIGHT);
    EXPECT_TRUE(played("click"));
    EXPECT_TRUE(game->soundQueue->sounds.empty());
}

TEST_P(MenuFrameTest, BindingRefusesArrowsAndBindsTheNextKey) {
    // Ten numbered hot key entries for the menu to relabel; their names end in a colon, after
    // which the bound key is written.
    auto hot = std::make_shared<MenuList>();
    for (int i = 0; i < 10; ++i)
        hot->options.push_back(std::make_shared<MenuOption>(std::to_string(i) + ":"));
    menu->hotKeyList = hot;
    enter(TestMenu::KEYS);
    EXPECT_EQ(menu->changeKeysList->options[0]->name, "up:" + Key::keyString(Key::W));
    EXPECT_EQ(menu->changeKeysList->options[6]->name, "hot key:" + Key::keyString(Key::custom[6]));
    down(Key::RIGHT);
    step();
    settle();
    ASSERT_EQ(menu->currentMenuList, Menu::keyChanger);
    EXPECT_EQ(Menu::keyChanger->options[0]->name, "press a key");
    // The right arrow that opened the key changer is still down. It must be let go first, or it
    // would be taken as the key to bind.
    step(5);
    EXPECT_EQ(Key::custom[0], Key::W) << "nothing bound while the entering key is held";
    up(Key::RIGHT);
    step();
    if (!game->console) game->console = std::make_shared<Console>(); // the title has none
    down(Key::UP);
    step(3);
    EXPECT_EQ(Key::custom[0], Key::W);
    // The console prints in capitals.
    const std::string refusal = "THAT WOULD POTENTIALLY BREAK THE MENU";
    size_t refusals = 0;
    // Advances by one character after each match, so repeated lines in the log are counted one by
    // one.
    for (size_t at = 0; (at = game->console->log.find(refusal, at)) != std::string::npos; ++at)
        ++refusals;
    EXPECT_EQ(refusals, 3u) << "printed on every frame the arrow stays held";
    up(Key::UP);
    step();
    // A single frame binds the key and leaves the changer. The lock then keeps the held key, which
    // now means up, from moving the list.
    down(Key::I);
    step();
    EXPECT_TRUE(menu->keyLock) << "the bound key, still held, does nothing more";
    step(10);
    EXPECT_EQ(menu->currentMenuList, menu->changeKeysList);
    up(Key::I);
    EXPECT_EQ(Key::custom[0], Key::I);
    EXPECT_EQ(menu->currentMenuList, menu->changeKeysList);
    EXPECT_EQ(menu->changeKeysList->options[0]->name, "up:" + Key::keyString(Key::I));

    step();
    // This is hot key 1, kept in slot 6. Binding it has to update both its line in the hot key
    // list and the slot's line in the key list.
    menu->select(Menu::HOT_KEY_OFFSET + 1);
    menu->stepRight();
    step();
    tap(Key::I); // already bound to up: accepted again
    EXPECT_EQ(Key::custom[6], Key::I);
    EXPECT_EQ(hot->options[1]->name, "1:" + Key::keyString(Key::I));
    EXPECT_EQ(menu->changeKeysList->options[6]->name, "hot key:" + Key::keyString(Key::I));
}

TEST_P(MenuFrameTest, TextEntryTakesOneKeyPerPressEvenWithTheMenuClosed) {
    enter(TestMenu::SEED);
    EXPECT_EQ(menu->seed->option->name, "enter value");
    down(Key::NUMBER_1);
    // Four frames of holding still enter a single digit, since a key counts once per press.
    step(4);
    down(Key::NUMBER_2); // pressed while another is held: not taken
    step();
    up(Key::NUMBER_2);
    up(Key::NUMBER_1);
    step();
    EXPECT_EQ(menu->seed->input, "1");
    down(Key::LEFT); // locked while typing: the arrow is a key like any other
    step(10);
    EXPECT_TRUE(menu->keyLock);
    up(Key::LEFT);
    step();
    EXPECT_EQ(menu->currentMenuList, menu->seed);
    // Letters and number pad digits are refused here; only the digits of the main row are taken.
    tap(Key::A);
    tap(Key::NUMPAD_0 + 3);
    EXPECT_EQ(menu->seed->input, "1");
    tap(Key::NUMBER_5);
    // The 5 was added first, making "15", and backspace removes it again.
    tap(Key::BACKSPACE);
    EXPECT_EQ(menu->seed->input, "1");
    game->pauseGame();
    ASSERT_FALSE(menu->active);
    // Typing goes on with the menu closed: the 7 is added to the 1 already there.
    tap(Key::NUMBER_7);
    EXPECT_EQ(menu->seed->input, "17");
    tap(Key::ENTER);
    EXPECT_EQ(menu->inputs, 1);
    EXPECT_EQ(menu->lastInput, "17");
    EXPECT_EQ(menu->currentMenuList, menu->trunk) << "stepped back at once";
    EXPECT_EQ(menu->seed->option->name, "17");

    // Entering again starts with an empty input, since the result is "9876" and not "17" with
    // digits added. The fourth digit hands over the value without Enter.
    menu->stepRight();
    for (int code : {Key::NUMBER_9, Key::NUMBER_8, Key::NUMBER_7, Key::NUMBER_6})
        tap(code);
    EXPECT_EQ(menu->inputs, 2) << "the limit ends the entry";
    EXPECT_EQ(menu->lastInput, "9876");
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
}
