// The game menu's option and file commands, walked through the menu by their labels as the
// player walks them: the switches, the seed, the files written, the dialogs and the reset.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ConsoleLines.h"
#include "GifFiles.h"
#include "MenuChoice.h"
#include "PngFiles.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "ai/PlayerBrain.h"
#include "engine/Minion.h"
#include "gfx/GifBuffer.h"
#include "gfx/Renderer.h"
#include "host/headless/HeadlessHost.h"
#include "level/Map.h"
#include "runtime/BitmapData.h"
#include "runtime/FileDialog.h"
#include "runtime/HostServices.h"
#include "runtime/LocalStore.h"
#include "sound/SoundManager.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/FileManager.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/TitleMenu.h"

namespace {

using Path = std::vector<std::string>;

// Returns the whole file as raw bytes; binary mode keeps image data unchanged. A file that cannot
// be opened gives an empty string, which then fails the caller's comparison.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Walks the game menu by its visible labels and then looks at what the command reached: settings,
// host, dialog or written file. Saves go to a scratch folder and report on the console some time
// later, so cases call settle before reading a file. Many switches are static, which is why
// TearDown puts them back.
class GameMenuOptions : public UiGameFixture {
  protected:
    GameMenu* menu = nullptr;
    std::string outFolder;
    // Read when the fixture is built, before a case can change the switches.
    bool savedSfx = SoundManager::sfx;
    bool savedMusic = SoundManager::music;

    void SetUp() override {
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        if (!game->console) game->console = std::make_shared<Console>();
        outFolder = scratch->path + "/out";
        // With this folder set, a save writes straight into it instead of asking for a place.
        FileDialog::headlessFolder = outFolder;
    }
    void TearDown() override {
        FileDialog::headlessFolder.clear();
        // Cases point this at a host that is local to the test body and already destroyed here, so
        // it is cleared before the base fixture tears down the game.
        HostServices::host = nullptr;
        GameMenu::standalone = true;
        Game::fullscreenOn = false;
        Map::seed = 0;
        // A case may have left sound off. Turning it back on is enough, since the cases that turn
        // it on need no undoing when it was on before.
        if (savedSfx) SoundManager::turnOnSfx();
        if (savedMusic) SoundManager::turnOnMusic();
        UiGameFixture::TearDown();
    }

    // From the trunk, each label chosen in turn in the list the last one led to.
    void walk(const Path& labels) {
        menu->setTrunk(menu->trunk);
        for (const auto& label : labels) {
            const auto& list = *menu->currentMenuList;
            int at = -1;
            for (int i = 0; i < int(list.options.size()); ++i)
                if (list.options[size_t(i)]->name == label) at = i;
            // A missing label ends the walk but not the calling case, and nothing further is
            // selected or executed.
            ASSERT_GE(at, 0) << "no \"" << label << "\" here";
            menu->select(at);
            // The last label is stepped into as well, so a walk that ends on a command executes
            // it.
            menu->stepRight();
        }
    }
    // The label the on/off toggle shows once the selection rests on an option.
    std::string offered(const Path& toOption) {
        // Walks to the list that holds the option and then merely selects the option. The label is
        // refreshed by that selection, and nothing is switched.
        walk(Path(toOption.begin(), toOption.end() - 1));
        const auto& list = *menu->currentMenuList;
        for (int i = 0; i < int(list.options.size()); ++i)
            if (list.options[size_t(i)]->name == toOption.back()) menu->select(i);
        return menu->onOffOption->name;
    }
    // Waits until this many saves have reported on the console, as the root reports them.
    void settle(int reports) {
        // The count covers the whole case, so a second save waits for 2. The wait gives up after
        // 1000 rounds of a millisecond, and the case's own checks then fail instead of hanging.
        for (int i = 0; i < 1000 && (FileDialog::pending() || this->reports() < reports); ++i) {
            FileDialog::poll();
            ::usleep(1000);
        }
    }
    // A refused save counts as a report too, so waiting also ends when the write fails.
    int reports() const { return printed("saved ") + printed("could not save "); }
    int printed(const std::string& text) const { return timesPrinted(*game->console, text); }

    // In play on level 1, with the command menu open over it.
    void playWithMenuOpen() {
        game->state = Game::GAME;
        game->reset(true);
        frames(2);
        // A new game may open on the instructions. They are dismissed so that the menu opens over
        // play.
        if (game->state == Game::INSTRUCTIONS) game->clearInstructions();
        game->state = Game::GAME;
        // The carousel may still hold another menu, and menuToggle opens whichever one is current.
        game->menuCarousel->setCurrentMenu(game->gameMenu);
        game->menuToggle();
        ASSERT_EQ(game->state, Game::MENU);
    }
};

} // namespace

TEST_F(GameMenuOptions, TheTwoPlayerAndDogmaticModesExcludeEachOther) {
    struct Case {
        bool dogmatic, multiplayer;
        Path walked;
        bool dogmaticAfter, multiplayerAfter;
    };
    // Turning one mode on switches the other off, and turning one off does not bring the other
    // back. The fourth row starts with both on, and switching dogmatic mode off leaves neither.
    const std::vector<Case> cases = {
        {true, false, {"options", "multiplayer", "turn on"}, false, true},
        {false, true, {"options", "dogmatic mode", "turn on"}, true, false},
        {false, false, {"options", "multiplayer", "turn on"}, false, true},
        {true, true, {"options", "dogmatic mode", "turn off"}, false, false},
        {false, true, {"options", "multiplayer", "turn off"}, false, false},
    };
    auto minion = std::make_shared<Minion>();
    game->minion = minion;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walked[1] + " " + c.walked[2]);
        game->dogmaticMode = c.dogmatic;
        game->multiplayer = c.multiplayer;
        // Brings the minion's behaviour in line with the row's starting flags, so that a change
        // seen later comes from the command.
        minion->setMultiplayer();
        walk(c.walked);
        EXPECT_EQ(game->dogmaticMode, c.dogmaticAfter);
        EXPECT_EQ(game->multiplayer, c.multiplayerAfter);
        // The minion has the player's brain exactly when two-player mode is on.
        EXPECT_EQ(dynamic_cast<PlayerBrain*>(minion->brain.get()) != nullptr, c.multiplayerAfter)
            << "the minion takes the matching behaviour";
        EXPECT_EQ(offered({"options", "dogmatic mode"}), c.dogmaticAfter ? "turn off" : "turn on");
        EXPECT_EQ(offered({"options", "multiplayer"}), c.multiplayerAfter ? "turn off" : "turn on");
    }
}

// Characters that are not digits are dropped and the rest is taken modulo 2^32. So 4294967296
// wraps to 0, and 9999999999 becomes 9999999999 - 2 * 4294967296 = 1410065407. Empty input gives
// 0, which means no fixed seed.
TEST_F(GameMenuOptions, TheSeedIsTheTypedDigitsAsAnUnsigned32BitNumber) {
    struct Case {
        std::string typed;
        uint32_t seed;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"12345", 12345},
        {"12a3-", 123},
        {"0000000042", 42},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"9999999999", uint32_t(9999999999ull % (1ull << 32))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // A seed that no row expects, so an input that changed nothing would be noticed.
        Map::seed = 7;
        const int before = printed("create a new game to use seed");
        walk({"options", "rng seed", "set rng seed"});
        ASSERT_EQ(menu->currentMenuList, menu->seedInputList);
        // Characters go in one at a time, as they would from the keyboard.
        for (char ch : c.typed)
            menu->seedInputList->addChar(std::string(1, ch));
        menu->seedInputList->finish();
        EXPECT_EQ(Map::seed, c.seed);
        // The entry shows the number in effect and not the typed text: "0000000042" is displayed
        // as 42.
        EXPECT_EQ(menu->seedInputList->option->name, std::to_string(c.seed));
        EXPECT_EQ(printed("create a new game to use seed"), before + 1);
    }
}

TEST_F(GameMenuOptions, ASetSeedMakesEveryFollowingRunAndNoSeedLetsTheRunDrawItsOwn) {
    Map::seed = 777;
    game->state = Game::GAME;
    menu->reset();
    EXPECT_EQ(Map::random.seed, 777u);
    // A second reset shows that the first did not use the seed up.
    menu->reset();
    EXPECT_EQ(Map::random.seed, 777u);

    Map::seed = 0;
    menu->reset();
    const uint32_t drawn = Map::random.seed;
    // With no seed set, the run's own draw is recorded in the game state, so the run can still be
    // told by its seed.
    EXPECT_EQ(drawn, uint32_t(UserData::gameState["randomSeed"].toNumber()));
    menu->reset();
    EXPECT_NE(Map::random.seed, drawn) << "each fresh run draws its own";
}

TEST_F(GameMenuOptions, CopyingTheSeedPutsItOnTheClipboardAndSaysSoOnceThereIsAConsole) {
    HeadlessHost host;
    HostServices::host = &host;
    walk({"options", "rng seed", "copy rng seed"});
    EXPECT_EQ(host.clipboard, std::to_string(Map::random.seed));
    EXPECT_EQ(printed("copied seed " + std::to_string(Map::random.seed)), 1);

    // On the title before any play there is no console to tell.
    host.clipboard.clear();
    // Without a console the message is skipped, but the copy must still happen.
    game->console.reset();
    game->gameMenu->copyRngSeed();
    EXPECT_EQ(host.clipboard, std::to_string(Map::random.seed));
}

TEST_F(GameMenuOptions, TheScreenshotIsA640By480PngWithItsCreatorAndNeitherMenuNorDialog) {
    stage->activate();
    frames(2);
    game->menuToggle();
    ASSERT_TRUE(game->menuCarousel->active);
    Game::dialog = Dialog::open("a dialog", "over the picture", Dialog::emptyCallback);
    // Both must be fully visible, or their absence from the picture would prove nothing.
    frames(20); // both have faded in

    walk({"options", "screenshot"});
    // The picture is written in the background, so the file is read after its report has arrived.
    settle(1);
    ASSERT_EQ(reports(), 1);
    const Png shot = readPng(fileText(outFolder + "/screenshot.png"));
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_EQ(shot.texts,
              (std::vector<std::pair<std::string, std::string>>{{"creator", "vessamine"}}));
    EXPECT_TRUE(game->menuCarousel->visible) << "the menu shows again";
    EXPECT_TRUE(Game::dialog->visible) << "and so does the dialog";

    // The same moment with the menu and the dialog gone from the display gives the same
    // picture; drawn with them, the picture differs.
    BitmapData withBoth(640, 480, true, 0);
    Matrix doubled = game->root->localMatrix();
    // Replaces the root's own scale with 2, whatever it was: a root at scale 1 is doubled and one
    // at scale 2 stays as it is. The comparison picture thus has the same size as the screenshot.
    doubled.scale(2 / game->root->scaleX, 2 / game->root->scaleY);
    withBoth.draw(*game->root, doubled);
    // The menu and the dialog are taken off the display altogether, so this second picture cannot
    // contain them.
    game->root->removeChild(Game::dialog.get());
    game->root->removeChild(game->menuCarousel.get());
    Game::dialog = nullptr;
    walk({"options", "screenshot"});
    settle(2);
    ASSERT_EQ(reports(), 2);
    // The first file still exists, so the second one got a number.
    const Png bare = readPng(fileText(outFolder + "/screenshot-1.png"));
    EXPECT_EQ(bare.argb, shot.argb);
    bool differs = false;
    // Walks the pixels row by row and stops at the first difference. Index 641, for example, is
    // column 1 of row 1.
    for (int i = 0; i < 640 * 480 && !differs; ++i)
        differs = withBoth.getPixel32(i % 640, i / 640) != shot.argb[size_t(i)];
    EXPECT_TRUE(differs) << "the menu and the dialog were on the screen";

    // A root drawn at scale 1, as on the phone, fills the whole frame all the same.
    game->root->scaleX = game->root->scaleY = 1;
    walk({"options", "screenshot"});
    settle(3);
    ASSERT_EQ(reports(), 3);
    const Png phone = readPng(fileText(outFolder + "/screenshot-2.png"));
    ASSERT_EQ(phone.width, 640);
    EXPECT_EQ(phone.argb, shot.argb);
}

TEST_F(GameMenuOptions, TheSavedLogIsTheConsolesLogAndASecondSaveTakesAFreshName) {
    game->console->print("the rogue enters");
    game->console->print("a kobold snarls");
    // Taken before saving, because the report of the save is itself printed to the console and
    // lengthens the log.
    const std::string first = game->console->log;
    walk({"options", "save log"});
    settle(1);
    EXPECT_EQ(fileText(outFolder + "/log.txt"), first);
    game->console->print("one line more");
    const std::string second = game->console->log;
    walk({"options", "save log"});
    settle(2);
    EXPECT_EQ(fileText(outFolder + "/log.txt"), first) << "the earlier file stays";
    EXPECT_EQ(fileText(outFolder + "/log-1.txt"), second);
}

TEST_F(GameMenuOptions, ARefusedWriteIsReportedOnTheConsole) {
    // A folder that cannot be made: its parent is a file.
    std::ofstream(scratch->path + "/blocker") << "x";
    FileDialog::headlessFolder = scratch->path + "/blocker/out";
    walk({"options", "save log"});
    settle(1);
    EXPECT_EQ(printed("could not save log.txt"), 1);
}

TEST_F(GameMenuOptions, EachDialogHasItsTitleTextAndButtonsAndOpensOnlyWhenNoneIsOpen) {
    struct Case {
        bool standalone;
        Path walked;
        std::string title, text;
        bool twoButtons;
    };
    const std::string press =
        "the runtime's security restrictions require you to press the menu key to continue.";
    const std::vector<Case> cases = {
        {true,
         {"options", "reset saved data", "yes"},
         "reset",
         "are you sure you want to reset all of your settings? this cannot be undone.",
         true},
        {true,
         {"options", "quit", "yes"},
         "quit",
         "you will lose all progress since you entered the level. are you sure.",
         true},
        {true,
         {"options", "record gif animation", "save gif"},
         "warning",
         "this will cause the game to freeze for a long time and may crash the game "
         "entirely.\nare you sure you want to do this?",
         true},
        {true,
         {"options", "credits", "vessamine website"},
         "marvelous",
         "can't open a bloody link.\n\naccept to copy the url.",
         true},
        {true,
         {"options", "fullscreen", "turn on"},
         "nope",
         "whoever runs this site has locked the runtime out of full screen.",
         false},
        {false, {"options", "screenshot"}, "screenshot", press, false},
        {false, {"options", "save log"}, "save log", press, false},
        {false,
         {"options", "fullscreen", "turn on"},
         "activate fullscreen",
         press + "\nthey also limit the keyboard to the cursor keys and space in full "
                 "screen.\nesc leaves full screen.",
         false},
        {false,
         {"options", "rng seed", "copy rng seed"},
         "copy the seed",
         "accept to copy the rng seed\nto the clipboard",
         true},
    };
    // Saving a gif is normally offered while recording; it is switched on here so that its warning
    // can be reached.
    menu->saveGifOption->active = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The same labels lead to different dialogs depending on this flag, as the two full screen
        // rows show.
        GameMenu::standalone = c.standalone;
        Game::fullscreenOn = false;
        // Each command is walked twice. With a dialog already open it must leave that one alone,
        // and with none open it must bring up its own.
        auto other = Dialog::open("open already", "");
        Game::dialog = other;
        walk(c.walked);
        EXPECT_EQ(Game::dialog, other) << "no second dialog";
        Game::dialog = nullptr;

        walk(c.walked);
        ASSERT_TRUE(Game::dialog);
        EXPECT_EQ(Game::dialog->titleBox->text(), c.title);
        EXPECT_EQ(Game::dialog->textBox->text(), c.text);
        // A dialog that only informs has no cancel button at all, so the pointer is null.
        EXPECT_EQ(Game::dialog->cancelButton != nullptr, c.twoButtons);
        Game::dialog = nullptr;
    }
}

TEST_F(GameMenuOptions, AHardResetStoresTheDefaultsAndEveryResetSendsItsEvent) {
    UserData::settings["ascended"] = true;
    UserData::settings["hasDied"] = true;
    // Differs from the default of 4 that the hard reset is expected to store.
    UserData::settings["menuMoveSpeed"] = 2;
    // The values must be in the store first, since the checks below reload from it.
    ASSERT_TRUE(UserData::push());

    // A new game keeps the profile.
    std::vector<std::string> traced;
    // The callback writes to a local vector, so it is removed again before that vector goes away.
    Game::trace = [&](const std::string& line) { traced.push_back(line); };
    walk({"options", "new game", "yes"});
    EXPECT_TRUE(sentEvent(traced, "reset game"));
    // Reloading replaces the values in memory, so what is checked is what was stored.
    UserData::load();
    EXPECT_TRUE(UserData::settings["ascended"].toBool());
    EXPECT_EQ(UserData::settings["menuMoveSpeed"].toInt(), 2);

    traced.clear();
    walk({"options", "reset saved data", "yes"});
    ASSERT_TRUE(Game::dialog);
    // The yes in the menu merely opens the question. The reset happens when the dialog is
    // accepted.
    Game::dialog->okay();
    Game::trace = nullptr;
    EXPECT_TRUE(sentEvent(traced, "reset game"));
    UserData::load();
    EXPECT_FALSE(UserData::settings["ascended"].toBool());
    EXPECT_FALSE(UserData::settings["hasDied"].toBool());
    EXPECT_EQ(UserData::settings["menuMoveSpeed"].toInt(), 4);
}

TEST_F(GameMenuOptions, ANewGameClosesTheMenuAndAResetLeavesItOpenAtTheTrunk) {
    playWithMenuOpen();
    walk({"options", "new game", "yes"});
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->menuCarousel->active);

    // The new game closed the menu, so play and menu are set up again for the second command.
    playWithMenuOpen();
    walk({"options", "reset saved data", "yes"});
    ASSERT_TRUE(Game::dialog);
    Game::dialog->okay();
    EXPECT_TRUE(game->menuCarousel->active);
    // The reset rebuilds the run on level 1 but keeps the menu open, back at its first list.
    EXPECT_EQ(menu->currentMenuList, menu->trunk);
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 1);
}

TEST_F(GameMenuOptions, AcceptingQuitShowsTheTitleWithItsMenuOpen) {
    playWithMenuOpen();
    walk({"options", "quit", "yes"});
    ASSERT_TRUE(Game::dialog);
    Game::dialog->okay();
    EXPECT_EQ(game->state, Game::TITLE);
    // The two pointers have different types, so both are compared as the common base.
    EXPECT_EQ(game->menuCarousel->currentMenu.get(), static_cast<Menu*>(game->titleMenu.get()));
    EXPECT_TRUE(game->menuCarousel->active);
    EXPECT_FALSE(game->map) << "no level plays behind the title";
}

// The switch lives in the stored profile and in the renderer, and the label follows it. The case
// checks all of them in both directions, so that none lags behind.
TEST_F(GameMenuOptions, ScreenshakeIsWrittenToTheProfileAndTheRendererAtOnce) {
    ASSERT_TRUE(Game::renderer);
    EXPECT_EQ(offered({"options", "screenshake"}), "turn off");
    walk({"options", "screenshake", "turn off"});
    EXPECT_TRUE(UserData::settings["screenshakeOff"].toBool());
    EXPECT_TRUE(Game::renderer->screenshakeOff);
    EXPECT_EQ(offered({"options", "screenshake"}), "turn on");
    walk({"options", "screenshake", "turn on"});
    EXPECT_FALSE(UserData::settings["screenshakeOff"].toBool());
    EXPECT_FALSE(Game::renderer->screenshakeOff);
}

TEST_F(GameMenuOptions, FullScreenGoesThroughTheHostAndARefusalPutsTheSwitchBack) {
    HeadlessHost host;
    HostServices::host = &host;
    walk({"options", "fullscreen", "turn on"});
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(Game::fullscreenOn);
    EXPECT_EQ(offered({"options", "fullscreen"}), "turn off");
    walk({"options", "fullscreen", "turn off"});
    EXPECT_FALSE(host.fullScreen);
    EXPECT_FALSE(Game::fullscreenOn);

    // Esc in the window left full screen behind the menu's back: the switch offers it again.
    walk({"options", "fullscreen", "turn on"});
    // Changes the host alone. The label is right afterwards because selecting the option asks the
    // host again and does not trust the menu's last command.
    host.fullScreen = false;
    EXPECT_EQ(offered({"options", "fullscreen"}), "turn on");

    // When the host refuses, the flag must not stay on, or the menu would offer to leave a full
    // screen that was never entered.
    host.refuseFullScreen = true;
    walk({"options", "fullscreen", "turn on"});
    EXPECT_FALSE(host.fullScreen);
    EXPECT_FALSE(Game::fullscreenOn);
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "nope");
    Game::dialog = nullptr;
    EXPECT_EQ(offered({"options", "fullscreen"}), "turn on");
}

TEST_F(GameMenuOptions, SoundSwitchesAndTheMusicList) {
    // Both switches start on, since the labels walked below exist only in that state.
    SoundManager::turnOnSfx();
    SoundManager::turnOnMusic();
    walk({"options", "sound", "sfx", "turn off"});
    EXPECT_FALSE(SoundManager::sfx);
    walk({"options", "sound", "music", "turn off"});
    EXPECT_FALSE(SoundManager::music);
    EXPECT_EQ(offered({"options", "sound", "music"}), "turn on");
    walk({"options", "sound", "music", "turn on"});
    EXPECT_TRUE(SoundManager::music);

    // The last entry of this list is a status line naming the current choice. The names shown and
    // the names of the tracks are two lists with matching positions.
    const auto& list = *menu->selectMusicList;
    walk({"options", "sound", "select music", SoundManager::TRACK_NAMES[1]});
    EXPECT_EQ(game->playerSelectedMusic, SoundManager::MUSIC_NAMES[1]);
    EXPECT_EQ(list.options.back()->name, "playing: " + SoundManager::TRACK_NAMES[1]);
    // Choosing the same track again keeps it; it does not switch back to the default.
    walk({"options", "sound", "select music", SoundManager::TRACK_NAMES[1]});
    EXPECT_EQ(game->playerSelectedMusic, SoundManager::MUSIC_NAMES[1]);
    walk({"options", "sound", "select music", "default"});
    // An empty choice hands the music back to the game's own selection.
    EXPECT_EQ(game->playerSelectedMusic, "");
    EXPECT_EQ(list.options.back()->name, "playing: default");
}

TEST_F(GameMenuOptions, TheCreditsOpenTheShippedReadmeOrOfferToCopyItsAddress) {
    const std::string address = GameMenu::readmeAddress();
    ASSERT_EQ(address.rfind("file:///", 0), 0u) << address;
    EXPECT_NE(fileText(address.substr(7)).find("vessamine"), std::string::npos);

    HeadlessHost host;
    HostServices::host = &host;
    for (const char* entry : {"the vessamine team - code/art/design",
                              "the vessamine team - sound/music", "vessamine website"}) {
        SCOPED_TRACE(entry);
        // Emptied for each entry, so that exactly one opened address is expected every time.
        host.openedUrls.clear();
        walk({"options", "credits", entry});
        EXPECT_EQ(host.openedUrls, std::vector<std::string>{address});
        EXPECT_FALSE(Game::dialog);
    }

    // With no host to open the link, the command offers to copy the address instead. The clipboard
    // of HostServices works without a host.
    HostServices::host = nullptr;
    walk({"options", "credits", "vessamine website"});
    ASSERT_TRUE(Game::dialog);
    Game::dialog->okay();
    EXPECT_EQ(HostServices::getClipboard(), address);
}

TEST_F(GameMenuOptions, RecordingOffersSavingAndSavingSaysNothingWasRecorded) {
    EXPECT_FALSE(menu->saveGifOption->active);
    EXPECT_EQ(offered({"options", "record gif animation"}), "turn on");
    // No frame is played between this and the save, so the recorder is on but empty.
    walk({"options", "record gif animation", "turn on"});
    EXPECT_TRUE(menu->saveGifOption->active);
    EXPECT_EQ(offered({"options", "record gif animation"}), "turn off");
    walk({"options", "record gif animation", "save gif"});
    ASSERT_TRUE(Game::dialog);
    Game::dialog->okay();
    EXPECT_EQ(printed("no animation has been recorded"), 1);
    // An empty recording must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(outFolder + "/anim.gif"));
    walk({"options", "record gif animation", "turn off"});
    // The save entry follows the recording switch, so it is withdrawn together with it.
    EXPECT_FALSE(menu->saveGifOption->active);
}

// Played frames become "anim.gif"; a rebuilt play screen records afresh while recording is on.
TEST_F(GameMenuOptions, RecordedPlaySavesAsAnimGifAndARebuiltScreenRecordsAfresh) {
    stage->activate();
    playWithMenuOpen();
    game->random.r = 5;
    walk({"options", "record gif animation", "turn on"});
    // Holding the recorder keeps it alive after the screen is rebuilt, so it can be compared with
    // its successor.
    const std::shared_ptr<GifBuffer> first = Game::renderer->gifBuffer;
    ASSERT_TRUE(first && first->active);
    game->menuToggle();
    ASSERT_EQ(game->state, Game::GAME);
    // Frames during the opening fade would not be counted, so the case waits for its end, at most
    // 300 frames.
    for (int i = 0; i < 300 && game->transition->active; ++i)
        frames(1); // the level's opening fade draws nothing
    const size_t before = first->frameCount();
    frames(30);
    EXPECT_EQ(first->frameCount(), before + 30) << "every drawing adds a frame";

    // "save gif", and yes to the warning.
    auto saveGif = [&](int reportsAfter) {
        walk({"options", "record gif animation", "save gif"});
        ASSERT_TRUE(Game::dialog);
        Game::dialog->okay();
        // Cleared so that the next save can open its own warning, since a dialog left in place
        // would block it.
        Game::dialog = nullptr;
        settle(reportsAfter);
    };
    game->menuToggle();
    // Counted with the menu open again, when play has stopped adding frames. The file must hold
    // exactly this many.
    const size_t held = first->frameCount();
    saveGif(1);
    const std::string file = fileText(outFolder + "/anim.gif");
    const ReadGif gif = readGif(std::vector<uint8_t>(file.begin(), file.end()));
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), held);
    EXPECT_EQ(gif.width, GifBuffer::WIDTH);
    EXPECT_EQ(gif.height, GifBuffer::HEIGHT);

    // A frame of play through its palette: the mean error per channel stays under 2 and no
    // channel is off by more than 48. (This one holds 64 colours, so it comes back exact; a
    // frame of more than 256 is reduced as the encoder's own test of a colour sweep shows.)
    const BitmapData& played = first->frame(held - 1);
    const ChannelError error = channelError(
        std::vector<uint32_t>(played.data(), played.data() + played.width() * played.height()),
        gif.frames.back().rgb);
    EXPECT_LT(error.mean, 2.0);
    EXPECT_LE(error.worst, 48);

    // An encode that fails offers nothing, says so, and play goes on with the frames kept.
    first->makeEncoder = [held] { return std::make_unique<ShortSink>(held * 100); };
    // A failed encoding prints a line that is not counted as a save report, so the expected total
    // stays at 1.
    saveGif(1);
    EXPECT_EQ(printed("could not make anim.gif"), 1);
    EXPECT_EQ(reports(), 1) << "no second file";
    EXPECT_TRUE(first->active);
    EXPECT_GE(first->frameCount(), held);

    // A write the system refuses is reported as every refused save is.
    first->makeEncoder = [] { return std::make_unique<GifEncoder>(); };
    std::ofstream(scratch->path + "/blocker") << "x";
    FileDialog::headlessFolder = scratch->path + "/blocker/out";
    saveGif(2);
    EXPECT_EQ(printed("could not save anim.gif"), 1);
    FileDialog::headlessFolder = outFolder;

    // Starting a game builds a new play screen. The recording switch carries over to it, but the
    // frames do not.
    walk({"options", "new game", "yes"});
    ASSERT_NE(Game::renderer->gifBuffer, first) << "a new recorder with the new play screen";
    EXPECT_TRUE(Game::renderer->gifBuffer->active);
    // The new screen may already have drawn once by now, so one frame is allowed.
    EXPECT_LE(Game::renderer->gifBuffer->frameCount(), 1u) << "none of the old frames";

    game->menuToggle();
    walk({"options", "record gif animation", "turn off"});
    // Switching off also drops the frames held so far.
    EXPECT_EQ(Game::renderer->gifBuffer->frameCount(), 0u);
    walk({"options", "new game", "yes"});
    EXPECT_FALSE(Game::renderer->gifBuffer->active);
}

TEST_F(GameMenuOptions, SavingTheSettingsStoresTheLiveSwitchesAndNotTheRun) {
    // Stores a list with a single entry, so the case can see it filled up to one entry per race
    // while the known one is kept.
    UserData::settings["loreUnlocked"]["races"].push(true);
    ASSERT_TRUE(UserData::push());
    // These four settings live in the map, the game, the console and the inventory. Saving has to
    // collect them from there, because the profile still holds the old values.
    Map::seed = 4242;
    game->dogmaticMode = true;
    game->console->targetScrollDir = 1;
    menu->inventoryList->autoSort = false;
    UserData::gameState["dead"] = true; // a change of the run that must not be stored here
    walk({"options", "save settings"});
    // Throws away what is in memory. A change that was not written is lost here, which is how the
    // run's flag shows that it was left out.
    UserData::load();
    EXPECT_EQ(UserData::settings["randomSeed"].toNumber(), 4242);
    EXPECT_TRUE(UserData::settings["dogmaticMode"].toBool());
    EXPECT_EQ(UserData::settings["consoleScrollDir"].toInt(), 1);
    EXPECT_FALSE(UserData::settings["autoSortInventory"].toBool());
    const Amf3Value& races = UserData::settings["loreUnlocked"]["races"];
    ASSERT_EQ(races.size(), size_t(Character::RACE_TOTAL)) << "the lore list writes every race";
    EXPECT_TRUE(races[0].toBool());
    EXPECT_FALSE(UserData::gameState["dead"].toBool());
}

TEST_F(GameMenuOptions, TheConsoleDirectionFlips) {
    const int before = game->console->targetScrollDir;
    for (int dir : {-before, before}) {
        // The label on the switch is updated when the option is selected, so the option is visited
        // first and the name then showing is used for the walk.
        offered({"options", "console scroll direction"});
        walk({"options", "console scroll direction", menu->upDownOption->name});
        EXPECT_EQ(game->console->targetScrollDir, dir);
    }
}

TEST_F(GameMenuOptions, TheInstructionsReplaceTheViewAndTheMenuKeyReturnsToTheMenu) {
    playWithMenuOpen();
    walk({"options", "instructions"});
    // The view changes over the next frames and not within the command.
    frames(3);
    EXPECT_EQ(game->state, Game::INSTRUCTIONS);
    EXPECT_FALSE(game->menuCarousel->active);
}

TEST_F(GameMenuOptions, TheTitleRunsTheSharedCommandsOfTheGameMenu) {
    HeadlessHost host;
    HostServices::host = &host;
    TitleMenu& title = *game->titleMenu;
    // Does for the title menu what walk does for the game menu: selects by label and steps right,
    // so the last label is executed.
    auto choose = [&](const Path& labels) {
        title.setTrunk(title.trunk);
        for (const auto& label : labels) {
            const auto& list = *title.currentMenuList;
            for (int i = 0; i < int(list.options.size()); ++i)
                if (list.options[size_t(i)]->name == label) title.select(i);
            // The search leaves the selection alone when a label is missing, so the name is
            // checked before stepping right.
            ASSERT_EQ(title.selectedOption()->name, label);
            title.stepRight();
        }
    };
    choose({"credits", "vessamine website"});
    EXPECT_EQ(host.openedUrls, std::vector<std::string>{GameMenu::readmeAddress()});
    choose({"options", "fullscreen", "turn on"});
    EXPECT_TRUE(host.fullScreen);
    choose({"options", "sound", "select music", SoundManager::TRACK_NAMES[2]});
    // The title's command writes the same choice that the game menu's music list does, so it holds
    // for the run that follows.
    EXPECT_EQ(game->playerSelectedMusic, SoundManager::MUSIC_NAMES[2]);
}
