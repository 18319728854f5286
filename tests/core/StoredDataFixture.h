#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
        char tmpl[] = "/tmp/vessamine-userdata-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        const char* old = std::getenv("VESSAMINE_DATA_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        ::setenv("VESSAMINE_DATA_DIR", dir_.c_str(), 1);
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
        if (hadOld_)
            ::setenv("VESSAMINE_DATA_DIR", old_.c_str(), 1);
        else
            ::unsetenv("VESSAMINE_DATA_DIR");
        (void)std::system(("rm -rf '" + dir_ + "'").c_str());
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

    std::string dir_;
    Rng general_{77};
    std::vector<std::string> console_;
    int refusals_ = 0;

  private:
    bool hadOld_ = false;
    std::string old_;
};
