// Pixel-exact pictures of the title screen, the focus prompt, a dialog, the instructions and
// the test menu tree open over the title (at rest and mid-slide),
// rendered headless from the real start-up and compared with the committed fixtures in
// tests/ui/data.
//
// To regenerate the fixtures on purpose after a deliberate change of the look:
//     VESSAMINE_UPDATE_GOLDEN=1 build/<dir>/tests/test_ui --gtest_filter='GoldenImage*'
// then look at the new PNGs before committing them.
#include "GoldenPicture.h"
#include "MenuTestTree.h"
#include "UiGameFixture.h"

#include "runtime/PngFile.h"
#include "ui/Dialog.h"
#include "ui/menu/MenuCarousel.h"
#include <cstdlib>

namespace {
class GoldenImageTest : public UiGameFixture {
  protected:
    void configure() override {
        Game::MOBILE = false; // the desktop wording
        Game::ONLINE = true;  // start on the title behind the focus prompt
    }
    // The 320 x 240 view as the stage draws it at scale 1.
    BitmapData view() {
        game->root->scaleX = game->root->scaleY = 1;
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        stage->render(out);
        return out;
    }
    void expectGolden(const BitmapData& got, const std::string& name) {
        expectGoldenPicture(got, VESSAMINE_TEST_DATA, name);
    }
};
} // namespace

TEST_F(GoldenImageTest, FocusPromptAtStartUp) {
    EXPECT_EQ(game->state, Game::UNFOCUSED);
    frames(1);
    expectGolden(view(), "focus_prompt");
}

TEST_F(GoldenImageTest, TitleScreenAfterActivation) {
    stage->activate();
    EXPECT_EQ(game->state, Game::TITLE);
    frames(1);
    expectGolden(view(), "title_screen");
}

TEST_F(GoldenImageTest, TwoButtonDialogOverTheTitle) {
    stage->activate();
    Game::dialog =
        Dialog::open("new game", "starting a new game will erase the saved one|are you sure?",
                     Dialog::emptyCallback, Dialog::emptyCallback);
    frames(12); // fully faded in
    EXPECT_EQ(Game::dialog->alpha, 1);
    expectGolden(view(), "dialog");
}

TEST_F(GoldenImageTest, InstructionsScreen) {
    stage->activate();
    if (!game->instructionsHolder) game->instructionsHolder = std::make_shared<Sprite>();
    game->root->addChild(game->instructionsHolder);
    game->firstInstructions = true;
    game->initInstructions();
    frames(1);
    expectGolden(view(), "instructions");
}

namespace {
// The test tree opened by the menu key over the title, faded and slid in, the page previewed.
std::shared_ptr<TestMenu> openTestMenu(Game& game, const std::function<void(int)>& frames) {
    auto menu = std::make_shared<TestMenu>(Game::WIDTH, Game::HEIGHT);
    game.menuCarousel->addMenu(menu);
    game.menuCarousel->setCurrentMenu(menu);
    game.menuToggle();
    menu->select(TestMenu::INFO);
    frames(12);
    return menu;
}
} // namespace

TEST_F(GoldenImageTest, TestMenuOpenOverTheTitle) {
    stage->activate();
    Menu::moveDelay = 4;
    auto menu = openTestMenu(*game, [this](int n) { frames(n); });
    ASSERT_TRUE(menu->visible);
    ASSERT_TRUE(menu->infoTextBox->visible);
    expectGolden(view(), "menu_open");
}

TEST_F(GoldenImageTest, TestMenuMidSlide) {
    stage->activate();
    Menu::moveDelay = 4;
    auto menu = openTestMenu(*game, [this](int n) { frames(n); });
    Key::onKeyDown(Key::DOWN);
    stage->keyDown(Key::DOWN);
    frames(2);
    ASSERT_EQ(menu->moveCount, 2);
    expectGolden(view(), "menu_slide");
    Key::onKeyUp(Key::DOWN);
    stage->keyUp(Key::DOWN);
}
