#pragma once
// A root object built the way the app builds it, on an empty store of its own, driven by
// hand (no stage: the handlers are called as the stage would call them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Game.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "runtime/LocalStore.h"
#include "ui/FreshGame.h"
#include "ui/Key.h"

class CoreFixture : public ::testing::Test {
  protected:
    std::unique_ptr<Game> game;
    bool savedMobile = Game::MOBILE;
    bool savedOnline = Game::ONLINE;
    std::optional<ScratchDataDir> scratch;

    // Options applied before the root is built; store() writes the profile first.
    virtual void configure() {}
    void store() { UserData::push(); }

    void SetUp() override {
        scratch.emplace("core");
        startFromDefaults();
        configure();
        game = std::make_unique<Game>();
        game->addedToStage();
    }
    void TearDown() override {
        game.reset();
        Game::PLAY_SEED = 0;
        Game::MOBILE = savedMobile;
        Game::ONLINE = savedOnline;
        Key::resetForTests();
        UserData::random = nullptr;
        scratch.reset();
    }

    // A key event as the host delivers it: the keyboard state first, then the root.
    void press(int code, bool repeat = false) {
        Key::onKeyDown(code);
        game->keyPressed(code, repeat);
    }
    void release(int code) { Key::onKeyUp(code); }
    void tap(int code) {
        press(code);
        release(code);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            game->main();
    }
};

// Play on a level built from a seed set in the options; reseed starts the app again on
// another seed.
class SeededCoreFixture : public CoreFixture {
  protected:
    uint32_t seed = 1;
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = double(seed);
        store();
    }
    void reseed(uint32_t s) {
        seed = s;
        TearDown();
        SetUp();
    }
};
