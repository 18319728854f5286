// Headless captures through the real frame loop, to look at: a torch-lit room, a prayer at
// an altar answered with its sparks and line, a beheading (the corpse walking and bursting
// as its head flies), and a sleep (the campfire and the tent, then the black view with a
// dream line under the HUD). Written only when asked for:
//   VESSAMINE_LIGHTS_PNG_DIR=/tmp/lights ./build/release/tests/test_engine
//   --gtest_filter='LightsAndDeathsCapture.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Game.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "engine/Altar.h"
#include "engine/Corpse.h"
#include "engine/Head.h"
#include "engine/MapTileManager.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Sleep.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

// Runs a staged game frame by frame to chosen moments and saves the view at each one as a numbered
// PNG. Each test builds its own StagedPlay from fixed numbers, reaches play, sets up its scene,
// then alternates counted frames with captures, so a changed count also moves the later pictures.
// The folder and counter belong to the fixture, which gtest makes anew per test, so numbering
// restarts at 00. No picture is compared with another; the assertions check only that the scene
// came about.
class LightsAndDeathsCapture : public ::testing::Test {
  protected:
    std::string dir;
    int written = 0;

    // An empty value counts as unset. The skip returns from here at once and gtest then leaves out
    // the test body, so no folder is made.
    void SetUp() override {
        const char* env = std::getenv("VESSAMINE_LIGHTS_PNG_DIR");
        if (!env || !*env) GTEST_SKIP() << "set VESSAMINE_LIGHTS_PNG_DIR to write the captures";
        dir = env;
        std::filesystem::create_directories(dir);
    }
    static void frames(StagedPlay& play, int n) {
        for (int i = 0; i < n; ++i)
            play.stage->enterFrame();
    }
    // Stops after at most 300 frames without reporting whether play began, and runs none if it
    // already has.
    static void intoPlay(StagedPlay& play) {
        for (int i = 0; i < 300 && (play.game->transition->active ||
                                    play.game->player->state != Character::WALKING);
             ++i)
            frames(play, 1);
    }
    void shoot(StagedPlay& play, const std::string& name) {
        BitmapData view(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        // The view is exactly WIDTH by HEIGHT pixels, so the root is drawn unscaled to fill it.
        play.game->root->scaleX = play.game->root->scaleY = 1;
        play.stage->render(view);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", written++);
        std::string error;
        EXPECT_TRUE(PngFile::write(view, dir + "/" + number + "_" + name + ".png", error)) << error;
    }
    // Centres her body in tile (x, y) with its feet on the tile's lower edge: a body 10 wide and
    // 14 high sent to (3, 5) gets x = 51 and y = 82. Speed is zeroed so that earlier motion does
    // not carry her off. The tile is not checked for walls.
    static void hop(Game& game, int x, int y) {
        Collider& b = *game.player->collider;
        b.divorce();
        b.x = (x + 0.5) * 16 - b.width / 2;
        b.y = (y + 1) * 16 - b.height;
        b.vx = b.vy = 0;
    }
};

TEST_F(LightsAndDeathsCapture, ATorchLitRoomAndABeheading) {
    StagedPlay play("capture", 4242, 77);
    intoPlay(play);
    shoot(play, "torch_lit_room");
    Game& game = *play.game;
    std::shared_ptr<Character> victim;
    for (const auto& m : Brain::monsterCharacters)
        if (m->active && dynamic_cast<Monster*>(m.get())) victim = m;
    ASSERT_TRUE(victim) << "a monster in reach of the view";
    // she stands beside it to see it go
    hop(game, victim->mapX - 3, victim->mapY);
    frames(play, 20);
    victim->looking = victim->dir = Character::RIGHT;
    victim->applyDamage(victim->totalHealth * 4 + 100, "rogue", 0, true, game.player.get());
    std::shared_ptr<Corpse> corpse;
    for (const auto& e : game.entities)
        if (auto c = std::dynamic_pointer_cast<Corpse>(e)) corpse = c;
    ASSERT_TRUE(corpse);
    for (const int at : {3, 12, 30}) {
        // The numbers count from the blow, so each pass runs only the difference: 3, then 9, then
        // 18 frames.
        frames(play, at - (at == 3 ? 0 : at == 12 ? 3 : 12));
        shoot(play, "beheading_" + std::to_string(at));
    }
    // The local pointer keeps the corpse readable after the entity list lets go of it.
    for (int i = 0; i < 100 && corpse->active; ++i)
        frames(play, 1);
    frames(play, 1);
    shoot(play, "corpse_burst");
}

TEST_F(LightsAndDeathsCapture, AMiracleAtAnAltar) {
    StagedPlay play("capture", 41, 5);
    Game& game = *play.game;
    std::shared_ptr<Altar> altar;
    // Each loop tests for an altar, so the search stops on the level that has one and the game
    // stays there.
    for (int level = 1; level <= 12 && !altar; ++level) {
        game.setLevel(level, Map::MAIN_DUNGEON);
        for (int y = 0; y < game.map->height && !altar; ++y)
            for (int x = 0; x < game.map->width && !altar; ++x)
                for (const MapCell::Thing& t :
                     game.mapTileManager->getTile(x, y, MapTileManager::ENTITY_LAYER).things())
                    if (auto e = std::get_if<std::shared_ptr<Entity>>(&t))
                        if (auto a = std::dynamic_pointer_cast<Altar>(*e)) altar = a;
    }
    ASSERT_TRUE(altar);
    intoPlay(play);
    hop(game, altar->mapX, altar->mapY);
    frames(play, 10);
    shoot(play, "altar_before_prayer");
    play.holdKey(Key::UP, true);
    frames(play, 1);
    play.holdKey(Key::UP, false);
    frames(play, 30);
    shoot(play, "altar_praying");
    // Bounded by the altar's own delay plus 30 frames, and left early once the altar goes
    // inactive.
    for (int i = 0; i < Altar::ACTIVE_DELAY + 30 && altar->active; ++i)
        frames(play, 1);
    frames(play, 2);
    shoot(play, "miracle");
    frames(play, 10);
    shoot(play, "miracle_after");
}

TEST_F(LightsAndDeathsCapture, ASleepFromCampfireToDream) {
    StagedPlay play("capture", 4242, 77);
    intoPlay(play);
    Game& game = *play.game;
    // a quiet level for the nap
    for (const auto& m : Brain::monsterCharacters)
        m->active = m->active && !dynamic_cast<Monster*>(m.get());
    game.player->setAsleep(true);
    frames(play, 20);
    shoot(play, "campfire_and_tent");
    frames(play, 100);
    shoot(play, "campfire_low");
    // Starts at 120 for the 20 and 100 frames already slept, so the printed figure counts from
    // falling asleep; 600 means the wait gave up.
    int slept = 120;
    for (; slept < 600 && (!game.sleep->visible || game.sleep->textBox->text() == "zzz"); ++slept)
        frames(play, 1);
    std::printf("the dream's first line after %d frames of sleep\n", slept);
    frames(play, 40);
    ASSERT_TRUE(game.player->asleep);
    EXPECT_NE(game.sleep->textBox->text(), "zzz") << game.sleep->dreamList.size();
    shoot(play, "dream_line");
    frames(play, 40);
    shoot(play, "dream_line_held");
}

} // namespace
