// A way to look at the floor: a sheet of every item as it lies dropped (weapons, armour, the
// severed head of every race, runes, a heart, a quest gem, a key) and of the portal in each
// destination and arrow pairing its clip shows; and frames of a level in play with items on
// its floor, the stairs in view and a portal opening. Runs only when VESSAMINE_ITEM_PNG_DIR
// names the folder to fill:
//   VESSAMINE_ITEM_PNG_DIR=/tmp/items ./build/release/tests/test_engine
//   --gtest_filter='ItemPortalCapture.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "StagedPlay.h"
#include "engine/Character.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Matrix.h"
#include "runtime/MovieClip.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

namespace {

constexpr int CELL = 32; // two tiles a sheet cell: room for the glow

class ItemPortalCapture : public ::testing::Test {
  protected:
    std::string dir;
    std::optional<StagedPlay> play;
    Stage* stage = nullptr;
    Game* game = nullptr;

    void SetUp() override {
        const char* env = std::getenv("VESSAMINE_ITEM_PNG_DIR");
        if (!env || !*env) GTEST_SKIP() << "set VESSAMINE_ITEM_PNG_DIR to capture";
        dir = env;
        std::filesystem::create_directories(dir);
        play.emplace("items", 4242);
        stage = play->stage.get();
        game = play->game.get();
    }
    void TearDown() override { play.reset(); }
    void write(const BitmapData& picture, const std::string& name) {
        std::string error;
        EXPECT_TRUE(PngFile::write(picture, dir + "/" + name + ".png", error)) << error;
    }

    // Every item, one row a kind.
    std::vector<std::vector<std::shared_ptr<Item>>> everyItem() const {
        Library& library = *game->library;
        std::vector<std::vector<std::shared_ptr<Item>>> rows(6);
        for (int id = 0; id < Item::WEAPON_TOTAL; ++id)
            rows[0].push_back(
                std::make_shared<Item>(library.getItemGfx(id, Item::WEAPON), id, Item::WEAPON, 1));
        for (int id = 0; id < Item::ARMOUR_TOTAL; ++id)
            if (id != Item::FACE)
                rows[1].push_back(std::make_shared<Item>(library.getItemGfx(id, Item::ARMOUR), id,
                                                         Item::ARMOUR, 1));
        for (int race = 0; race < Character::RACE_TOTAL; ++race)
            rows[2].push_back(
                std::make_shared<Face>(library.getItemGfx(Item::FACE, Item::ARMOUR), race));
        for (int id = 0; id <= Item::FEMALE_POLYMORPH; ++id)
            rows[3].push_back(
                std::make_shared<Item>(library.getItemGfx(id, Item::RUNE), id, Item::RUNE, 0));
        for (int type : {Item::HEART, Item::QUEST_GEM, Item::KEY})
            rows[4].push_back(std::make_shared<Item>(library.getItemGfx(0, type), 0, type, 0));
        return rows;
    }
};

TEST_F(ItemPortalCapture, EveryItemAsDroppedAndEveryPortalPairing) {
    const auto rows = everyItem();
    size_t widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.size());
    auto sheet = std::make_shared<BitmapData>(int(widest) * CELL, int(rows.size() + 2) * CELL,
                                              false, 0xFF101018);
    // Each item lies as dropped on a floor of its own, drawn by its own render.
    Renderer& renderer = *Game::renderer;
    auto savedData = renderer.bitmapData;
    auto savedBitmap = renderer.bitmap;
    renderer.bitmapData = sheet;
    renderer.bitmap = std::make_shared<Bitmap>(sheet);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const int tx = int(i) * 2, ty = int(r) * 2;
            sheet->fillRect(Rectangle((tx * 16), (ty + 2) * 16 - 3, CELL, 2), 0xFF505060);
            Item& it = *rows[r][i];
            it.dropToMap(tx + 0, ty + 1, false);
            it.collider->x = tx * 16 + 16 - it.collider->width * 0.5;
            it.collider->y = (ty + 2) * 16 - 3 - it.collider->height;
            it.render();
        }
    renderer.bitmapData = savedData;
    renderer.bitmap = savedBitmap;

    // The portal's pairings, in the order of the rows that choose them.
    struct Pairing {
        int type, targetLevel, targetType, fromLevel, fromType;
    };
    const Pairing pairings[] = {
        {Portal::MONSTER, 0, 0, 1, Map::MAIN_DUNGEON},
        {Portal::MINION, 0, 0, 1, Map::MAIN_DUNGEON},
        {Portal::ENDING, 1, Map::MAIN_DUNGEON, Map::OVERWORLD, Map::AREA},
        {Portal::PORTAL, Map::OVERWORLD, Map::AREA, 3, Map::MAIN_DUNGEON},
        {Portal::PORTAL, Map::UNDERWORLD, Map::AREA, 3, Map::MAIN_DUNGEON},
        {Portal::PORTAL, 3, Map::ITEM_DUNGEON, 3, Map::MAIN_DUNGEON},
        {Portal::PORTAL, 3, Map::MAIN_DUNGEON, Map::OVERWORLD, Map::AREA},
        {Portal::PORTAL, 3, Map::MAIN_DUNGEON, Map::UNDERWORLD, Map::AREA},
        {Portal::PORTAL, 3, Map::MAIN_DUNGEON, 3, Map::ITEM_DUNGEON},
        {Portal::PORTAL, 3, Map::MAIN_DUNGEON, 2, Map::MAIN_DUNGEON},
    };
    const int portalRow = int(rows.size()) * 2;
    int col = 0;
    for (const Pairing& p : pairings) {
        auto clip = Portal::getPortalGfx(p.type, col * 2, portalRow, p.targetLevel, p.targetType,
                                         p.fromLevel, p.fromType);
        ASSERT_TRUE(clip);
        sheet->draw(*clip, Matrix(1, 0, 0, 1, clip->x + 8, clip->y + 8));
        ++col;
    }
    // Twice the size, to be read without a magnifier.
    BitmapData shown(sheet->width() * 2, sheet->height() * 2, false, 0xFF101018);
    shown.draw(Bitmap(sheet), Matrix(2, 0, 0, 2, 0, 0));
    write(shown, "items_and_portals");
}

TEST_F(ItemPortalCapture, ALevelWithItemsOnTheFloorStairsAndAPortalOpening) {
    for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
        stage->enterFrame();
    const auto& m = game->world->map;
    const Player& rogue = *game->player;
    // Floors in her light, nearest first; the entrance stairs are in view.
    std::vector<std::pair<int, int>> floors;
    for (int ring = 1; ring < 7 && floors.size() < 10; ++ring)
        for (int y = rogue.mapY - ring; y <= rogue.mapY + ring; ++y)
            for (int x = rogue.mapX - ring; x <= rogue.mapX + ring; ++x) {
                if (std::max(std::abs(x - rogue.mapX), std::abs(y - rogue.mapY)) != ring) continue;
                if (y < 1 || x < 1 || y + 1 >= int(m.size()) || x + 1 >= int(m[0].size())) continue;
                if (m[size_t(y)][size_t(x)] == 0 && (m[size_t(y + 1)][size_t(x)] & Collider::WALL))
                    floors.emplace_back(x, y);
            }
    ASSERT_GE(floors.size(), 2u);
    const auto rows = everyItem();
    // The first floor is the portal's; a few items share each of the others.
    for (size_t i = 0; i < 9; ++i) {
        const auto& row = rows[i % 5];
        const auto& at = floors[1 + i % (floors.size() - 1)];
        row[(i * 7) % row.size()]->dropToMap(at.first, at.second);
    }
    BitmapData view(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
    for (int i = 0; i < 40; ++i)
        stage->enterFrame(); // they fall and come to rest
    stage->render(view);
    write(view, "level_items_resting");
    Portal::createPortal(Portal::PORTAL, floors[0].first, floors[0].second, Map::OVERWORLD,
                         Map::AREA, game->map->level, game->map->type);
    for (int f = 0; f <= Portal::OPEN_CLOSE_DELAY + 2; f += 2) {
        stage->render(view);
        write(view, "level_portal_opening_" + std::to_string(f));
        stage->enterFrame();
        stage->enterFrame();
    }
}

} // namespace
