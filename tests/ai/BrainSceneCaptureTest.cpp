// A headless scene of brains on a generated level, run by the game's own frame loop: a kobold,
// a goblin and a drow archer patrol a corridor; the rogue, on held keys and a swipe, walks into
// their sight, is noticed and chased, turns on them, one of them flees, the archer keeps its
// distance and shoots; then she is confused and sees it all mirrored. Frames, and a line of
// every character's state per frame (scene.txt), go to the folder VESSAMINE_BRAIN_PNG_DIR
// names; without it the scene is skipped:
//   VESSAMINE_BRAIN_PNG_DIR=/tmp/brains ./build/release/tests/test_ai
//   --gtest_filter='BrainSceneCapture.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "ai/PlayerBrain.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "gfx/LightMap.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

namespace {

class BrainSceneCapture : public ::testing::Test {
  protected:
    std::string dir;
    std::optional<StagedPlay> play;
    Stage* stage = nullptr;
    Game* game = nullptr;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    std::ofstream log;
    std::vector<std::shared_ptr<Monster>> cast;
    int saved = 0;
    int frameNumber = 0;

    void SetUp() override {
        const char* env = std::getenv("VESSAMINE_BRAIN_PNG_DIR");
        if (!env || !*env) GTEST_SKIP() << "set VESSAMINE_BRAIN_PNG_DIR to capture";
        dir = env;
        std::filesystem::create_directories(dir);
        log.open(dir + "/scene.txt");
        play.emplace("brains", 4242);
        stage = play->stage.get();
        game = play->game.get();
    }
    void TearDown() override {
        cast.clear();
        play.reset();
    }

    std::shared_ptr<Monster> monsterAt(int race, int x, int y,
                                       std::vector<std::shared_ptr<Item>> loot) {
        auto m = std::make_shared<Monster>(game->library->getCharacterGfx(race), (x + 0.5) * 16,
                                           (y + 1) * 16, race, 2, std::move(loot));
        m->mapInit();
        if (!m->collider->world) game->world->restoreCollider(m->collider);
        game->entities.push_back(m);
        Brain::monsterCharacters.push_back(m);
        // A faint light each, so that the darkness shows them to the camera.
        game->lightMap->setLight(m, 2, 110);
        cast.push_back(m);
        return m;
    }

    static const char* stateName(int s) {
        static const char* names[] = {"patrol", "pause", "attack", "flee"};
        return s >= 0 && s < 4 ? names[s] : "?";
    }
    // One frame of the game; every fourth one is written, with the scene's states.
    void frame(const std::string& phase) {
        stage->enterFrame();
        ++frameNumber;
        log << frameNumber << " " << phase;
        for (const auto& m : cast)
            log << "  " << Character::stats["names"][m->name].get<std::string>() << ":"
                << (m->active ? stateName(m->brain->state) : "dead");
        log << "  rogue:" << game->player->health << "\n";
        if (frameNumber % 4 != 0) return;
        stage->render(view);
        char name[64];
        std::snprintf(name, sizeof name, "/%04d_%s.png", saved++, phase.c_str());
        std::string error;
        ASSERT_TRUE(PngFile::write(view, dir + name, error)) << error;
    }
    void frames(
        int n, const std::string& phase, const std::function<void()>& script = [] {}) {
        for (int i = 0; i < n; ++i) {
            script();
            frame(phase);
        }
    }
    void holdKey(int code, bool down) { play->holdKey(code, down); }
    int attacking() const {
        int n = 0;
        for (const auto& m : cast)
            n += m->active && m->brain->state == Brain::ATTACK;
        return n;
    }
};

TEST_F(BrainSceneCapture, PatrolNoticeChaseFleeSnipeThenTheConfusedView) {
    std::optional<Pixel> hall = play->corridor(15);
    for (int level = 2; level <= 12 && !hall; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        hall = play->corridor(15);
    }
    ASSERT_TRUE(hall) << "no level with a long corridor";
    for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
        stage->enterFrame();
    game->random = Rng(77);

    // The stage is cleared for the cast: the level's own monsters and the minion leave.
    Player& rogue = *game->player;
    for (const auto& e : game->entities)
        if (auto c = std::dynamic_pointer_cast<Character>(e);
            c && c->collider && c->collider->world)
            game->world->removeCollider(c->collider);
    game->entities.clear();
    game->minion.reset();
    Brain::initCharacterLists();
    Brain::playerCharacters.push_back(game->player);
    Collider& body = *rogue.collider;
    body.x = (hall->x + 0.5) * 16 - body.width * 0.5;
    body.y = (hall->y + 1) * 16 - body.height;
    rogue.snapCamera();

    const int y = hall->y;
    auto kobold = monsterAt(Character::KOBOLD, hall->x + 9, y, {});
    auto goblin = monsterAt(Character::GOBLIN, hall->x + 11, y, {});
    auto bow = std::make_shared<Item>(game->library->getItemGfx(Item::SHORT_BOW, Item::WEAPON),
                                      Item::SHORT_BOW, Item::WEAPON, 2);
    auto drow = monsterAt(Character::DROW, hall->x + 14, y, {bow});

    // Out of their sight they patrol and pause.
    frames(60, "patrol");
    // She walks toward them on the right arrow until they notice her.
    holdKey(Key::RIGHT, true);
    for (int i = 0; i < 120 && attacking() == 0; ++i)
        frame("notice");
    holdKey(Key::RIGHT, false);
    EXPECT_GT(attacking(), 0) << "nobody noticed her";
    // A swipe to the left: she runs and they chase.
    game->mouseDown(200, 120);
    game->mouseMove(150, 120);
    frames(30, "chase");
    game->mouseUp(150, 120);
    // She turns on them; the goblin loses heart and runs.
    goblin->brain->flee(game->player);
    holdKey(Key::RIGHT, true);
    frames(40, "flee");
    holdKey(Key::RIGHT, false);
    // The archer holds its distance and shoots when she is in its row and range.
    frames(60, "snipe");
    // Confused, she sees the corridor mirrored; the keys still steer her.
    rogue.brain->confuse(80);
    holdKey(Key::LEFT, true);
    frames(40, "confused");
    holdKey(Key::LEFT, false);
    frames(20, "confused");
}

} // namespace
