// The lore list's map page over the minimap, for looking at rather than comparing: with
// VESSAMINE_LORE_PNG_DIR set, the open menu over a level of about 70 x 50 tiles is drawn as
// the stage draws it and written there as PNG files (the whole view and the box alone), with
// the minimap revealed, before and after some of the level's progress; then a race page and
// the quest log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MapPageScene.h"
#include "engine/Character.h"
#include "gfx/Renderer.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "ui/MiniMap.h"
#include "ui/TextBox.h"

namespace {

TEST(LorePicture, TheMapPageOverTheMinimap) {
    const char* folder = std::getenv("VESSAMINE_LORE_PNG_DIR");
    if (!folder) GTEST_SKIP() << "set VESSAMINE_LORE_PNG_DIR to a folder to get the pictures";
    MapPageScene scene;
    scene.game->root->scaleX = scene.game->root->scaleY = 1;
    ASSERT_EQ(scene.game->state, Game::MENU);
    ASSERT_TRUE(scene.game->gameMenu->infoTextBox->visible);
    auto shot = [&](const std::string& name) {
        scene.frame();
        if (Game::renderer) Game::renderer->main();
        BitmapData view(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        scene.stage->render(view);
        std::string error;
        EXPECT_TRUE(PngFile::write(view, std::string(folder) + "/" + name + ".png", error))
            << error;
        BitmapData box = scene.game->gameMenu->infoTextBox->bitmapData->clone();
        EXPECT_TRUE(PngFile::write(box, std::string(folder) + "/" + name + "_box.png", error))
            << error;
    };
    Map& map = *scene.game->map;
    shot("lore_map_page_level" + std::to_string(scene.level));
    map.completionTotal = 7;
    map.completionCount = 3;
    shot("lore_map_page_58_percent");
    // A race page, and the quest log with a quest given on this level.
    GameMenu& menu = *scene.game->gameMenu;
    menu.loreList->unlockRace(Character::UMBER_HULK);
    menu.select(2);
    menu.stepRight();
    menu.select(Character::UMBER_HULK);
    shot("lore_race_page");
    menu.stepLeft();
    menu.loreList->questsList->createQuest();
    Game::dialog = nullptr;
    menu.select(4);
    shot("lore_quest_log");
}

} // namespace
