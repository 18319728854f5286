// What a confused rogue sees: the play view mirrored, the exit dialog over it unmirrored and
// readable. Pinned by a committed picture (tests/ai/data/confused_view.png); regenerate it
// on purpose with VESSAMINE_UPDATE_GOLDEN=1 and look at it before committing.
#include <gtest/gtest.h>

#include <memory>

#include "GoldenPicture.h"
#include "ai/PlayerBrain.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Dialog.h"
#include "ui/UiGameFixture.h"

namespace {

class ConfusedView : public UiGameFixture {
  protected:
    void configure() override {
        Game::MOBILE = false;
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 31337.0;
        UserData::push();
    }
    // Seeds the play generator so that its next whole number below 3 is k.
    void nextThird(int k) {
        for (uint32_t seed = 1;; ++seed) {
            Rng probe(seed);
            if (probe.rangeInt(3) == k) {
                game->random.r = seed;
                return;
            }
        }
    }
    // The 320 x 240 view as the stage draws it at scale 1.
    BitmapData view() {
        game->root->scaleX = game->root->scaleY = 1;
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        stage->render(out);
        return out;
    }
};

TEST_F(ConfusedView, TheViewIsMirroredUnderAnUnmirroredDialog) {
    // The level entered again from a fixed generator, so the monsters' draws repeat.
    stage->activate();
    game->root->scaleX = game->root->scaleY = 1;
    game->random = Rng(4242);
    game->setLevel(1, Map::MAIN_DUNGEON);
    game->state = Game::GAME;
    auto& rogue = *game->player;
    frames(60);
    ASSERT_EQ(rogue.state, Character::WALKING);
    nextThird(0); // the left-right mirror
    rogue.brain->confuse(300);
    PlayerBrain& brain = *rogue.playerBrain();
    ASSERT_TRUE(brain.confusionOverlay->parent());
    frames(2);
    Game::dialog =
        Dialog::open("exit level", "this level may not be the same when you return, are you sure?",
                     Dialog::emptyCallback, Dialog::emptyCallback);
    frames(12); // faded in
    ASSERT_EQ(game->state, Game::DIALOG);
    const BitmapData seen = view();
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "confused_view");

    // Outside the dialog every opaque pixel of the copy shows through mirrored left to right;
    // inside it the dialog reads as it would without the confusion.
    const BitmapData& copy = *brain.confusionOverlay->bitmapData;
    brain.confusionOverlay->visible = false;
    const BitmapData plain = view();
    brain.confusionOverlay->visible = true;
    const Rectangle box = Game::dialog->getBounds(game->root.get());
    ASSERT_GT(box.width, 0);
    int mirrored = 0;
    for (int y = 0; y < Game::HEIGHT; ++y)
        for (int x = 0; x < Game::WIDTH; ++x) {
            const bool inBox =
                x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            if (inBox) {
                ASSERT_EQ(seen.getPixel32(x, y), plain.getPixel32(x, y)) << x << "," << y;
                continue;
            }
            const uint32_t source = copy.getPixel32(Game::WIDTH - 1 - x, y);
            if ((source >> 24) != 0xFF) continue;
            ASSERT_EQ(seen.getPixel32(x, y), source) << x << "," << y;
            ++mirrored;
        }
    // The copy covers the play view, not a corner of it.
    EXPECT_GT(mirrored, Game::WIDTH * Game::HEIGHT / 2);
    // And it is a real mirror: the view is not symmetric.
    int differ = 0;
    for (int y = 0; y < Game::HEIGHT; ++y)
        for (int x = 0; x < Game::WIDTH; ++x)
            differ += plain.getPixel32(x, y) != seen.getPixel32(x, y);
    EXPECT_GT(differ, 1000);
}

} // namespace
