#pragma once
// Scenes played through the real frame loop on a staged run, checked as they go; with the
// environment variable the fixture names set to a folder, the frames it shoots are also
// written there, numbered, to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Game.h"
#include "StagedPlay.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"

class StagedScenes : public ::testing::Test {
  protected:
    StagedScenes(const char* folderVariable, const char* scratchName, double runSeed)
        : folderVariable(folderVariable), scratchName(scratchName), runSeed(runSeed) {}

    std::optional<StagedPlay> play;
    Stage* stage = nullptr;
    Game* game = nullptr;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    std::string dir;
    int written = 0;

    void SetUp() override {
        if (const char* env = std::getenv(folderVariable); env && *env) {
            dir = env;
            std::filesystem::create_directories(dir);
        }
        play.emplace(scratchName, runSeed);
        stage = play->stage.get();
        game = play->game.get();
    }
    void TearDown() override { play.reset(); }
    // The stage as composed now, written as NNN_name.png when a folder is given.
    void shoot(const std::string& name) {
        if (dir.empty()) return;
        stage->render(view);
        std::string error;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", written++);
        EXPECT_TRUE(PngFile::write(view, dir + "/" + number + "_" + name + ".png", error)) << error;
    }

  private:
    const char* folderVariable;
    const char* scratchName;
    double runSeed;
};
