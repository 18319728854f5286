#pragma once
// Headless pictures of play on a generated level, for looking at rather than comparing. A
// fixture built on it runs only when the environment variable it names gives a folder to
// fill; each picture is the whole stage as the app composes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "ScratchDataDir.h"
#include "engine/PlayedLevel.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

class PlayCapture : public testing::Test {
  protected:
    PlayCapture(const char* folderVariable, const char* scratchName)
        : folderVariable(folderVariable), scratchName(scratchName) {}

    std::string dir;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::optional<ScratchDataDir> scratch;
    std::unique_ptr<Game> game;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    int saved = 0;

    // Fixtures that go on after this check IsSkipped() first.
    void SetUp() override {
        const char* env = std::getenv(folderVariable);
        if (!env || !*env) GTEST_SKIP() << "set " << folderVariable << " to capture";
        dir = env;
        std::filesystem::create_directories(dir);
        scratch.emplace(scratchName);
    }
    void TearDown() override {
        game.reset();
        Key::resetForTests();
        scratch.reset();
    }
    int32_t cell(int col, int row) const { return played::cellAt(*game, col, row); }
    // The stage drawn into the view and written as frameNNN.png into the folder, numbered
    // from the pictures saved before unless a number is given.
    void saveView(const std::string& folder, int number = -1) {
        stage->render(view);
        char name[32];
        std::snprintf(name, sizeof name, "/frame%03d.png", number < 0 ? saved++ : number);
        std::string error;
        ASSERT_TRUE(PngFile::write(view, folder + name, error)) << error;
    }

  private:
    const char* folderVariable;
    const char* scratchName;
};
