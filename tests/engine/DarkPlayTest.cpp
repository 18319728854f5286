// A monster and a dropped bow in the dark of a generated corridor, played through the game's
// real frame loop: hidden from the rogue, drawn as a red silhouette or red tint with one or
// two sources of infravision (the bow only with two), unable to notice her while it stands in
// the dark, and shown plain and on the attack once she walks up and her light reaches it.
// The pictures checked are written too when VESSAMINE_DARK_PNG_DIR names a folder:
//   VESSAMINE_DARK_PNG_DIR=/tmp/dark ./build/release/tests/test_engine
//   --gtest_filter='DarkPlay.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "Library.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "geom/Pixel.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

constexpr int HALL = 15;
// Tiles from the rogue: past her light's reach, inside the monster's sight border.
constexpr int MONSTER_GAP = 6;
constexpr int BOW_GAP = 8;

// What a picture holds inside a character's or an item's body.
struct Looks {
    int inView = 0;   // pixels of the body inside the view
    int lit = 0;      // pixels that are not black
    int infrared = 0; // pure red: the one-source silhouette
    int reddened = 0; // red well above green and blue
};

class DarkPlay : public ::testing::Test {
  protected:
    std::optional<StagedPlay> play;
    Game* game = nullptr;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    std::string dir;

    void SetUp() override {
        if (const char* env = std::getenv("VESSAMINE_DARK_PNG_DIR"); env && *env) dir = env;
        play.emplace("darkplay", 4242, 77);
        game = play->game.get();
    }
    void TearDown() override { play.reset(); }

    // The level's own characters leave, so that only the rogue and the staged monster act.
    void clearCast() {
        for (const auto& e : game->entities)
            if (auto c = std::dynamic_pointer_cast<Character>(e);
                c && c->collider && c->collider->world)
                game->world->removeCollider(c->collider);
        game->entities.clear();
        game->minion.reset();
        Brain::initCharacterLists();
        Brain::playerCharacters.push_back(game->player);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            play->stage->enterFrame();
    }
    // The stage as the app shows it, written out when a folder was named.
    void shoot(const std::string& name) {
        play->stage->render(view);
        if (dir.empty()) return;
        std::string error;
        EXPECT_TRUE(PngFile::write(view, dir + "/" + name + ".png", error)) << error;
    }
    Looks looksOf(const Collider& body) const {
        const auto& canvas = *Game::renderer->canvas;
        Looks out;
        for (int y = int(body.y + canvas.y); y < int(body.y + body.height + canvas.y); ++y)
            for (int x = int(body.x + canvas.x); x < int(body.x + body.width + canvas.x); ++x) {
                if (x < 0 || y < 0 || x >= view.width() || y >= view.height()) continue;
                ++out.inView;
                const uint32_t p = view.getPixel32(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                out.lit += (r | g | b) != 0;
                out.infrared += r >= 20 && g == 0 && b == 0;
                out.reddened += r > g + 12 && r > b + 12;
            }
        return out;
    }
};

TEST_F(DarkPlay, AMonsterAndABowInTheDarkHiddenThenSeenByInfravisionThenInTheLight) {
    std::optional<Pixel> hall = play->corridor(HALL);
    for (int level = 2; level <= 12 && !hall; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        hall = play->corridor(HALL);
    }
    ASSERT_TRUE(hall) << "no level with a long corridor";
    for (int i = 0;
         i < 200 && (game->transition->active || game->player->state != Character::WALKING); ++i)
        frames(1);
    clearCast();
    Player& rogue = *game->player;
    Collider& body = *rogue.collider;
    body.divorce();
    body.x = (hall->x + 0.5) * 16 - body.width * 0.5;
    body.y = (hall->y + 1) * 16 - body.height;
    rogue.looking = Character::RIGHT;
    rogue.snapCamera();

    const int y = hall->y;
    auto kobold = std::make_shared<Monster>(
        game->library->getCharacterGfx(Character::KOBOLD), (hall->x + MONSTER_GAP + 0.5) * 16,
        (y + 1) * 16, Character::KOBOLD, 2, std::vector<std::shared_ptr<Item>>{});
    kobold->mapInit();
    if (!kobold->collider->world) game->world->restoreCollider(kobold->collider);
    game->entities.push_back(kobold);
    Brain::monsterCharacters.push_back(kobold);
    // It waits, facing away until its first frame has found it in the dark (a character
    // starts out of it).
    kobold->looking = Character::RIGHT;
    kobold->brain->state = Brain::PAUSE;
    kobold->brain->count = 100000;
    auto bow = std::make_shared<Item>(game->library->getItemGfx(Item::SHORT_BOW, Item::WEAPON),
                                      Item::SHORT_BOW, Item::WEAPON, 2);
    bow->dropToMap(hall->x + BOW_GAP, y, true);

    frames(2);
    // Then it faces her, so that only the dark keeps it from seeing her.
    kobold->looking = Character::LEFT;
    // Out of her light both are hidden, and the darkness covers where they stand.
    frames(30);
    ASSERT_FALSE(game->lightMap->seen(kobold->mapX, kobold->mapY))
        << "its tile is lit: a torch, or it came up to her";
    ASSERT_FALSE(game->lightMap->seen(bow->mapX, bow->mapY)) << "a torch lights the hall";
    shoot("1_dark_hidden");
    EXPECT_TRUE(kobold->inTheDark);
    EXPECT_FALSE(kobold->gfx->visible);
    EXPECT_FALSE(bow->gfx->visible);
    EXPECT_EQ(looksOf(*kobold->collider).lit, 0);
    EXPECT_EQ(kobold->brain->state, Brain::PAUSE) << "it saw her from the dark";

    // One source of infravision: the kobold is a red silhouette through the darkness, the bow
    // stays hidden.
    rogue.setInfravision(1);
    frames(2);
    shoot("2_infravision_one");
    EXPECT_TRUE(kobold->gfx->visible);
    EXPECT_EQ(kobold->infravisionRenderState, 1);
    EXPECT_FALSE(bow->gfx->visible);
    const Looks one = looksOf(*kobold->collider);
    ASSERT_GT(one.inView, 0) << "the kobold is out of the view";
    EXPECT_GT(one.infrared, 20) << "no red silhouette";

    // Two: the kobold in its own colours tinted red, the bow shown.
    rogue.setInfravision(2);
    frames(2);
    shoot("3_infravision_two");
    EXPECT_EQ(kobold->infravisionRenderState, 2);
    EXPECT_TRUE(bow->gfx->visible);
    const Looks two = looksOf(*kobold->collider);
    EXPECT_GT(two.reddened, 20);
    EXPECT_LT(two.infrared, two.lit / 2) << "tinted, no longer a flat silhouette";
    const Looks bowLooks = looksOf(*bow->collider);
    ASSERT_GT(bowLooks.inView, 0) << "the bow is out of the view";
    EXPECT_GT(bowLooks.lit, 0);
    EXPECT_EQ(kobold->brain->state, Brain::PAUSE) << "the rogue's infravision is not its own";

    // Without it again she walks up on the arrow key until her light reaches the kobold; it is
    // shown plain, sees her and attacks.
    rogue.setInfravision(0);
    frames(2);
    EXPECT_FALSE(kobold->gfx->visible);
    play->holdKey(Key::RIGHT, true);
    for (int i = 0; i < 120 && kobold->inTheDark; ++i)
        frames(1);
    play->holdKey(Key::RIGHT, false);
    ASSERT_FALSE(kobold->inTheDark) << "her light never reached it";
    frames(1);
    shoot("4_in_the_light");
    EXPECT_TRUE(kobold->gfx->visible);
    EXPECT_EQ(kobold->infravisionRenderState, 0);
    const Looks plain = looksOf(*kobold->collider);
    EXPECT_GT(plain.lit, 20);
    EXPECT_LT(plain.infrared, plain.lit / 2);
    for (int i = 0; i < 30 && kobold->brain->state != Brain::ATTACK; ++i)
        frames(1);
    EXPECT_EQ(kobold->brain->state, Brain::ATTACK) << "lit, it never noticed her";
}

} // namespace
