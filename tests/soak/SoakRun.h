#pragma once
// One seed's run of the whole app on the headless host: the store and the saved files in a
// scratch folder, a start either where play opens or at a chosen level, then frames of the
// random player's input, each followed by the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "LevelWatch.h"
#include "Main.h"
#include "ScratchDataDir.h"
#include "SoakPlayer.h"
#include "UserData.h"
#include "engine/Character.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "host/headless/HeadlessHost.h"
#include "level/Map.h"
#include "runtime/App.h"
#include "runtime/FileDialog.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"

class SoakRun {
  public:
    // Where a run begins: a main-dungeon level, an area or the pocket dungeon.
    struct Start {
        int level, type;
    };

    // What a run went through, for the report.
    struct Tally {
        int framesInPlay = 0;
        int levelsLeft = 0;
        bool byPalette = false;
    };

    SoakRun(uint32_t seed, bool mobile)
        : scratch("soak"), player(host, seed * 2654435761u + 1), seed(seed) {
        savedMobile = Game::MOBILE;
        savedOnline = Game::ONLINE;
        Game::ONLINE = false; // play opens on the first level, as a fresh install's run does
        UserData::disabled = false;
        UserData::initSettings();
        UserData::initGameState();
        UserData::settings["randomSeed"] = double(seed + 1);
        UserData::push();
        Key::resetForTests();
        Game::trace = nullptr;
        Game::dialog = nullptr;
        FileDialog::useZenity = false;
        FileDialog::headlessFolder = scratch.path + "/files";
        app = std::make_unique<App>(host);
        entry = std::make_unique<Main>(*app->stage, mobile);
        host.record = false;
        host.focusIn();
        step();
        fixPlayGenerator();
    }
    ~SoakRun() {
        Game::dialog = nullptr;
        entry.reset();
        app.reset();
        FileDialog::headlessFolder.clear();
        Game::MOBILE = savedMobile;
        Game::ONLINE = savedOnline;
        Key::resetForTests();
        UserData::random = nullptr;
    }
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    Game& game() { return *entry->game; }

    // To the start through the debug palette's "enter dungeon level" by the menu keys; the
    // areas and the pocket, which it does not reach, are entered directly, and so is a level
    // the keys failed to reach.
    void startAt(const Start& at) {
        waitForPlay();
        if (at.type == Map::MAIN_DUNGEON && enterByPalette(at.level)) {
            tally.byPalette = true;
        } else {
            closeMenu();
            game().setLevel(at.level, at.type);
        }
        waitForPlay();
        fixPlayGenerator();
        watch.after(game());
    }

    // Frames of the random player's input, every one checked.
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            player.act(game());
            step();
            check(i);
            if (::testing::Test::HasFatalFailure()) return;
        }
        tally.levelsLeft = watch.changes;
    }

    Tally tally;

  private:
    ScratchDataDir scratch;
    HeadlessHost host;
    std::unique_ptr<App> app;
    std::unique_ptr<Main> entry;
    SoakPlayer player;
    LevelWatch watch;
    uint32_t seed;
    bool savedMobile = false, savedOnline = false;

    void step() {
        app->step();
        FileDialog::poll();
    }
    // Monsters that act on the play generator do so the same way on every run of the seed.
    void fixPlayGenerator() { game().random.r = seed + 7; }

    void check(int frame) {
        Game& g = game();
        if (g.player) {
            ASSERT_FALSE(std::isnan(g.player->health)) << "frame " << frame;
        }
        for (const auto& e : g.entities)
            if (const auto* c = dynamic_cast<const Character*>(e.get())) {
                ASSERT_FALSE(std::isnan(c->health)) << typeid(*c).name() << " frame " << frame;
            }
        if (g.state == Game::GAME && g.player) ++tally.framesInPlay;
        const auto survivors = watch.after(g);
        if (!survivors.empty()) {
            std::string lines;
            for (const auto& s : survivors)
                lines += "\n  " + s;
            if (watch.changes > 0) ADD_FAILURE() << "frame " << frame << ", left alive:" << lines;
        }
    }

    bool playing() { return game().state == Game::GAME && game().player && game().map; }
    void waitForPlay() {
        for (int i = 0; i < 400 && !playing(); ++i) {
            if (game().state == Game::INSTRUCTIONS && i % 20 == 0) tap(menuKey());
            step();
        }
    }
    int menuKey() const {
        return Key::custom.size() > size_t(Game::MENU_KEY) ? Key::custom[Game::MENU_KEY]
                                                           : Key::SPACE;
    }
    void tap(int code) {
        host.keyDown(code);
        for (int i = 0; i < 2; ++i)
            step();
        host.keyUp(code);
        for (int i = 0; i < 10; ++i)
            step();
    }

    Menu* menu() { return game().menuCarousel ? game().menuCarousel->currentMenu.get() : nullptr; }
    bool menuOpen() { return game().state == Game::MENU && menu(); }
    void closeMenu() {
        for (int i = 0; i < 4 && menuOpen(); ++i)
            tap(menuKey());
    }
    int indexOf(const std::string& label) {
        const auto& list = *menu()->currentMenuList;
        for (int i = 0; i < int(list.options.size()); ++i)
            if (list.options[size_t(i)]->name == label) return i;
        return -1;
    }
    // The cursor moved onto the label by the arrows; false when the list has no such entry.
    bool pointAt(const std::string& label) {
        const int at = indexOf(label);
        if (at < 0) return false;
        for (int i = 0; i < 60 && menu()->currentMenuList->selection != at; ++i)
            tap(menu()->currentMenuList->selection < at ? Key::DOWN : Key::UP);
        return menu()->currentMenuList->selection == at;
    }
    bool choose(const std::string& label) {
        if (!pointAt(label)) return false;
        tap(Key::RIGHT);
        return true;
    }
    void toTrunk() {
        for (int i = 0; i < 8 && menu()->branch.size() > 1; ++i)
            tap(Key::LEFT);
    }

    bool enterByPalette(int level) {
        if (!menuOpen()) tap(menuKey());
        if (!menuOpen()) return false;
        toTrunk();
        if (indexOf("debug") < 0 && !(choose("options") && choose("debug start"))) return false;
        toTrunk();
        if (!choose("debug") || !choose("editor") || indexOf("enter dungeon level") < 0)
            return false;
        if (!choose("dungeon level") || !pointAt(std::to_string(level) + " (level)")) return false;
        tap(Key::LEFT);
        if (!choose("enter dungeon level")) return false;
        for (int i = 0; i < 200 && !(playing() && game().map->level == level &&
                                     game().map->type == Map::MAIN_DUNGEON);
             ++i)
            step();
        closeMenu();
        return playing() && game().map->level == level;
    }
};
