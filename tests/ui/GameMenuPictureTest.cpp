// The command menu opened in play on its options list, with the help box showing the
// selected entry's text, compared with its committed picture.
// Regenerate: VESSAMINE_UPDATE_GOLDEN=1 build/<dir>/tests/test_ui --gtest_filter='GameMenuPicture*'
#include "GoldenPicture.h"
#include "UiGameFixture.h"

#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"

namespace {
class GameMenuPicture : public UiGameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void configure() override {
        Game::MOBILE = GetParam();
        Game::ONLINE = false; // straight into play
    }
    BitmapData view() {
        game->root->scaleX = game->root->scaleY = 1;
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        stage->render(out);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Variants, GameMenuPicture, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "phone" : "desktop"; });
} // namespace

TEST_P(GameMenuPicture, OptionsOpenInPlayWithTheirHelp) {
    stage->activate();
    Menu::moveDelay = 4;
    frames(2);
    ASSERT_EQ(game->menuCarousel->currentMenu, game->gameMenu);
    game->menuToggle();
    auto& menu = *game->gameMenu;
    menu.select(3);
    menu.stepRight();
    menu.select(10);
    frames(12);
    ASSERT_TRUE(menu.visible);
    expectGoldenPicture(view(), VESSAMINE_TEST_DATA,
                        std::string("game_menu_options_") + (GetParam() ? "phone" : "desktop"));
}
