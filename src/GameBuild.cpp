// The root's screens as init builds them: the play screen with its HUD, the title screen.
#include "Game.h"

#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Sleep.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/ColorTransform.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "ui/menu/Editor.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuCarousel.h"

// Builds the display objects that init hangs under the root. The play screen goes from the
// renderer's layers up through sleep, console and minimap to the bars, and the title screen is a
// picture with a prompt. Since reset empties the root before init runs again, the bars, holders
// and texts are made anew on each build, while the console, minimap and menu carousel outlive it
// and are only added again. The buildMenus step must have created the carousel before addMenus
// runs.
const ColorTransform& Game::RED_COL() {
    static const ColorTransform red(1, 0, 0, 1, -85);
    return red;
}

void Game::buildPlayScreen() {
    renderer->createRenderLayers(root);
    if (editor->bitmap) root->addChild(editor->bitmap);
    root->addChild(sleep);
    // Made on the first play screen only, so consoleScrollDir is read from the profile once and a
    // later reset keeps the same console.
    if (!console) {
        console = std::make_shared<Console>(GameStore::profileInt("consoleScrollDir", -1),
                                            Console::cursorFramesFrom(*library->assets));
        console->y = CONSOLE_Y;
    }
    root->addChild(console);
    // The holder is new on each build and exists even while there is no minimap; one kept from an
    // earlier run moves into it.
    miniMapHolder = std::make_shared<Sprite>();
    if (miniMap) miniMapHolder->addChild(miniMap);
    root->addChild(miniMapHolder);

    // 205 - 22 = 183, so the 17-pixel health bar ends at 200, five pixels above the console.
    const double barY = CONSOLE_Y - 22;
    keyItemStatus = library->newClip("KeyUI");
    keyItemStatus->x = 5 + MiniMap::WIDTH + 2;
    keyItemStatus->y = static_cast<int>(miniMapHolder->y + (MiniMap::HEIGHT - 8) / 2);
    keyItemStatus->visible = false;
    root->addChild(keyItemStatus);

    playerHealthBar =
        std::make_shared<ProgressBar>(5, barY, 27, 17, HEALTH_GLOW_RATIO, GLOW_BAR_COL);
    if (auto hp = library->newBitmap("HPB")) {
        hp->x = 3;
        hp->y = 5;
        playerHealthBar->addChild(hp);
    }
    livesPanel = createLivesPanel();
    livesPanel->y = -2 - 6; // its bottom two pixels above the bar
    livesPanel->visible = false;
    playerHealthBar->addChild(livesPanel);
    root->addChild(playerHealthBar);

    // Three 5-pixel bars at barY, barY + 6 and barY + 12 leave one-pixel gaps and together span
    // the 17 pixels of the health bar. A glow ratio of 0 is passed for bars that should not glow.
    const double sideX = 5 + 27 + 1;
    auto sideBar = [&](double y, bool glow, const std::string& icon) {
        auto bar = std::make_shared<ProgressBar>(sideX, y, 27, 5, glow ? HEALTH_GLOW_RATIO : 0,
                                                 GLOW_BAR_COL);
        if (!icon.empty()) {
            if (auto pic = library->newBitmap(icon)) {
                pic->x = 27 + 1;
                bar->addChild(pic);
            }
        }
        return bar;
    };
    minionHealthBar = sideBar(barY, true, "MHPB");
    minionHealthBar->visible = false;
    root->addChild(minionHealthBar);
    playerXpBar = sideBar(barY + 6, false, "");
    levelNumGfx = library->newClip("LevelNumMC");
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(levelNumGfx)) clip->gotoAndStop(1);
    levelNumGfx->x = 27 + 1;
    playerXpBar->addChild(levelNumGfx);
    root->addChild(playerXpBar);
    playerActionBar = sideBar(barY + 12, false, "ACT");
    root->addChild(playerActionBar);
    // x is 288 and the bar ends at 315, mirroring the player's five-pixel margin. It starts
    // inactive and fully transparent.
    enemyHealthBar =
        std::make_shared<ProgressBar>(WIDTH - 32, barY, 27, 17, HEALTH_GLOW_RATIO, GLOW_BAR_COL);
    enemyHealthBar->deactivate();
    enemyHealthBar->alpha = 0;
    root->addChild(enemyHealthBar);

    confusionOverlayHolder = std::make_shared<Sprite>();
    root->addChild(confusionOverlayHolder);
    instructionsHolder = std::make_shared<Sprite>();
    root->addChild(instructionsHolder);
}

void Game::buildTitleScreen() {
    if (auto title = getTitleGfx()) root->addChild(title);
    titlePressMenuText = std::make_shared<TextBox>(Menu::LIST_WIDTH * 2, 12, Dialog::ROLL_OUT_COL);
    titlePressMenuText->align = "center";
    // A key table with fewer than five entries has no MENU_KEY slot, so the prompt then names the
    // space key.
    std::string key = MOBILE
                          ? "button"
                          : "key (" +
                                Key::keyString(Key::custom.size() > MENU_KEY ? Key::custom[MENU_KEY]
                                                                             : Key::SPACE) +
                                ")";
    titlePressMenuText->setText("press menu " + key + " to begin");
    // The prompt is red until the settings hold a true "ascended". Going through as_const picks
    // the const lookup, so reading cannot add the key.
    if (!std::as_const(UserData::settings)["ascended"].toBool())
        titlePressMenuText->colorTransform = RED_COL();
    titlePressMenuText->x = static_cast<int>((WIDTH - titlePressMenuText->width) / 2);
    titlePressMenuText->y = HEIGHT / 2 + 10;
    root->addChild(titlePressMenuText);
}

// The text is created even when hidden; initPlay passes the state of the menu's debug option.
void Game::addFpsText(bool visible) {
    fpsText = std::make_shared<TextBox>(35, 12);
    fpsText->x = WIDTH - 35 - 2;
    fpsText->y = HEIGHT - 12 - 2;
    fpsText->visible = visible;
    root->addChild(fpsText);
}

void Game::addMenus() {
    root->addChild(menuCarousel);
}
