#pragma once
// Levels built from a planned run: the run's content plan is made the way the start of
// play makes it, from a seeded run generator, and the level model reads it as it reads the
// game's. The profile and the run live in a scratch data folder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "MapFixture.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "level/Content.h"

class RunContentTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        scratch.emplace("maptests");
        Item::decodeStats();
        Character::decodeStats();
        Effect::BANNED_RANDOM_ENCHANTMENTS = {Effect::PORTAL, Effect::NULL_RUNE,
                                              Effect::CHAOS,  Effect::IDENTIFY,
                                              Effect::HOLY,   Effect::FEMALE_POLYMORPH};
        UserData::random = &general;
        UserData::disabled = false;
        UserData::initSettings();
    }
    void TearDown() override {
        content.reset();
        UserData::random = nullptr;
        scratch.reset();
        MapTest::TearDown();
    }

    // A new run planned from a seed; the level model reads it as it reads the game's.
    Content& planRun(uint32_t seed) {
        UserData::initGameState();
        Map::random = Rng(seed);
        content = std::make_unique<Content>();
        Content* c = content.get();
        Map::plan = Map::planOf(*c);
        return *c;
    }

    // The layout the generator draws from a level's stored seed and counters.
    static std::vector<uint32_t> storedLayout(Content& c, int level, int type, int layoutLevel) {
        Rng raw(5);
        raw.r = c.getSeed(level, type);
        MapBitmap b(
            layoutLevel, type, c.getLevelZone(level), raw,
            {[&] { return c.getTraps(level, type); }, [&] { return c.getSecrets(level, type); }});
        return pixelsOf(b.bitmapData);
    }

    std::optional<ScratchDataDir> scratch;
    Rng general{77};
    std::unique_ptr<Content> content;
};
