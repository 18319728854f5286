#pragma once
// A root object built as the app builds it, on a stage of its own, over a default profile.
#include <filesystem>
#include <gtest/gtest.h>

#include <memory>

#include "FreshGame.h"
#include "Game.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include <cstdlib>
#include <string>
#include <unistd.h>

class UiGameFixture : public ::testing::Test {
  protected:
    std::shared_ptr<Stage> stage;
    std::unique_ptr<Game> game;
    bool savedMobile = Game::MOBILE;
    bool savedOnline = Game::ONLINE;

    virtual void configure() {}

    std::optional<ScratchDataDir> scratch;

    void SetUp() override {
        scratch.emplace("ui");
        // The last test's root is gone: nothing may draw from its generator.
        startFromDefaults();
        configure();
        stage = std::make_shared<Stage>();
        game = std::make_unique<Game>();
        stage->addChild(game->root);
        game->addedToStage();
    }
    void TearDown() override {
        Game::dialog = nullptr;
        game.reset();
        stage.reset();
        Game::MOBILE = savedMobile;
        Game::ONLINE = savedOnline;
        Key::resetForTests();
        UserData::random = nullptr;
        scratch.reset();
    }
    // A key as the host delivers it: the keyboard state first, then the stage's listeners.
    void press(int code) {
        Key::onKeyDown(code);
        stage->keyDown(uint32_t(code));
        Key::onKeyUp(code);
        stage->keyUp(uint32_t(code));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->enterFrame();
    }
};
