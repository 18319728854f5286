// What a new player meets in the first minutes, played by keys on the headless host through
// the app as it starts: the menus after binding a hot key, after quitting to the title and
// after resetting the saved data, and the health bars through a level-up.
#include "KeyPlayerRun.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include "engine/Minion.h"
#include "gfx/CanvasCamera.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Point.h"
#include "runtime/Sprite.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"

namespace {

class FirstMinutesRun : public KeyPlayerRun {
  protected:
    void openOptions() {
        tap(menuKey());
        ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().gameMenu.get()));
        chooseByKeys("options");
    }
    // From play: the game menu's "quit", agreed to; the title menu waits.
    void quitToTitle() {
        openOptions();
        chooseByKeys("quit");
        chooseByKeys("yes");
        ASSERT_TRUE(Game::dialog);
        tap(Key::RIGHT);
        steps(10);
        ASSERT_EQ(game().state, Game::TITLE);
        ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().titleMenu.get()));
    }
    // The pixels of a rectangle of the last frame, as text rows of '#' (not black) and '.'.
    std::string picture(int x0, int y0, int w, int h) {
        std::string rows;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                rows += (host.lastFrame.getPixel32(x, y) & 0xFFFFFF) > 0x303030 ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }
};

} // namespace

// The hot key slot takes a new key through "change keys": the slot's line names it, and the
// "select" caption that waited beside the key prompt leaves no letter behind.
TEST_F(FirstMinutesRun, BindingAHotKeyLeavesNoStaleCaptionBehind) {
    startRun("1");
    ASSERT_TRUE(playing());
    openOptions();
    chooseByKeys("change keys");
    pointAt([](const std::string& n) { return n.rfind("hot key:", 0) == 0; }, "hot key");
    tap(Key::RIGHT);
    steps(40); // the caption fades in beside the prompt
    const TextBox& caption = *currentMenu()->selectText;
    const Point at = caption.localToGlobal(Point(0, 0));
    // Inside the selection window's lines.
    const int x = int(at.x) + 1, y = int(at.y) + 3, w = 40, h = 9;
    const std::string prompt = picture(x, y, w, h);
    keepPicture("hotkey-prompt.png");
    tap('Q');
    steps(40);
    keepPicture("hotkey-bound.png");
    ASSERT_EQ(selectedLabel(), "hot key:Q");
    const std::string bound = picture(x, y, w, h);
    auto lit = [](const std::string& p) { return std::count(p.begin(), p.end(), '#'); };
    EXPECT_GT(lit(prompt), 20) << "the caption showed beside the prompt\n" << prompt;
    // Only the new key's one letter is left where the caption stood.
    EXPECT_LT(lit(bound), lit(prompt) / 2) << bound;
    EXPECT_EQ(caption.alpha, 0);
}

// A run whose rogue is not stored (a new game quit on its first level) leaves "continue game"
// inactive: the cursor that rested there moves to the first active entry.
TEST_F(FirstMinutesRun, QuittingToTheTitleLeavesTheCursorOnAnActiveEntry) {
    startRun("1");
    ASSERT_TRUE(descend());
    quitToTitle();
    ASSERT_TRUE(game().titleMenu->continueOption->active) << "the stairs stored the run";
    tap(Key::DOWN);
    ASSERT_EQ(selectedLabel(), "continue game");
    tap(Key::RIGHT);
    waitForPlay();
    ASSERT_TRUE(playing());

    // A new game from the game menu, then straight back to the title.
    openOptions();
    chooseByKeys("new game");
    chooseByKeys("yes");
    waitForPlay();
    ASSERT_TRUE(playing());
    ASSERT_EQ(game().map->level, 1);
    quitToTitle();
    ASSERT_FALSE(game().titleMenu->continueOption->active);
    EXPECT_EQ(selectedLabel(), "new game");
    tap(Key::RIGHT);
    EXPECT_EQ(selectedLabel(), "action rpg") << "the cursor's entry is the one that opens";
}

// "reset saved data" promises all of the settings: the keys, the hot keys, the seed and the
// menu's speed go back to the defaults in play, and the next level entry stores them so.
TEST_F(FirstMinutesRun, ResettingTheSavedDataResetsTheLiveSettingsToo) {
    startRun("7");
    ASSERT_EQ(Map::seed, 7u);
    openOptions();
    chooseByKeys("change keys");
    pointAt([](const std::string& n) { return n.rfind("hot key:", 0) == 0; }, "hot key");
    tap(Key::RIGHT);
    tap('Q');
    ASSERT_EQ(selectedLabel(), "hot key:Q");
    tap(Key::LEFT);
    chooseByKeys("menu move speed");
    tap(Key::DOWN);
    tap(Key::DOWN);
    ASSERT_NE(Menu::moveDelay, 4);
    tap(Key::LEFT);

    chooseByKeys("reset saved data");
    chooseByKeys("yes");
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "reset");
    tap(Key::RIGHT);
    steps(10);
    tap(menuKey());
    EXPECT_EQ(Key::custom, Key::defaultKeys());
    EXPECT_EQ(Map::seed, 0u);
    EXPECT_EQ(Menu::moveDelay, 4);
    const auto& slots = game().gameMenu->changeKeysList->options;
    EXPECT_EQ(slots[Menu::HOT_KEY_OFFSET]->name, "hot key:F");
    EXPECT_EQ(game().gameMenu->hotKeyList->options[0]->name, "hot key:F");

    // A save stores what is live (as every level entry does): the defaults, not the old
    // switches. The layout is the clock's now, so the save is asked for in the options.
    waitForPlay();
    ASSERT_TRUE(playing());
    openOptions();
    chooseByKeys("save settings");
    const Amf3Value& stored = std::as_const(UserData::settings)["customKeys"];
    ASSERT_EQ(stored.size(), Key::defaultKeys().size());
    EXPECT_EQ(stored[size_t(Menu::HOT_KEY_OFFSET)].toInt(),
              Key::defaultKeys()[Menu::HOT_KEY_OFFSET]);
    EXPECT_EQ(std::as_const(UserData::settings)["randomSeed"].toNumber(), 0);
    EXPECT_EQ(std::as_const(UserData::settings)["menuMoveSpeed"].toInt(), 4);
}

// The phone variant starts full screen, and the game knows it from its first frame.
TEST_F(FirstMinutesRun, ThePhoneStartsFullScreenAndSaysSo) {
    entry.reset();
    app.reset();
    app = std::make_unique<App>(host);
    entry = std::make_unique<Main>(*app->stage, true);
    host.focusIn();
    steps(5);
    ASSERT_TRUE(host.fullScreen);
    EXPECT_TRUE(Game::fullscreenOn);
    EXPECT_TRUE(GameMenu::fullscreenShown()) << "the switch reads \"turn off\"";
}

// The phone's view keeps clear of its side buttons; a desktop game made after it in the same
// process has no buttons there, and its view reaches the map's edge again.
TEST_F(FirstMinutesRun, OnlyThePhoneKeepsItsViewClearOfTheSideButtons) {
    auto leftEdgeOfView = [&](bool mobile) {
        entry.reset();
        app.reset();
        app = std::make_unique<App>(host);
        entry = std::make_unique<Main>(*app->stage, mobile);
        CanvasCamera camera(std::make_shared<Sprite>(), nullptr);
        camera.setTarget(0, 100); // the rogue at the map's far left
        return camera.targetPos.x;
    };
    EXPECT_EQ(leftEdgeOfView(false), 0);
    EXPECT_EQ(leftEdgeOfView(true), CanvasCamera::TOUCH_BORDER_SIDES);
    EXPECT_EQ(leftEdgeOfView(false), 0);
}

// Whoever changes the screen (the options, or the host: Esc, the window manager), the
// options' full-screen switch names what executing it will do.
TEST_F(FirstMinutesRun, TheFullScreenSwitchFollowsTheScreen) {
    host.fullScreen = true; // as the phone starts, or a window manager's own switch
    steps(2);
    EXPECT_TRUE(Game::fullscreenOn);
    tap(menuKey());
    ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().titleMenu.get()));
    chooseByKeys("options");
    chooseByKeys("fullscreen");
    EXPECT_EQ(selectedLabel(), "turn off");
    tap(Key::RIGHT);
    EXPECT_FALSE(host.fullScreen);
    EXPECT_FALSE(Game::fullscreenOn);
    tap(Key::LEFT);
    chooseByKeys("fullscreen");
    EXPECT_EQ(selectedLabel(), "turn on");
    tap(Key::RIGHT);
    steps(5);
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(Game::fullscreenOn);
    tap(Key::LEFT);
    host.fullScreen = false; // Esc
    steps(2);
    EXPECT_FALSE(Game::fullscreenOn);
    pointAt("sound");
    chooseByKeys("fullscreen");
    EXPECT_EQ(selectedLabel(), "turn on");
}

// A level-up heals her and her minion to full: both bars show it in the frame that follows,
// not at the next blow.
TEST_F(FirstMinutesRun, ALevelUpFillsBothHealthBarsInTheNextFrame) {
    startRun("1");
    ASSERT_TRUE(playing());
    Player& rogue = *game().player;
    Minion& minion = *game().minion;
    steps(120); // the level's name fades out and shows the screen
    keepPicture("hud-full.png");
    rogue.applyDamage(rogue.totalHealth * 0.6, "test");
    // Still walking in behind her, the minion takes no blows: its wound is set as one would.
    minion.health = minion.totalHealth * 0.4;
    minion.updateHealthBar();
    steps(1);
    // Where a full bar's fill ends, near the right of each frame.
    const ProgressBar& hers = *game().playerHealthBar;
    const ProgressBar& its = *game().minionHealthBar;
    auto filledAtRight = [&](const ProgressBar& bar) {
        const int x = int(bar.x) + bar.barWidth - 3, y = int(bar.y) + bar.barHeight / 2;
        return host.lastFrame.getPixel32(x, y) == (bar.barCol | 0xFF000000u);
    };
    ASSERT_FALSE(filledAtRight(hers));
    ASSERT_FALSE(filledAtRight(its));

    rogue.addXP(Content::xpTable[size_t(rogue.level)] - rogue.xp + 1);
    ASSERT_EQ(rogue.level, 2);
    steps(1);
    keepPicture("hud-levelled.png");
    EXPECT_DOUBLE_EQ(rogue.health, rogue.totalHealth);
    EXPECT_DOUBLE_EQ(minion.health, minion.totalHealth);
    EXPECT_DOUBLE_EQ(hers.value, 1);
    EXPECT_DOUBLE_EQ(its.value, 1);
    EXPECT_TRUE(filledAtRight(hers));
    EXPECT_TRUE(filledAtRight(its));
}
