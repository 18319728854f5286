// The whole game under a random player, seed after seed: no crash, no sanitizer finding, no
// leak, nothing of a level left alive after she leaves it, and no health that is not a
// number. The seeds are split into shards, each its own test, so they run side by side.
//
// Every third seed starts elsewhere than where play opens: on each zone's levels, the boss's
// level, both areas and the pocket dungeon. Main-dungeon levels are reached through the
// debug palette's "enter dungeon level" by the menu keys; the areas and the pocket, which the
// palette does not reach, are entered directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "SoakRun.h"

namespace {

constexpr int SHARDS = 10;
// Each shard owns a run of ten seeds, 100 in all.
constexpr int SHARD_SEEDS = 10;
#if defined(__SANITIZE_ADDRESS__)
constexpr int SEEDS_PER_SHARD = SHARD_SEEDS;
constexpr int FRAMES = 3000;
#else
// The sanitizer build soaks; the others only keep the soak working.
constexpr int SEEDS_PER_SHARD = 3;
constexpr int FRAMES = 300;
#endif

// VESSAMINE_SOAK_FRAMES sets another length, to measure or to soak longer by hand.
int frames() {
    const char* asked = std::getenv("VESSAMINE_SOAK_FRAMES");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : FRAMES;
}

const std::vector<SoakRun::Start>& starts() {
    static const std::vector<SoakRun::Start> list = {
        {1, Map::MAIN_DUNGEON},
        {4, Map::MAIN_DUNGEON},
        {7, Map::MAIN_DUNGEON},
        {10, Map::MAIN_DUNGEON},
        {Game::MAX_LEVEL, Map::MAIN_DUNGEON},
        {Map::OVERWORLD, Map::AREA},
        {Map::UNDERWORLD, Map::AREA},
        {5, Map::ITEM_DUNGEON},
        {13, Map::MAIN_DUNGEON},
        {16, Map::MAIN_DUNGEON},
        {19, Map::MAIN_DUNGEON},
        {2, Map::MAIN_DUNGEON},
        {Map::OVERWORLD, Map::AREA},
        {Map::UNDERWORLD, Map::AREA},
        {14, Map::ITEM_DUNGEON},
        {Game::MAX_LEVEL, Map::MAIN_DUNGEON},
        {11, Map::MAIN_DUNGEON},
        {8, Map::MAIN_DUNGEON},
    };
    return list;
}

class Soak : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(Soak, RandomPlayLeavesNothingBehindAndNoHealthIsNotANumber) {
    for (int k = 0; k < SEEDS_PER_SHARD; ++k) {
        const int seed = GetParam() * SHARD_SEEDS + k;
        SCOPED_TRACE("seed " + std::to_string(seed));
        SoakRun run(uint32_t(seed), seed % 2 == 0);
        if (seed % 3 == 0) run.startAt(starts()[size_t(seed / 3) % starts().size()]);
        run.play(frames());
        std::printf("seed %d: %d frames in play, %d levels left%s\n", seed, run.tally.framesInPlay,
                    run.tally.levelsLeft, run.tally.byPalette ? ", started by the palette" : "");
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, SHARDS));
