// The title menu: what it offers with and without a stored run, and the runs it starts.
#include <gtest/gtest.h>

#include "GameStore.h"
#include "UiGameFixture.h"
#include "level/Map.h"
#include "runtime/Amf3Value.h"
#include "runtime/HostServices.h"
#include "runtime/LocalStore.h"
#include "sound/SoundManager.h"
#include "ui/Dialog.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/TitleMenu.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

// Runs the title menu inside a real root built over a scratch store that each fixture fills
// beforehand. A fixture's configure() sets the flags and then calls the base version, which writes
// the store. Only after that does SetUp build the Game, so the title sees the stored state as it
// would at start-up. The tests then move through the menu model with select and stepRight, or
// through key events, and read the outcome from Game, its dialog and UserData.
enum class Stored { NOTHING, RUN, DAMAGED_RUN };

// The names keep the list's order, so an index into the result is also the index that select()
// takes.
std::vector<std::string> labels(const MenuList& list) {
    std::vector<std::string> out;
    for (const auto& option : list.options)
        out.push_back(option->name);
    return out;
}

class TitleMenuTest : public UiGameFixture {
  protected:
    // These three fields are read in configure(), which runs inside SetUp. A derived fixture has
    // to set them in its own configure() before calling the base; setting them in a test body
    // would be too late.
    Stored stored = Stored::NOTHING;
    bool storedDogmatic = false;
    int storedLevel = 1;

    void configure() override {
        // Set before the Game is built, because the editor's fixture turns this off to go straight
        // into play. TearDown puts the earlier value back.
        Game::ONLINE = true;
        UserData::settings["dogmaticMode"] = storedDogmatic;
        if (stored == Stored::RUN) {
            UserData::gameState["player"]["xml"] =
                Amf3Value::parseXml("<character name=\"0\" type=\"1\" level=\"3\"/>");
            UserData::gameState["player"]["currentLevel"] = storedLevel;
        }
        ASSERT_TRUE(UserData::push());
        // The damaged bytes are written after the push, so they replace the game state that the
        // push has just stored under the same key.
        if (stored == Stored::DAMAGED_RUN) {
            ASSERT_TRUE(LocalStore(UserData::STORE_NAME)
                            .write(UserData::GAME_STATE_KEY, {0x0a, 0x0b, 0xff, 0x00, 0x13}));
        }
        // The in-memory state is started afresh once the store is written, so a run the title
        // finds has to come from the store and not from the values filled in above.
        UserData::initSettings();
        UserData::initGameState();
    }

    TitleMenu& title() { return *game->titleMenu; }

    // In play, or behind the instructions that open the first play after start-up.
    bool playing() const {
        // The instructions count as play only when they will return to GAME. The INSTRUCTIONS
        // state alone would not show that a run had begun.
        return game->state == Game::GAME ||
               (game->state == Game::INSTRUCTIONS && game->instructionsPreviousState == Game::GAME);
    }

    // Walks the model as the keys would: right into the option at index, in the current list.
    void choose(int index) {
        title().select(index);
        title().stepRight();
    }
    void chooseNewGame(bool dogmatic) {
        // Going back to the trunk lets this be called again while the new game list is still open.
        // With dogmatic true, choose(0) enters "new game" and choose(1) picks "dogmatic".
        title().setTrunk(title().trunk);
        choose(0);
        choose(dogmatic ? 1 : 0);
    }
};

class TitleWithRun : public TitleMenuTest {
  protected:
    void configure() override {
        stored = Stored::RUN;
        // Level 3 differs from the level 1 of a fresh run, so a test can tell a resumed run from a
        // new one.
        storedLevel = 3;
        TitleMenuTest::configure();
    }
};

class TitleWithDamagedRun : public TitleMenuTest {
  protected:
    void configure() override {
        stored = Stored::DAMAGED_RUN;
        TitleMenuTest::configure();
    }
};

class TitleForDogmaticProfile : public TitleMenuTest {
  protected:
    void configure() override {
        storedDogmatic = true;
        TitleMenuTest::configure();
    }
};

} // namespace

TEST_F(TitleMenuTest, WithoutAStoredRunOnlyANewGameCanStart) {
    ASSERT_EQ(game->menuCarousel->currentMenu.get(), static_cast<Menu*>(game->titleMenu.get()));
    EXPECT_EQ(title().menuWidth, Game::WIDTH);
    const auto trunk = labels(*title().trunk);
    // Only a minimum is asserted, enough for the indexes below. The version is looked up as the
    // last entry, so entries between "options" and it may vary.
    ASSERT_GE(trunk.size(), 4u);
    EXPECT_EQ(trunk[0], "new game");
    EXPECT_EQ(trunk[1], "continue game");
    EXPECT_EQ(trunk[2], "options");
    EXPECT_EQ(trunk.back(), "v " + Game::versionToString());
    EXPECT_FALSE(title().trunk->options.back()->active) << "the version is shown, not chosen";
    EXPECT_TRUE(title().newGameOption->active);
    EXPECT_FALSE(title().continueOption->active);
    EXPECT_EQ(title().currentMenuList, title().trunk);
    EXPECT_EQ(title().selection, 0) << "the cursor waits on new game";
    EXPECT_EQ(labels(*title().newGameList), (std::vector<std::string>{"action rpg", "dogmatic"}));
    EXPECT_EQ(title().newGameList->selection, 0);

    // Index 1 is the inactive "continue game". Stepping right on it must neither load a map nor
    // open a dialog.
    choose(1);
    // Nothing in this test activates the stage, so an unfocused root is accepted as well as the
    // title.
    EXPECT_EQ(game->state == Game::TITLE || game->state == Game::UNFOCUSED, true);
    EXPECT_FALSE(game->map) << "nothing is loaded";
    EXPECT_FALSE(Game::dialog);
}

TEST_F(TitleWithRun, AStoredRunCanBeContinuedAndTheCursorWaitsOnIt) {
    EXPECT_TRUE(title().continueOption->active);
    // The starting cursor depends on the run: 1 for "continue game" when there is one to continue,
    // 0 for "new game" otherwise.
    EXPECT_EQ(title().selection, 1);
    EXPECT_EQ(title().selectedOption(), title().continueOption);
}

TEST_F(TitleWithDamagedRun, ADamagedRunOffersOnlyANewGameAndItsBytesAreKept) {
    EXPECT_FALSE(title().continueOption->active);
    EXPECT_EQ(title().selection, 0);
    // The unreadable state has to survive as a file ending in ".bad" in the store's folder. The
    // loop looks at the whole folder, and one match is enough.
    bool kept = false;
    for (const auto& e :
         std::filesystem::directory_iterator(LocalStore(UserData::STORE_NAME).folder()))
        kept |= e.path().extension() == ".bad";
    EXPECT_TRUE(kept);
}

TEST_F(TitleForDogmaticProfile, TheNewGameListStartsOnTheStoredMode) {
    // Index 1 is "dogmatic", so the stored setting decides where the cursor starts in the list.
    EXPECT_EQ(title().newGameList->selection, 1);
}

TEST_F(TitleMenuTest, ANewGameWithoutARunStartsAtOnceInTheChosenMode) {
    // The profile starts with the mode off, so both passes change it: the first switches it on and
    // the second has to switch it off again.
    for (bool dogmatic : {true, false}) {
        SCOPED_TRACE(dogmatic);
        game->state = Game::TITLE;
        game->reset(false);
        // Drops the run begun by the previous pass. With a run in progress, choosing a new game
        // would open the confirmation instead of starting at once.
        UserData::initGameState();
        chooseNewGame(dogmatic);
        EXPECT_FALSE(Game::dialog);
        EXPECT_TRUE(playing());
        ASSERT_TRUE(game->map);
        EXPECT_EQ(game->map->level, 1);
        EXPECT_EQ(game->dogmaticMode, dogmatic);
        EXPECT_EQ(UserData::settings["dogmaticMode"].toBool(), dogmatic);
        EXPECT_EQ(game->menuCarousel->currentMenu.get(), static_cast<Menu*>(game->gameMenu.get()));
        EXPECT_FALSE(game->menuCarousel->active) << "the menu is hidden for play";
    }
}

TEST_F(TitleWithRun, ANewGameOverARunAsksFirst) {
    // A deep copy, so later changes inside gameState cannot alter the reference it is compared
    // with.
    const auto storedRun = UserData::gameState.deepCopy();
    chooseNewGame(true);
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "new game");
    EXPECT_EQ(Game::dialog->textBox->text(),
              "you have a game in progress\nare you sure you want to start from level 1?");
    ASSERT_TRUE(Game::dialog->cancelButton) << "two buttons";

    Game::dialog->cancel();
    EXPECT_FALSE(Game::dialog);
    EXPECT_FALSE(game->map);
    EXPECT_TRUE(UserData::gameState.equals(storedRun)) << "cancelling keeps the run";
    EXPECT_TRUE(GameStore::runHasRogue());

    // The second attempt starts from the trunk again and takes the other answer. Only okay() may
    // replace the run.
    chooseNewGame(true);
    ASSERT_TRUE(Game::dialog);
    Game::dialog->okay();
    EXPECT_TRUE(playing());
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 1) << "a fresh run from the first level";
    EXPECT_TRUE(game->dogmaticMode);
    EXPECT_TRUE(UserData::settings["dogmaticMode"].toBool());
    // The fresh run went to the store before play began.
    UserData::load();
    EXPECT_TRUE(UserData::settings["dogmaticMode"].toBool());
    EXPECT_EQ(UserData::gameState["player"]["currentLevel"].toInt(), 1);
    // The fresh run is stored with its level but without a rogue, so runHasRogue() is false
    // although play has begun.
    EXPECT_FALSE(GameStore::runHasRogue());
}

TEST_F(TitleWithRun, ContinuingResumesTheStoredLevelInTheCurrentMode) {
    // The stored setting is false, so the mode can still be true after continuing only if the
    // stored value is not applied over it.
    game->dogmaticMode = true;
    choose(1);
    EXPECT_FALSE(Game::dialog);
    EXPECT_TRUE(playing());
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 3);
    EXPECT_EQ(game->map->type, Map::MAIN_DUNGEON);
    EXPECT_TRUE(game->dogmaticMode) << "continuing keeps the play mode";
    EXPECT_TRUE(GameStore::runHasRogue()) << "the stored run is played on";
}

TEST_F(TitleWithRun, TheTitleBuiltAgainSeesTheStoredRunAnew) {
    // The run is replaced before the reset, so the title that reset() builds has to read the new
    // state and leave "continue game" inactive.
    GameStore::newRun();
    game->state = Game::TITLE;
    game->reset(false);
    EXPECT_FALSE(title().continueOption->active);
}

namespace {

// A player at the keyboard: the title, its menu, and play begun with nothing but keys.
class TitleByKeys : public TitleMenuTest {
  protected:
    // Unlike press(), this holds the key down for two frames, so code that polls the keyboard sees
    // it pressed. The twenty frames after the release give the menu time to settle before the next
    // key.
    void tap(int code) {
        Key::onKeyDown(code);
        stage->keyDown(uint32_t(code));
        frames(2);
        Key::onKeyUp(code);
        stage->keyUp(uint32_t(code));
        frames(20);
    }
};

} // namespace

TEST_F(TitleByKeys, APlayerStartsARunFromTheTitleWithKeysAlone) {
    stage->activate();
    frames(2);
    ASSERT_EQ(game->state, Game::TITLE);
    // The code comes from the key bindings, so the test does not depend on which key opens the
    // menu.
    tap(Key::custom[Game::MENU_KEY]);
    ASSERT_TRUE(title().active) << "the menu key opens the title menu";
    tap(Key::RIGHT); // into "new game"
    EXPECT_EQ(title().currentMenuList, title().newGameList);
    // No up or down key is needed: without a stored run the trunk starts on "new game", and with
    // the mode off its list starts on "action rpg".
    tap(Key::RIGHT); // "action rpg"
    EXPECT_TRUE(playing());
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 1);
    EXPECT_FALSE(game->dogmaticMode);
    ASSERT_TRUE(game->player);
}

TEST_F(TitleMenuTest, TheSharedOptionsAreTheGameMenusOwnObjects) {
    // The game menu's options as its command tree makes them: the title takes these very
    // objects, so switching one on the title switches the game menu's.
    GameMenu& gm = *game->gameMenu;
    auto onOff =
        std::make_shared<ToggleMenuOption>(std::vector<std::string>{"turn off", "turn on"});
    onOff->selectionStep = 1;
    // One list serves both "sfx" and "fullscreen", so the toggle's label has to follow the option
    // it is reached from.
    auto onOffList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{onOff});
    gm.onOffOption = onOff;
    auto sfx = std::make_shared<MenuOption>("sfx", onOffList);
    gm.soundOption = std::make_shared<MenuOption>(
        "sound", std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{sfx}));
    gm.fullScreenOption = std::make_shared<MenuOption>("fullscreen", onOffList);
    auto yes = std::make_shared<MenuOption>("yes");
    yes->selectionStep = MenuOption::EXIT_MENU;
    gm.sureList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        std::make_shared<MenuOption>("no", nullptr, false), yes});
    gm.resetOption = std::make_shared<MenuOption>("reset saved data", gm.sureList);
    gm.copySeedOption = std::make_shared<MenuOption>("copy rng seed");
    gm.rngSeedOption = std::make_shared<MenuOption>(
        "rng seed",
        std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{gm.copySeedOption}));
    gm.creditsOption = std::make_shared<MenuOption>("credits", std::make_shared<MenuList>());

    // A second title is built here because the game's own title was constructed before these
    // options were set.
    auto t = std::make_shared<TitleMenu>(game->gameMenu);
    // Comparing shared pointers compares identity, so a copy with the same name would fail.
    EXPECT_EQ(t->optionsList->options,
              (std::vector<std::shared_ptr<MenuOption>>{gm.soundOption, gm.fullScreenOption,
                                                        gm.rngSeedOption, gm.resetOption}));
    // The five are new game, continue game, options, credits and the version.
    ASSERT_EQ(t->trunk->options.size(), 5u);
    EXPECT_EQ(t->trunk->options[3], gm.creditsOption);

    // options, sound, sfx, then the toggle: it names what it will do and does it.
    const bool sfxBefore = SoundManager::sfx;
    // Sound effects are switched on first so that the expected label is known to be "turn off",
    // whatever earlier tests left behind.
    SoundManager::turnOnSfx();
    t->select(2);
    t->stepRight();
    t->select(0);
    t->stepRight();
    t->select(0);
    // The label is already right while the cursor rests on "sfx", before the toggle's list is
    // entered.
    EXPECT_EQ(onOff->name, "turn off");
    t->stepRight();
    t->select(0);
    t->stepRight();
    EXPECT_FALSE(SoundManager::sfx);
    EXPECT_EQ(onOff->name, "turn on") << "back on the toggle, it offers the opposite";
    // The toggle has left the effects off, so only an earlier "on" needs restoring.
    if (sfxBefore) SoundManager::turnOnSfx();

    // reset saved data: the confirmation starts on "no"; "yes" asks once more.
    t->setTrunk(t->trunk);
    t->select(2);
    t->stepRight();
    // Puts the cursor on "yes" beforehand, so that the check below proves that selecting "reset
    // saved data" moves it back to "no".
    gm.sureList->selection = 1;
    t->select(3);
    EXPECT_EQ(gm.sureList->selection, 0);
    t->stepRight();
    t->select(1);
    t->stepRight();
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "reset");
    EXPECT_EQ(Game::dialog->textBox->text(),
              "are you sure you want to reset all of your settings? this cannot be undone.");
    // Cancelling keeps the reset from being carried out and clears the dialog before the next
    // walk.
    Game::dialog->cancel();

    // copy rng seed: the run generator's seed on the clipboard.
    t->setTrunk(t->trunk);
    t->select(2);
    t->stepRight();
    // In the options list index 2 is "rng seed", after sound and fullscreen. Its only entry copies
    // the seed as decimal text.
    t->select(2);
    t->stepRight();
    t->select(0);
    t->stepRight();
    EXPECT_EQ(HostServices::getClipboard(), std::to_string(Map::random.seed));
}
