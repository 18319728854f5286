#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScratchDataDir.h"
#include "UserData.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/FileDialog.h"
#include "runtime/LocalStore.h"
#include "util/Rng.h"

// A fresh data folder, fresh records and a seeded run generator for each test, so the
// stored-data tests neither touch the player's home folder nor see each other's saves.
class StoredData : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.emplace("userdata");
        dir_ = scratch_->path;
        FileDialog::headlessFolder = dir_ + "/files";
        FileDialog::headlessChoice.clear();
        Item::decodeStats();
        Effect::BANNED_RANDOM_ENCHANTMENTS = {Effect::PORTAL, Effect::NULL_RUNE,
                                              Effect::CHAOS,  Effect::IDENTIFY,
                                              Effect::HOLY,   Effect::FEMALE_POLYMORPH};
        general_ = Rng(77);
        UserData::random = &general_;
        UserData::disabled = false;
        UserData::print = [this](const std::string& line) { console_.push_back(line); };
        UserData::storageRefused = [this](const std::string&) { ++refusals_; };
        UserData::revealRune = nullptr;
        Item::runeNames.reset();
        LocalStore::crashBeforeRename = false;
        Map::random.r = 12345;
        UserData::initSettings();
        UserData::initGameState();
    }
    void TearDown() override {
        UserData::random = nullptr;
        UserData::print = nullptr;
        UserData::storageRefused = nullptr;
        FileDialog::headlessFolder.clear();
        FileDialog::headlessChoice.clear();
        scratch_.reset();
    }

    // A new run planned from a seed, as the start of play makes it.
    Content planRun(uint32_t seed) {
        UserData::initGameState();
        Map::random.r = seed;
        return Content();
    }

    // Runs the file dialog's pending results through.
    void settleFiles() {
        for (int i = 0; i < 100 && FileDialog::pending(); ++i)
            FileDialog::poll();
    }

    std::optional<ScratchDataDir> scratch_;
    std::string dir_;
    Rng general_{77};
    std::vector<std::string> console_;
    int refusals_ = 0;
};
