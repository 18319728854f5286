// The commands of the options branch and the files: the confirmations, the on/off switches,
// the instructions, saving the settings, the screenshot, the GIF and the log, the console's
// direction, the seed, the credits links and the music list.
#include <filesystem>
#include <iterator>

#include "Game.h"
#include "UserData.h"
#include "engine/Minion.h"
#include "gfx/GifBuffer.h"
#include "gfx/PNGEncoder.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/HostServices.h"
#include "runtime/Matrix.h"
#include "runtime/Sprite.h"
#include "sound/SoundManager.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/FileManager.h"
#include "ui/Key.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/MenuCarousel.h"

namespace {

const std::string UNDERWORLD_LOOP = "underworldMusic2";
const std::string FULLSCREEN_TEXT =
    GameMenu::PRESS_MENU_KEY +
    "\nthey also limit the keyboard to the cursor keys and space in full "
    "screen.\nesc leaves full screen.";

// Screenshots are drawn at twice the game's size; takeScreenshot() works out its scale from these.
constexpr int SHOT_WIDTH = 2 * Game::WIDTH;
constexpr int SHOT_HEIGHT = 2 * Game::HEIGHT;

bool underworldShowing() {
    const Game* g = Menu::game;
    // Type and level are tested together, since a level number means a place only along with its
    // map type.
    return g && g->map && g->map->type == Map::AREA && g->map->level == Map::UNDERWORLD;
}

} // namespace

// Decides in atOnceOrAsked() whether commands run immediately or wait for a dialog.
bool GameMenu::standalone = true;

std::string GameMenu::readmeAddress() {
    std::error_code error;
    const auto readme = std::filesystem::weakly_canonical(
        std::filesystem::path(AssetLibrary::findAssetDir()) / ".." / "README.md", error);
    if (error || !std::filesystem::is_regular_file(readme, error)) return "";
    return "file://" + readme.string();
}

bool GameMenu::executeOption(const MenuOption& option) {
    // The yes/no, on/off and up/down options are shared by many entries, so the option that led to
    // them tells what the answer is about.
    const auto leading = leadingOption();
    // The size is checked before the list is indexed, so a list too short to have a "yes" matches
    // nothing.
    if (currentMenuList == sureList && sureList->options.size() > size_t(YES) &&
        &option == sureList->options[size_t(YES)].get()) {
        if (leading) confirm(*leading);
    } else if (&option == onOffOption.get()) {
        // The toggle shows the action on offer, not the present state, so choosing ON_STATE means
        // switching on.
        if (leading) switchOnOff(*leading, toggle(onOffOption).state() == ON_STATE);
    } else if (&option == instructionsOption.get()) {
        showInstructions();
    } else if (&option == saveSettingsOption.get()) {
        saveSettings();
    } else if (&option == screenshotOption.get()) {
        atOnceOrAsked("screenshot", PRESS_MENU_KEY, false, [this] { takeScreenshot(); });
    } else if (&option == saveGifOption.get()) {
        saveGif();
    } else if (&option == saveLogOption.get()) {
        atOnceOrAsked("save log", PRESS_MENU_KEY, false, [this] { saveLog(); });
    } else if (&option == upDownOption.get()) {
        // The option counts as handled even when another entry led here or there is no console; it
        // then does nothing.
        if (leading == consoleDirOption && game && game->console) game->console->toggleScrollDir();
    } else {
        return false;
    }
    return true;
}

bool GameMenu::executeLinkOrMusic(const MenuOption& option) {
    // All three credits entries open the same address.
    if (&option == brandleOption.get() || &option == orvinOption.get() ||
        &option == vessamineOption.get()) {
        followCreditsLink();
    } else if (&option == copySeedOption.get()) {
        copyRngSeed();
    } else if (currentMenuList == selectMusicList) {
        // Any other option reached in this list is taken as a choice of music.
        chooseMusic(option);
    } else {
        return false;
    }
    return true;
}

// "new game" starts at once; the other two ask first, with the menu left at its trunk.
void GameMenu::confirm(const MenuOption& leading) {
    // Each entry is recognised by address; any other leading option is ignored, so a new entry in
    // the "sure" list needs a case here.
    if (&leading == resetOption.get())
        askReset();
    else if (&leading == quitOption.get())
        askQuit();
    else if (&leading == newGameOption.get())
        reset();
}

void GameMenu::askReset() {
    openDialog(
        "reset", "are you sure you want to reset all of your settings? this cannot be undone.",
        [this] {
            // All of the settings: the live switches too, before the next save stores them.
            UserData::reset();
            applyStoredSettings();
            reset(true);
        },
        true);
}

// The run stays as it was stored at the last level entry.
void GameMenu::askQuit() {
    openDialog(
        "quit", "you will lose all progress since you entered the level. are you sure.",
        [this] {
            // The state is set before reset(), so the game is already bound for the title when the
            // reset runs.
            if (game) game->state = Game::TITLE;
            reset(false, false);
        },
        true);
}

void GameMenu::switchOnOff(const MenuOption& leading, bool on) {
    // Some switches are known by address and the others by the text of their label. Changing such
    // a label breaks the match here and also in followTogglesAndLists(), which sets the toggle
    // beforehand.
    const std::string& label = leading.name;
    if (&leading == dogmaticOption.get()) {
        switchDogmatic(on);
    } else if (&leading == inventoryList->autoSortOption.get()) {
        inventoryList->autoSort = on;
    } else if (label == "multiplayer") {
        switchMultiplayer(on);
    } else if (label == "sfx") {
        if (on)
            SoundManager::turnOnSfx();
        else
            SoundManager::turnOffSfx();
    } else if (label == "music") {
        switchMusic();
    } else if (label == "screenshake") {
        switchScreenshake(on);
    } else if (&leading == fullScreenOption.get()) {
        switchFullscreen(on);
    } else if (label == "record gif animation") {
        switchGifRecording(on);
    }
}

// The two modes exclude each other: either switch leaves the two-player mode off.
void GameMenu::switchDogmatic(bool on) {
    if (!game) return;
    game->dogmaticMode = on;
    if (game->multiplayer) {
        game->multiplayer = false;
        // setMultiplayer() takes no argument, so the game's flag is changed before the minion is
        // told.
        if (game->minion) game->minion->setMultiplayer();
    }
}

void GameMenu::switchMultiplayer(bool on) {
    if (!game) return;
    // The flag comes first for the same reason as in switchDogmatic(), and here it is dogmatic
    // mode that gives way.
    game->multiplayer = on;
    if (game->minion) game->minion->setMultiplayer();
    game->dogmaticMode = false;
}

// Flips whatever the switch said: the toggle's label followed the music's state.
void GameMenu::switchMusic() {
    if (SoundManager::music) {
        SoundManager::turnOffMusic();
        // The underworld's loop is a sound of its own beside the music and is stopped separately,
        // if it is among the loops.
        if (SoundManager::soundLoops.count(UNDERWORLD_LOOP))
            SoundManager::stopSound(UNDERWORLD_LOOP);
        return;
    }
    SoundManager::turnOnMusic();
    // The loop comes back only in the underworld, and only if the player has not picked a piece of
    // music, which would otherwise play along with it.
    if (game && game->playerSelectedMusic.empty() && underworldShowing())
        SoundManager::fadeLoopSound(UNDERWORLD_LOOP);
}

void GameMenu::switchScreenshake(bool on) {
    // The setting is stored the other way round: switching the shake on stores false. The renderer
    // keeps its own copy, so both are written.
    UserData::settings["screenshakeOff"] = !on;
    if (Game::renderer) Game::renderer->screenshakeOff = !on;
}

void GameMenu::switchFullscreen(bool on) {
    if (on)
        atOnceOrAsked("activate fullscreen", FULLSCREEN_TEXT, false, [this] { fullscreen(); });
    else
        HostServices::setFullScreen(false);
    // Takes the host's real state, not the wish. When a dialog was opened above, nothing has
    // changed yet, and fullscreen() reads the state again once it is accepted.
    Game::fullscreenOn = HostServices::isFullScreen();
}

// Saving is offered exactly while the renderer's recorder runs.
void GameMenu::switchGifRecording(bool on) {
    saveGifOption->active = on;
    // The recorder may be absent; the save option has been set by then regardless.
    if (!Game::renderer || !Game::renderer->gifBuffer) return;
    if (on)
        Game::renderer->gifBuffer->activate();
    else
        Game::renderer->gifBuffer->deactivate();
}

bool GameMenu::fullscreenShown() {
    // The game's flag can be out of date if full screen was left by other means, so the host has
    // to agree before the menu shows it as on.
    return Game::fullscreenOn && HostServices::isFullScreen();
}

void GameMenu::fullscreen() {
    // The flag is refreshed after success and refusal alike; only a refusal brings up the dialog.
    const bool done = HostServices::setFullScreen(true);
    Game::fullscreenOn = HostServices::isFullScreen();
    if (done) return;
    openDialog("nope", "whoever runs this site has locked the runtime out of full screen.", nullptr,
               false);
}

void GameMenu::showInstructions() {
    if (!game || !game->transition) return;
    // `game` is a static member and cannot be captured by name, so the callback takes a copy of
    // the pointer.
    Game* g = game;
    game->transition->init([g] { g->initInstructions(); }, nullptr, "", true);
}

UserData::ProfileRefresh GameMenu::liveSettings() const {
    UserData::ProfileRefresh live;
    // Gathers the switches from the objects that own them while the game runs, because the stored
    // settings may lag behind. Values whose owner is missing fall back to the stored setting,
    // false or 0.
    live.customKeys = Key::custom;
    live.sfx = SoundManager::sfx;
    live.music = SoundManager::music;
    live.autoSortInventory = inventoryList->autoSort;
    live.menuMoveSpeed = moveDelay;
    live.consoleScrollDir = game && game->console ? game->console->targetScrollDir
                                                  : UserData::settings["consoleScrollDir"].toInt();
    live.randomSeed = Map::seed;
    live.dogmaticMode = game && game->dogmaticMode;
    live.multiplayer = game && game->multiplayer;
    live.screenshakeOff = UserData::settings["screenshakeOff"].toBool();
    live.livesAvailable = game ? game->livesAvailable : 0;
    live.livesUnspent = game ? game->lives : 0;
    // An empty slot is saved as a null value and not skipped, so the other maps keep their
    // positions when the list is read back.
    for (const auto& map : hotKeyMaps)
        live.hotKeys.push_back(map ? map->toXML() : Amf3Value(nullptr));
    loreList->saveUnlocked(live);
    return live;
}

void GameMenu::saveSettings() {
    // The live values are written into the settings first and then pushed to storage; in the other
    // order the push would store the old ones.
    UserData::saveSettings(liveSettings());
    UserData::push(true);
}

// The root as it stands, at the doubled size, without the menu and an open dialog.
void GameMenu::takeScreenshot() {
    if (!game || !game->root) return;
    DisplayObject* const covers[] = {game->menuCarousel.get(), Game::dialog.get()};
    // Remembers what each cover was, so that one already hidden is not made visible afterwards.
    // Either pointer may be null.
    bool shown[std::size(covers)] = {};
    for (size_t i = 0; i < std::size(covers); ++i)
        if (covers[i]) {
            shown[i] = covers[i]->visible;
            covers[i]->visible = false;
        }
    const Sprite& root = *game->root;
    // The scaling divides out what the root already has. At root scale 2 the extra factor is 2 / 2
    // = 1; at scale 1 it is 2. Both fill the same picture.
    Matrix matrix = root.localMatrix();
    // A root drawn at scale 1 (the phone's) fills the frame all the same.
    matrix.scale(SHOT_WIDTH / (Game::WIDTH * root.scaleX),
                 SHOT_HEIGHT / (Game::HEIGHT * root.scaleY));
    BitmapData picture(SHOT_WIDTH, SHOT_HEIGHT, true, 0);
    picture.draw(root, matrix);
    // The covers return before the file is encoded and saved, so they are hidden only for the
    // drawing itself.
    for (size_t i = 0; i < std::size(covers); ++i)
        if (covers[i]) covers[i]->visible = shown[i];
    FileManager::save(PNGEncoder::encode(picture, {{"creator", "vessamine"}}), "screenshot.png");
}

void GameMenu::saveLog() {
    // Without a console an empty log is still saved.
    FileManager::save(game && game->console ? game->console->log : std::string(), "log.txt");
}

// The recorder itself says when it holds nothing or cannot encode.
void GameMenu::saveGif() {
    // Asked even in standalone mode, because encoding can block the game for long. The recorder is
    // looked up only on acceptance, when it may have changed.
    openDialog(
        "warning",
        "this will cause the game to freeze for a long time and may crash the game "
        "entirely.\nare you sure you want to do this?",
        [] {
            if (Game::renderer && Game::renderer->gifBuffer)
                Game::renderer->gifBuffer->save();
            else
                print("no animation has been recorded");
        },
        true);
}

void GameMenu::copyRngSeed() {
    atOnceOrAsked("copy the seed", "accept to copy the rng seed\nto the clipboard", true, [this] {
        // This is the seed of the generator in use, not Map::seed, which holds the one typed in
        // for the next game. It is read when the command runs, so a dialog accepted later copies
        // the value of that moment.
        const std::string seed = std::to_string(Map::random.seed);
        HostServices::setClipboard(seed);
        print("copied seed " + seed);
    });
}

void GameMenu::followCreditsLink() {
    url = readmeAddress();
    openURL();
}

void GameMenu::openURL() {
    if (HostServices::navigateToURL(url)) return;
    // The callback keeps its own copy, since `url` may hold another address by the time the dialog
    // is accepted.
    const std::string address = url;
    openDialog(
        "marvelous", "can't open a bloody link.\n\naccept to copy the url.",
        [address] { HostServices::setClipboard(address); }, true);
}

// Digits only reach here; the value wraps as an unsigned 32-bit number does.
void GameMenu::seedInputCallback(const std::string& digits) {
    // Wrapping is defined for unsigned numbers: "4294967297" becomes 1. An empty entry gives 0.
    uint32_t seed = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9') seed = seed * 10u + uint32_t(c - '0');
    Map::seed = seed;
    print("create a new game to use seed");
    // The entry shows the number really used, which differs from what was typed if it wrapped.
    seedInputList->option->name = std::to_string(seed);
}

void GameMenu::chooseMusic(const MenuOption& entry) {
    auto& list = *selectMusicList;
    // The last entry is the "playing:" line and not a choice, so selecting it changes nothing.
    if (list.options.empty() || &entry == list.options.back().get()) return;
    const int at = list.selection;
    // Entry 0 gives the choice of music back to the game. The rest are shifted by one: entry 3 is
    // MUSIC_NAMES[2]. changeMusic() is called only when the choice differs, so picking the current
    // piece again does not restart it.
    if (at == 0) {
        if (game && !game->playerSelectedMusic.empty()) {
            game->playerSelectedMusic.clear();
            game->changeMusic();
        }
    } else if (at - 1 < int(SoundManager::MUSIC_NAMES.size())) {
        const std::string& name = SoundManager::MUSIC_NAMES[size_t(at - 1)];
        if (game && game->playerSelectedMusic != name) {
            game->playerSelectedMusic = name;
            game->changeMusic();
        }
    }
    list.options.back()->name = "playing: " + entry.name;
}

void GameMenu::atOnceOrAsked(const std::string& title, const std::string& text, bool twoButtons,
                             const std::function<void()>& command) {
    // In standalone mode `title`, `text` and `twoButtons` go unused.
    if (standalone)
        command();
    else
        openDialog(title, text, command, twoButtons);
}

void GameMenu::openDialog(const std::string& title, const std::string& text,
                          std::function<void()> accept, bool twoButtons) {
    // Only one dialog is open at a time. A request made meanwhile is dropped along with its
    // command, not queued.
    if (Game::dialog) return;
    // A null second callback makes a dialog with one button; the empty callback adds a cancel
    // button that does nothing.
    Game::dialog = Dialog::open(title, text, std::move(accept),
                                twoButtons ? Dialog::Callback(Dialog::emptyCallback) : nullptr);
}
