// Torches in play on generated dungeons levels: lit as the live window reaches them, and a run
// of one seed, its play generator fixed, playing the same frames the same way twice with them
// burning.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "StagedPlay.h"
#include "engine/Character.h"
#include "engine/Player.h"
#include "engine/Torch.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/GoldenHash.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

constexpr double RUN_SEED = 4242;
constexpr uint32_t PLAY_SEED = 77;

void frames(StagedPlay& play, int n) {
    for (int i = 0; i < n; ++i)
        play.stage->enterFrame();
}

// What a frame leaves behind: the darkness, the screen, the generators, the rogue's body and
// every torch's tile and reach.
std::vector<std::string> snapshot(const Game& game) {
    std::vector<std::string> out;
    out.push_back("darkness " + hashLayout(*game.lightMap->darkImage));
    out.push_back("screen " + hashLayout(*Game::renderer->bitmapData));
    out.push_back("play generator " + std::to_string(uint32_t(game.random.r)));
    out.push_back("run generator " + std::to_string(uint32_t(Map::random.r)));
    if (game.player && game.player->collider)
        out.push_back("rogue " + std::to_string(game.player->collider->x) + "," +
                      std::to_string(game.player->collider->y) + " " +
                      std::to_string(game.player->health));
    for (const auto& t : game.torches)
        out.push_back("torch " + std::to_string(t->mapX) + "," + std::to_string(t->mapY) + " " +
                      std::to_string(t->light));
    out.push_back("entities " + std::to_string(game.entities.size()));
    return out;
}

// Into play past the opening fade, then the same walk: right, left, then a deeper level.
std::vector<std::vector<std::string>> playScript() {
    StagedPlay play("torchplay", RUN_SEED, PLAY_SEED);
    std::vector<std::vector<std::string>> states;
    for (int i = 0; i < 200 && play.game->transition->active; ++i)
        play.stage->enterFrame();
    states.push_back(snapshot(*play.game));
    for (const int key : {Key::RIGHT, Key::LEFT}) {
        play.holdKey(key, true);
        frames(play, 90);
        play.holdKey(key, false);
        states.push_back(snapshot(*play.game));
    }
    play.game->setLevel(3, Map::MAIN_DUNGEON);
    frames(play, 60);
    states.push_back(snapshot(*play.game));
    return states;
}

TEST(TorchPlay, TwoRunsOfOneSeedThroughTheSameFramesLeaveTheSameState) {
    const auto first = playScript();
    const auto second = playScript();
    ASSERT_EQ(first.size(), second.size());
    // the run has torches burning to prove anything
    int lit = 0;
    for (const auto& state : first)
        lit += int(std::count_if(state.begin(), state.end(), [](const std::string& line) {
            return line.starts_with("torch ") && !line.ends_with(" 0");
        }));
    EXPECT_GT(lit, 0);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << "at snapshot " << i;
}

// Every live torch of a dungeons level burns 3 or 4 tiles at its strength, as the light map
// holds it, and the torches in view light their tiles.
TEST(TorchPlay, LiveTorchesOfADungeonsLevelAreLitInTheLightMap) {
    StagedPlay play("torchlit", RUN_SEED, PLAY_SEED);
    int torches = 0;
    for (const int level : {1, 3, 5}) {
        play.game->setLevel(level, Map::MAIN_DUNGEON);
        frames(play, 2);
        const LightMap& light = *play.game->lightMap;
        for (const auto& t : play.game->torches) {
            ++torches;
            EXPECT_TRUE(t->light == Torch::RADIUS || t->light == Torch::RADIUS + 1)
                << "level " << level << " reach " << t->light;
            EXPECT_EQ(t->lightCols.front(), uint32_t(255 - Torch::BRIGHTNESS) << 24);
            const bool listed =
                std::any_of(light.entities.begin(), light.entities.end(),
                            [&](const std::weak_ptr<Entity>& w) { return w.lock() == t; });
            EXPECT_TRUE(listed) << "level " << level << " torch " << t->mapX << "," << t->mapY;
            EXPECT_TRUE(light.seen(t->mapX, t->mapY));
        }
    }
    EXPECT_GT(torches, 0) << "no level had a torch in its live window";
}

} // namespace
