// The entity list through the real frame loop while the rogue walks to and fro: critters and
// monsters park as they leave the live window and wake as it comes back, sometimes both in one
// frame, and each live object must still be held once in each of its lists, so it is stepped
// and drawn once a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "Game.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "engine/ChaosWall.h"
#include "engine/Character.h"
#include "engine/Entity.h"
#include "engine/Portal.h"
#include "engine/Torch.h"
#include "level/Map.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

constexpr int LEG = 150; // frames walked one way before turning
constexpr int LEGS = 4;

// The first member a list holds more than once, or an empty text.
template <typename T>
std::string heldTwice(const char* list, const std::vector<std::shared_ptr<T>>& members) {
    std::map<const T*, int> held;
    for (const auto& e : members)
        if (e && ++held[e.get()] == 2) return std::string(typeid(*e).name()) + " in " + list;
    return {};
}

// Every list of the level's objects by kind.
std::string heldTwice(const Game& game) {
    for (const std::string& twice :
         {heldTwice("entities", game.entities), heldTwice("items", game.items),
          heldTwice("portals", game.portals), heldTwice("torches", game.torches),
          heldTwice("chaos walls", game.chaosWalls),
          heldTwice("monsters", Brain::monsterCharacters)})
        if (!twice.empty()) return twice;
    return {};
}

TEST(EntityListPlay, AWalkToAndFroHoldsEveryObjectOnce) {
    // levels on which a critter parks and wakes within one frame on this walk
    for (uint32_t seed : {3u, 7u, 9u, 13u, 18u, 19u, 22u, 26u, 27u}) {
        StagedPlay play("entitylist", double(seed), seed);
        Game& game = *play.game;
        game.setLevel(2 + int(seed % 5), Map::MAIN_DUNGEON);
        for (int i = 0; i < 200 && game.transition->active; ++i)
            play.stage->enterFrame();
        for (int leg = 0; leg < LEGS; ++leg) {
            const int key = leg % 2 == 0 ? Key::RIGHT : Key::LEFT;
            play.holdKey(key, true);
            for (int f = 0; f < LEG; ++f) {
                play.stage->enterFrame();
                const std::string twice = heldTwice(game);
                ASSERT_TRUE(twice.empty()) << "seed " << seed << " frame " << leg * LEG + f
                                           << ": a " << twice << " is listed twice";
            }
            play.holdKey(key, false);
        }
    }
}

} // namespace
