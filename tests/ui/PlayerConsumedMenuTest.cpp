// The consumed menu: the lost soul's one line and the reset that leads back to the title.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameStore.h"
#include "MenuChoice.h"
#include "UiGameFixture.h"
#include "level/Map.h"
#include "runtime/Amf3Value.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/PlayerConsumedMenu.h"
#include "ui/menu/TitleMenu.h"

namespace {

// Runs the menu inside a whole game, set offline before play.
class PlayerConsumedMenuTest : public UiGameFixture {
  protected:
    void configure() override { Game::ONLINE = false; }
    PlayerConsumedMenu& consumed() { return *game->playerConsumedMenu; }
};

} // namespace

// Checks the menu's fixed content first, then that trying to choose the inactive first line
// changes nothing.
TEST_F(PlayerConsumedMenuTest, TheSoulIsLostAndOnlyAResetLeadsOn) {
    ASSERT_EQ(consumed().trunk->options.size(), 2u);
    const auto& lost = *consumed().trunk->options[0];
    EXPECT_EQ(lost.name, "you lost");
    EXPECT_FALSE(lost.active);
    EXPECT_EQ(lost.help, "the balrog has consumed vessamine's soul. her death no longer resets "
                         "the dungeon for she is not dead, but eternally in torment within the "
                         "balrog.");
    // Compares the pointers, so resetOption must be the very option shown in the trunk, not
    // another with the same name.
    EXPECT_EQ(consumed().resetOption, consumed().trunk->options[1]);
    EXPECT_EQ(consumed().resetOption->name, "reset");
    EXPECT_TRUE(consumed().resetOption->active);
    EXPECT_EQ(consumed().resetOption->selectionStep, MenuOption::EXIT_MENU);
    EXPECT_EQ(consumed().resetOption->help, "reset all game settings");
    EXPECT_EQ(consumed().menuHeight, Game::CONSOLE_Y);

    // "you lost" can be read but not chosen: the run stays as it is.
    const int state = game->state;
    consumed().select(0);
    consumed().stepRight();
    EXPECT_EQ(game->state, state);
    EXPECT_TRUE(game->map);
}

TEST_F(PlayerConsumedMenuTest, TheResetShowsTheTitle) {
    stage->activate();
    frames(2);
    // Puts the game into the consumed state first, so that the toggle opens this menu; the
    // assertions confirm it before the reset is chosen.
    game->consumedPlayerInit();
    game->menuToggle();
    ASSERT_EQ(game->state, Game::MENU);
    // Both sides are brought to Menu pointers, so the comparison is of one object's identity.
    ASSERT_EQ(game->menuCarousel->currentMenu.get(),
              static_cast<Menu*>(game->playerConsumedMenu.get()));
    // Index 1 is the reset, and choosing it must also send the "reset game" event.
    EXPECT_TRUE(sentEvent(chooseTraced(consumed(), 1), "reset game"));
    EXPECT_EQ(game->state, Game::TITLE);
    EXPECT_FALSE(game->map) << "no level on the title";
    EXPECT_EQ(game->menuCarousel->currentMenu.get(), static_cast<Menu*>(game->titleMenu.get()));
    EXPECT_TRUE(game->titleMenu->active) << "the title opens with its menu";
}

// The reset stores the default profile and run; the switches of this session stay as they are.
TEST_F(PlayerConsumedMenuTest, TheResetClearsTheSavedDataAndNothingElse) {
    // These values differ from what the reset must leave behind: the three flags go back to false
    // and the menu speed from 1 to 4.
    UserData::settings["playerConsumed"] = true;
    UserData::settings["minionConsumed"] = true;
    UserData::settings["ascended"] = true;
    UserData::settings["menuMoveSpeed"] = 1;
    // Gives the saved run a rogue, so the later runHasRogue check has something to lose.
    UserData::gameState["player"]["xml"] = Amf3Value::parseXml("<character name=\"0\"/>");
    // Stores the changed values before the reset; otherwise the load further down could find
    // defaults that the reset never wrote.
    ASSERT_TRUE(UserData::push());
    // The seed and dogmaticMode belong to the session, not to the saved data, and must come
    // through the reset unchanged.
    Map::seed = 55;
    game->dogmaticMode = true;
    stage->activate();
    frames(2);
    game->consumedPlayerInit();
    game->menuToggle();
    chooseTraced(consumed(), 1);

    // Reads the stored data again, so the checks cover what the reset saved and not just what it
    // left in memory.
    UserData::load();
    for (const char* key : {"playerConsumed", "minionConsumed", "ascended"})
        EXPECT_FALSE(UserData::settings[key].toBool()) << key;
    EXPECT_EQ(UserData::settings["menuMoveSpeed"].toInt(), 4);
    EXPECT_FALSE(GameStore::runHasRogue());
    // With no rogue in the saved run there is nothing to continue.
    EXPECT_FALSE(game->titleMenu->continueOption->active);
    EXPECT_EQ(Map::seed, 55u) << "the seed typed this session stays";
    EXPECT_TRUE(game->dogmaticMode);
    // The seed is static and outlives this test's game, so it is put back to 0 for the tests that
    // follow.
    Map::seed = 0;
}
