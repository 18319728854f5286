// Special equipment worn in play, through the real frame loop on a generated level: a tiara
// and a long bow keep the rogue's pose as she walks, a helmet the minion's, and once she puts
// on the invisibility armour she is never drawn, her place showing the scene behind her. With
// VESSAMINE_WORN_PNG_DIR set the run also writes frames of both there:
//   VESSAMINE_WORN_PNG_DIR=/tmp/worn ./build/release/tests/test_engine
//   --gtest_filter='WornEquipmentPlay.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Game.h"
#include "Library.h"
#include "StagedPlay.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "gfx/ItemClip.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/PngFile.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

class WornEquipmentPlay : public ::testing::Test {
  protected:
    std::optional<StagedPlay> play;
    Game* game = nullptr;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    std::string dir;
    int written = 0;
    int heldKey = 0;

    void SetUp() override {
        if (const char* env = std::getenv("VESSAMINE_WORN_PNG_DIR"); env && *env) {
            dir = env;
            std::filesystem::create_directories(dir);
        }
        play.emplace("worn", 1);
        game = play->game.get();
    }
    void TearDown() override {
        hold(0);
        play.reset();
    }

    void frame() { play->stage->enterFrame(); }
    void hold(int code) {
        if (heldKey == code) return;
        if (heldKey) {
            Key::onKeyUp(heldKey);
            play->stage->keyUp(uint32_t(heldKey));
        }
        if (code) {
            Key::onKeyDown(code);
            play->stage->keyDown(uint32_t(code));
        }
        heldKey = code;
    }
    void shoot(const std::string& name) {
        if (dir.empty()) return;
        play->stage->render(view);
        std::string error;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", written++);
        EXPECT_TRUE(PngFile::write(view, dir + "/" + number + "_" + name + ".png", error)) << error;
    }
    // Carried in the shared inventory and put on, as the equip command does it.
    std::shared_ptr<Item> putOn(Character& c, int id, int type) {
        auto item = std::make_shared<Item>(game->library->getItemGfx(id, type), id, type, 1);
        game->gameMenu->inventoryList->addItem(item);
        c.equip(item);
        return item;
    }
    static std::string label(const Character& c) {
        return static_cast<const MovieClip&>(*c.gfx).currentLabel();
    }
    static std::string label(const Item& item) {
        return dynamic_cast<const ItemClip&>(*item.gfx).gfx->currentLabel();
    }
    // Walks right, then back left, a stretch each way.
    int walkKey(int i) const { return (i / 20) % 2 ? Key::LEFT : Key::RIGHT; }
};

TEST_F(WornEquipmentPlay, FollowersKeepThePoseAndTheInvisibleRogueIsNeverDrawn) {
    game->random = Rng(99);
    Player& rogue = *game->player;
    for (int i = 0; i < 200 && rogue.state != Character::WALKING; ++i)
        frame();
    ASSERT_EQ(rogue.state, Character::WALKING);

    auto tiara = putOn(rogue, Item::TIARA, Item::ARMOUR);
    auto bow = putOn(rogue, Item::LONG_BOW, Item::WEAPON);
    std::shared_ptr<Item> helmet;
    if (game->minion && game->minion->active && !game->minion->armour)
        helmet = putOn(*game->minion, Item::HELMET, Item::ARMOUR);
    std::set<std::string> poses;
    for (int i = 0; i < 60; ++i) {
        hold(walkKey(i));
        frame();
        EXPECT_EQ(label(*tiara), label(rogue)) << "frame " << i;
        EXPECT_EQ(label(*bow), label(rogue)) << "frame " << i;
        if (helmet) {
            EXPECT_EQ(label(*helmet), label(*game->minion)) << "frame " << i;
        }
        poses.insert(label(rogue));
        if (i % 10 == 4) shoot("tiara_and_bow");
    }
    EXPECT_GE(poses.size(), 2u) << "she walked through more than one pose";

    rogue.unequip(tiara);
    auto cloak = putOn(rogue, Item::INVISIBILITY, Item::ARMOUR);
    const auto& refraction = dynamic_cast<const ItemClip&>(*cloak->gfx);
    EXPECT_FALSE(refraction.bufferLoaded);
    for (int i = 0; i < 60; ++i) {
        hold(walkKey(i));
        frame();
        EXPECT_TRUE(refraction.bufferLoaded) << "frame " << i;
        EXPECT_FALSE(rogue.gfx->visible) << "she is never drawn, frame " << i;
        if (i % 10 == 4) shoot("invisible");
    }
    hold(0);
}

} // namespace
