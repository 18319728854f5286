// A whole run played on the headless host with nothing but the keys a player presses: the
// title, a new game, the stairs down to level 2, a death in a fight, the epitaph, reincarnation,
// quitting to the title and continuing. The player reads the screen: where the rogue stands,
// the level's walls, ledges and ladders, the stairs and the monsters are what the picture
// shows, so the route is planned from them; nothing is set in the game but by a key.
#include "KeyPlayerRun.h"

#include <string>

namespace {

const char* const SEED = "1";

class ScriptedRun : public KeyPlayerRun {};

} // namespace

TEST_F(ScriptedRun, FromTheTitleThroughADeathAndBackToTheStoredRun) {
    ASSERT_EQ(game().state, Game::TITLE);

    // The title: a known seed, so the levels are the same every time, then a new game in
    // the action mode.
    startRun(SEED);
    ASSERT_TRUE(playing());
    ASSERT_EQ(game().map->level, 1);

    // Down the stairs to level 2.
    ASSERT_TRUE(descend());
    ASSERT_EQ(game().map->level, 2);

    // Death: she seeks out the nearest monster, again and again, and stays in the fight
    // until one of them kills her. Fights go either way, so when she has cleared a level she
    // takes the stairs and looks for the next fight further down.
    int diedOn = 0;
    for (int fights = 0; fights < 200 && !dead(); ++fights) {
        if (!nearestMonster() && !descend()) break;
        if (playing()) diedOn = game().map->level;
        walkTo([&] { return nearestMonster(); }, 30 * 20);
        steps(30);
    }
    steps(30);
    ASSERT_TRUE(dead()) << "the death menu waits";

    // The epitaph, then a new life.
    tap(menuKey());
    ASSERT_TRUE(game().menuCarousel->active);
    steps(10);
    keepPicture("death-menu.png");
    chooseByKeys("save epitaph");
    steps(5);
    const std::string epitaph = savedFile("epitaph.txt");
    EXPECT_NE(epitaph.find("(level " + std::to_string(diedOn) + ")\n"), std::string::npos)
        << epitaph;
    EXPECT_NE(epitaph.find(std::string("random seed to recreate: ") + SEED + "\n"),
              std::string::npos);
    tap(Key::UP);
    ASSERT_EQ(selectedLabel(), "reincarnate");
    tap(Key::RIGHT);
    waitForPlay();
    ASSERT_TRUE(playing());
    EXPECT_EQ(game().map->level, 1);

    // The new life goes down once more, and the stairs store the run.
    ASSERT_TRUE(descend());
    ASSERT_EQ(game().map->level, 2);
    steps(30);
    keepPicture("arrival.png");

    // Quit to the title from the game menu, and agree.
    tap(menuKey());
    ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().gameMenu.get()));
    chooseByKeys("options");
    chooseByKeys("quit");
    chooseByKeys("yes");
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "quit");
    tap(Key::RIGHT);
    steps(10);
    ASSERT_EQ(game().state, Game::TITLE);
    ASSERT_EQ(currentMenu(), static_cast<Menu*>(game().titleMenu.get()));

    // Continue: what the player sees is the title's offer and then the stored level.
    ASSERT_TRUE(game().titleMenu->continueOption->active) << "the stairs stored the run";
    // The cursor stays where the last choice left it, on "new game".
    ASSERT_EQ(selectedLabel(), "new game");
    tap(Key::DOWN);
    ASSERT_EQ(selectedLabel(), "continue game");
    tap(Key::RIGHT);
    waitForPlay();
    ASSERT_TRUE(playing());
    EXPECT_EQ(game().map->level, 2);
    steps(120);
    keepPicture("resumed.png");
}
