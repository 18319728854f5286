// The command tree of the game menu as tables: every list's entries in order, with label,
// field, target, starting availability, context, landing step, recordability and help.
#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "runtime/HostServices.h"
#include "sound/SoundManager.h"
#include "ui/TextBox.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/GiveItemMenuList.h"

namespace {

using Field = std::shared_ptr<MenuOption> GameMenu::*;
using Target = std::function<std::shared_ptr<MenuList>(GameMenu&)>;

// Values for a Row's on column, which make() copies to the active flag of an option it creates.
constexpr bool ON = true, OFF = false;

// One entry: a toggle has its labels in state order.
// The tables leave a row's trailing columns at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct Row {
    // Needs at least one label, since make() reads labels[0]; a second label turns the entry into
    // a ToggleMenuOption.
    std::vector<std::string> labels;
    // The GameMenu member that keeps the option. When this is null, make() creates a new option on
    // each call and only the list it goes into holds it, so it cannot be reached through a member.
    Field field = nullptr;
    Target target = nullptr; // none: a leaf
    // Applies only to an option that make() creates; one the menu already held keeps its own
    // active flag.
    bool on = ON;
    std::string context;
    // Copied to selectionStep. The exceptions to TRUNK in the tables are the on/off and up/down
    // toggles, which use 1, and "yes", which uses EXIT_MENU.
    int step = MenuOption::TRUNK;
    bool recordable = true;
    std::string help;
};

// Wraps a list member as a Target that reads the member when called, not when the table is built,
// so one static table can serve different GameMenu objects. C is deduced because a pointer to an
// inherited member has the base class's type. L may be a class derived from MenuList; the result
// is converted to the base and shares ownership of the list.
template <class L, class C> Target to(std::shared_ptr<L> C::*list) {
    return [list](GameMenu& m) { return std::shared_ptr<MenuList>(m.*list); };
}

// The static table is built on the first call and then reused. Its rows hold member pointers
// rather than options or lists, so they are not tied to one menu object. Row order is the order in
// the list, so moving a row changes the index of those after it.
const std::vector<Row>& trunkRows() {
    static const std::vector<Row> rows = {
        {{"actions"},
         &GameMenu::actionsOption,
         to(&GameMenu::actionsList),
         OFF,
         "",
         MenuOption::TRUNK,
         true,
         "perform actions like searching for traps and summoning the minion"},
        {{"inventory"},
         &GameMenu::inventoryOption,
         to(&GameMenu::inventoryList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "a list of items the rogue currently possesses in her handbag of holding"},
        {{"lore"},
         nullptr,
         to(&GameMenu::loreList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "information that has been gathered about the world."},
        {{"options"},
         nullptr,
         to(&GameMenu::optionsList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "change game settings"},
    };
    return rows;
}

// Appended to the trunk only once debugging is switched on.
const Row& debugRow() {
    // The field matters here: fillTables() makes this option without putting it in a list, so
    // debugOption is what keeps it alive. It starts inactive.
    static const Row row = {{"debug"},
                            &GameMenu::debugOption,
                            to(&GameMenu::debugList),
                            OFF,
                            "",
                            MenuOption::TRUNK,
                            true,
                            "debug tools for allowing access to game elements that are hard to "
                            "find in a procedurally generated world"};
    return row;
}

const std::vector<Row>& actionsRows() {
    // All of these are leaves with a field, so a chosen option can be recognised by comparing it
    // with the member instead of its label. That matters for the two toggles, shoot/throw and
    // sleep/wake up, whose label changes with their state. The missile toggle and "jump" start
    // inactive.
    static const std::vector<Row> rows = {
        {{"search"},
         &GameMenu::searchOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "search immediate area for traps and secret areas. the player must not move till the "
         "search is over, or it will be aborted"},
        {{"summon"},
         &GameMenu::summonOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "teleport the minion to your location"},
        {{"disarm trap"},
         &GameMenu::disarmTrapOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "disarms any revealed traps that the rogue is standing next to"},
        {{"shoot", "throw"},
         &GameMenu::missileOption,
         nullptr,
         OFF,
         "missile",
         MenuOption::TRUNK,
         true,
         "shoot an equipped main missile weapon / throw a throwing weapon"},
        {{"jump"},
         &GameMenu::jumpOption,
         nullptr,
         OFF,
         "",
         MenuOption::TRUNK,
         true,
         "makes the player leap into the air"},
        {{"sleep", "wake up"},
         &GameMenu::sleepOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "sleep recovers health after a short pause"},
    };
    return rows;
}

const std::vector<Row>& optionsRows() {
    // Several rows share a target: fullscreen, screenshake and dogmatic mode open the one
    // onOffList, while new game, reset saved data and quit open the one sureList. The entry chosen
    // there is the same object whichever way the player came, so what it applies to has to be
    // worked out from the way in. An entry added to a shared list shows up under every row that
    // leads to it.
    static const std::vector<Row> rows = {
        {{"instructions"},
         &GameMenu::instructionsOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "view the basic instructions screen"},
        {{"fullscreen"},
         &GameMenu::fullScreenOption,
         to(&GameMenu::onOffList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "toggle fullscreen.\nin a browser, full screen allows only the cursor keys and space."},
        {{"save settings"},
         &GameMenu::saveSettingsOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "save only menu settings. you cannot save settings in the underworld or overworld. a "
         "technical limitation."},
        {{"sound"},
         &GameMenu::soundOption,
         to(&GameMenu::soundList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "toggle sound"},
        {{"screenshot"},
         &GameMenu::screenshotOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "take a screen shot of the game (making the menu temporarily invisible) and open a "
         "filebrowser to save the screenshot to the desktop."},
        {{"record gif animation"},
         nullptr,
         to(&GameMenu::recordGifList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "record a 4 second animation of action around the player."},
        {{"save log"},
         &GameMenu::saveLogOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "open a filebrowser to save this game's log to the desktop."},
        {{"menu move speed"},
         &GameMenu::menuMoveOption,
         to(&GameMenu::menuMoveList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "change the speed that the menu moves. lower values move the menu faster. simply move "
         "the selection to change the speed."},
        {{"console scroll direction"},
         &GameMenu::consoleDirOption,
         to(&GameMenu::upDownList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "change the direction the console at the bottom of the screen scrolls"},
        {{"change keys"},
         &GameMenu::changeKeysOption,
         to(&GameMenu::changeKeysList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "change the movement keys, menu key and hot keys"},
        {{"set hot key"},
         &GameMenu::hotKeyOption,
         to(&GameMenu::hotKeyList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "set up a key to perform a menu action. the hot key will work even if the menu is "
         "hidden, the hot key will also adapt to menu changes"},
        {{"rng seed"},
         &GameMenu::rngSeedOption,
         to(&GameMenu::rngSeedList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "copying and setting the magic number that generates all of a single play's content."},
        {{"screenshake"}, nullptr, to(&GameMenu::onOffList), ON, "", MenuOption::TRUNK, true, ""},
        {{"dogmatic mode"},
         &GameMenu::dogmaticOption,
         to(&GameMenu::onOffList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "in dogmatic mode time will only pass when the player is performing an action."},
        {{"multiplayer"},
         nullptr,
         to(&GameMenu::multiplayerList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "allow the minion to be controlled with the arrow keys. the rogue is controlled by the "
         "alternative direction keys."},
        {{"new game"},
         &GameMenu::newGameOption,
         to(&GameMenu::sureList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "start a new game"},
        {{"reset saved data"},
         &GameMenu::resetOption,
         to(&GameMenu::sureList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "erases all saved data. this cannot be undone."},
        {{"quit"},
         &GameMenu::quitOption,
         to(&GameMenu::sureList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "the game saves state and settings automatically before you enter any area. current "
         "level progress will be lost."},
        {{"credits"},
         &GameMenu::creditsOption,
         to(&GameMenu::creditsList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "those involved with making the game."},
        {{"debug start"},
         &GameMenu::addDebugMenuOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "adds debug menu to in-game menu. it's for me when I try to fix bugs, it's not how you "
         "win."},
    };
    return rows;
}

const std::vector<Row>& onOffRows() {
    // Kept in onOffOption because multiplayerList and recordGifList show this same object beside
    // their own rows. A change to its state or text therefore shows in each list that holds it.
    static const std::vector<Row> rows = {
        {{"turn off", "turn on"}, &GameMenu::onOffOption, nullptr, ON, "", 1, true, ""}};
    return rows;
}

const std::vector<Row>& upDownRows() {
    // Among the tables' rows, only "console scroll direction" leads here, so unlike the on/off
    // toggle this one has a single subject.
    static const std::vector<Row> rows = {
        {{"up", "down"}, &GameMenu::upDownOption, nullptr, ON, "", 1, true, ""}};
    return rows;
}

const std::vector<Row>& soundRows() {
    // Both sfx and music open the shared onOffList. The columns left out take the Row defaults:
    // active, TRUNK, recordable and no help.
    static const std::vector<Row> rows = {
        {{"sfx"}, nullptr, to(&GameMenu::onOffList)},
        {{"music"}, nullptr, to(&GameMenu::onOffList)},
        {{"select music"}, nullptr, to(&GameMenu::selectMusicList)},
    };
    return rows;
}

const std::vector<Row>& seedRows() {
    // Copying is a leaf that acts at once, while setting opens seedInputList, whose typed value
    // comes back through the callback given to it in buildLists().
    static const std::vector<Row> rows = {
        {{"copy rng seed"},
         &GameMenu::copySeedOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "copies the rng seed to the system clipboard as text"},
        {{"set rng seed"},
         &GameMenu::seedOption,
         to(&GameMenu::seedInputList),
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "set the current random seed value used to generate levels and content.\nenter no "
         "value for a random seed value."},
    };
    return rows;
}

// Its first entry is the shared on/off toggle.
const std::vector<Row>& multiplayerRows() {
    // These rows land at indexes 1 and 2, behind the shared toggle at 0. The context "minion
    // missile" tells this toggle from the rogue's own, which has "missile". Both rows start
    // inactive.
    static const std::vector<Row> rows = {
        {{"minion shoot", "minion throw"},
         &GameMenu::minionMissileOption,
         nullptr,
         OFF,
         "minion missile",
         MenuOption::TRUNK,
         true,
         "minion: shoot an equipped main missile weapon / throw a throwing weapon"},
        {{"minion jump"},
         &GameMenu::minionJumpOption,
         nullptr,
         OFF,
         "",
         MenuOption::TRUNK,
         true,
         "makes the minion leap into the air"},
    };
    return rows;
}

// Its first entry is the shared on/off toggle.
const std::vector<Row>& recordGifRows() {
    // Lands at index 1, behind the shared toggle, and starts inactive.
    static const std::vector<Row> rows = {
        {{"save gif"},
         &GameMenu::saveGifOption,
         nullptr,
         OFF,
         "",
         MenuOption::TRUNK,
         true,
         "save out the last 4 seconds of action around the player. may crash the game."},
    };
    return rows;
}

// The credits name no person: they credit the team and open the readme shipped with the game.
const std::vector<Row>& creditsRows() {
    // Three leaves, each with its own field, so a choice can be matched to its member even if the
    // label text is reworded.
    static const std::vector<Row> rows = {
        {{"the vessamine team - code/art/design"},
         &GameMenu::brandleOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "the vessamine team made the code, the art and the design. opens the game's readme."},
        {{"the vessamine team - sound/music"},
         &GameMenu::orvinOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "the vessamine team made the sound and the music. opens the game's readme."},
        {{"vessamine website"},
         &GameMenu::vessamineOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "opens the game's readme, shipped with the game, which tells about the game."},
    };
    return rows;
}

const std::vector<Row>& sureRows() {
    // Neither row has a field, so they can be told apart only by label or by position, 0 for "no"
    // and 1 for "yes". "no" is an inactive leaf, and "yes" is the one row that lands on EXIT_MENU.
    static const std::vector<Row> rows = {
        {{"no"}, nullptr, nullptr, OFF},
        {{"yes"}, nullptr, nullptr, ON, "", MenuOption::EXIT_MENU},
    };
    return rows;
}

const std::vector<Row>& debugRows() {
    // The two race rows open the same changeRaceList, so the list alone does not say whether the
    // rogue or the minion is meant; the entry the player came through does. The five rows that
    // open a list are not recordable, while the three leaves are.
    static const std::vector<Row> rows = {
        {{"editor"},
         &GameMenu::editorOption,
         to(&GameMenu::editorList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "activate the mouse based level editor by walking into this menu. the selection the "
         "editor is at will be palette item for the mouse."},
        {{"give item"},
         &GameMenu::giveItemOption,
         to(&GameMenu::giveItemList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "put a custom item in the player's inventory"},
        {{"change rogue race"},
         &GameMenu::changeRogueRaceOption,
         to(&GameMenu::changeRaceList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "change the current race of the rogue"},
        {{"change minion race"},
         &GameMenu::changeMinionRaceOption,
         to(&GameMenu::changeRaceList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "change the current race of the minion"},
        {{"teleport"},
         &GameMenu::portalTeleportOption,
         to(&GameMenu::portalTeleportList),
         ON,
         "",
         MenuOption::TRUNK,
         false,
         "teleport to a portal - invalid locations will not effect a teleport, this is a "
         "debugging feature."},
        {{"save settings to file"},
         &GameMenu::saveSettingsFileOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "save settings to file."},
        {{"load settings from file"},
         &GameMenu::loadSettingsFileOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "load settings from file. requires restarting the whole game."},
        {{"give debug equipment"},
         &GameMenu::giveDebugEquipmentOption,
         nullptr,
         ON,
         "",
         MenuOption::TRUNK,
         true,
         "gives items for investigating bugs."},
    };
    return rows;
}

const std::vector<Row>& teleportRows() {
    // With no fields or targets, these entries are known by position or label: 0 is "stairs down",
    // 1 "stairs up", 2 "overworld" and 3 "underworld".
    static const std::vector<Row> rows = {
        {{"stairs down"}}, {{"stairs up"}}, {{"overworld"}}, {{"underworld"}}};
    return rows;
}

const std::vector<Row>& speedRows() {
    // The speed is picked by resting the selection on an entry, as the help of "menu move speed"
    // says, so these are inactive leaves. Index n stands for speed n + 1, a rule fillTables()
    // relies on when it sets the starting selection.
    static const std::vector<Row> rows = {{{"1"}, nullptr, nullptr, OFF},
                                          {{"2"}, nullptr, nullptr, OFF},
                                          {{"3"}, nullptr, nullptr, OFF},
                                          {{"4"}, nullptr, nullptr, OFF},
                                          {{"5"}, nullptr, nullptr, OFF}};
    return rows;
}

// Options the base menu made already keep their object; the table still gives them their
// place and text.
std::shared_ptr<MenuOption> make(GameMenu& menu, const Row& row) {
    // A row without a field has nothing to look up and falls through to creation.
    std::shared_ptr<MenuOption> option = row.field ? menu.*row.field : nullptr;
    if (!option) {
        // "shoot" and "throw" together give one toggle with two states, while "jump" alone gives a
        // plain option.
        if (row.labels.size() > 1)
            option = std::make_shared<ToggleMenuOption>(row.labels);
        else
            option = std::make_shared<MenuOption>(row.labels[0]);
        // The target is resolved here, once, so the list member must already be set; a list
        // assigned to the member later would not reach this option. The list may still be empty,
        // because the option points at the list and not at its entries.
        option->target = row.target ? row.target(menu) : nullptr;
        option->active = row.on;
    }
    // These four are written to existing options too, so an empty context or help in the row wipes
    // what the option had before.
    option->context = row.context;
    option->selectionStep = row.step;
    option->recordable = row.recordable;
    option->help = row.help;
    // Storing the option makes a later make() for the same field return this object instead of a
    // second one.
    if (row.field) menu.*row.field = option;
    return option;
}

// Appends without clearing, so entries pushed beforehand stay in front, and filling a list twice
// would repeat its rows.
void fill(GameMenu& menu, MenuList& list, const std::vector<Row>& rows) {
    for (const Row& row : rows)
        list.options.push_back(make(menu, row));
}

} // namespace

// The order of the steps matters: lists first, then the options that point at them, and only then
// the trunk as the list on show.
GameMenu::GameMenu(double width, double height) : Menu(width, height) {
    buildLists();
    // Both init calls come before fillTables(), which reads changeKeysList and hotKeyList for the
    // "change keys" and "set hot key" targets; buildLists() does not set those two.
    initChangeKeysMenuOption();
    initHotKeyMenuOption(trunk);
    // The hot key setup above was handed the trunk before its table rows were added. They go into
    // that same list object, so a pointer to it taken earlier sees them too.
    fillTables();
    setTrunk(trunk);
    // Shows the help of the entry selected at the start; with no selection, no help box or an
    // empty text, the box is left as it is.
    if (auto option = selectedOption(); option && help && !option->help.empty())
        help->setText(option->help);
    // Runs once the tables are filled, so the options they describe exist by now.
    loadHotKeys();
    // Takes the flag from the host, so that it starts out matching the real window state.
    Game::fullscreenOn = HostServices::isFullScreen();
}

void GameMenu::buildLists() {
    // Created first because the inventory's auto sort option is pointed at it just below; in the
    // other order that target would be null.
    onOffList = std::make_shared<MenuList>();
    trunk = std::make_shared<MenuList>();
    inventoryList = std::make_shared<InventoryMenuList>(this);
    inventoryList->autoSortOption->target = onOffList;
    actionsList = std::make_shared<MenuList>();
    loreList = std::make_shared<LoreMenuList>(infoTextBox, this, game);
    // An alias for the list that loreList owns, not a second quest list.
    questsList = loreList->questsList;
    optionsList = std::make_shared<MenuList>();
    debugList = std::make_shared<MenuList>();
    sureList = std::make_shared<MenuList>();
    upDownList = std::make_shared<MenuList>();
    rngSeedList = std::make_shared<MenuList>();
    // Starts with the current seed as its text, or "0" without a game. The callback captures this,
    // so it may only run while the menu is alive.
    seedInputList = std::make_shared<MenuInputList>(
        std::to_string(game ? game->random.seed : 0), "0-9", 10,
        [this](MenuInputList& entry) { seedInputCallback(entry.input); });
    seedInputList->promptName = "enter number";
    multiplayerList = std::make_shared<MenuList>();
    recordGifList = std::make_shared<MenuList>();
    creditsList = std::make_shared<MenuList>();
    // Without a game the editor list is created with a null editor.
    editorList = EditorMenuList::create(this, game ? game->editor : nullptr);
    giveItemList = std::make_shared<GiveItemMenuList>(this, game);
    changeRaceList = std::make_shared<MenuList>();
    portalTeleportList = std::make_shared<MenuList>();
    soundList = std::make_shared<MenuList>();
    selectMusicList = std::make_shared<MenuList>();
    menuMoveList = std::make_shared<MenuList>();
}

void GameMenu::fillTables() {
    // Expects the lists from buildLists() to exist and to be filled once. The order matters mainly
    // where one list borrows an option made for another.
    fill(*this, *trunk, trunkRows());
    // The returned option is dropped on purpose: make() has stored it in debugOption, and the
    // trunk does not show it yet.
    make(*this, debugRow());
    fill(*this, *actionsList, actionsRows());
    // Must come before multiplayerList and recordGifList are filled, since this is where make()
    // ensures that onOffOption exists; otherwise they could be given a null entry.
    fill(*this, *onOffList, onOffRows());
    fill(*this, *upDownList, upDownRows());
    fill(*this, *optionsList, optionsRows());
    fill(*this, *soundList, soundRows());
    fillMusicList();
    fill(*this, *menuMoveList, speedRows());
    // Speeds count from 1 and indexes from 0, so speed 3 selects index 2, the entry "3". A speed
    // outside 1 to 5 would have no matching entry.
    menuMoveList->selection = speed() - 1;
    fill(*this, *rngSeedList, seedRows());
    // Pushed before the rows so that the toggle takes index 0.
    multiplayerList->options.push_back(onOffOption);
    fill(*this, *multiplayerList, multiplayerRows());
    // The same toggle object again, also at index 0.
    recordGifList->options.push_back(onOffOption);
    fill(*this, *recordGifList, recordGifRows());
    fill(*this, *creditsList, creditsRows());
    fill(*this, *sureList, sureRows());
    fill(*this, *debugList, debugRows());
    fillRaceList();
    fill(*this, *portalTeleportList, teleportRows());
}

void GameMenu::fillRaceList() {
    // Entries are added in race order with none skipped, so an entry's index is its race number.
    for (int race = 0; race < Character::RACE_TOTAL; ++race)
        changeRaceList->options.push_back(std::make_shared<MenuOption>(Item::raceName(race)));
}

void GameMenu::fillMusicList() {
    // "default" takes index 0, so the track at position i in TRACK_NAMES sits at index i + 1.
    selectMusicList->options.push_back(std::make_shared<MenuOption>("default"));
    for (const auto& title : SoundManager::TRACK_NAMES)
        selectMusicList->options.push_back(std::make_shared<MenuOption>(title));
    // An inactive line at the end, after the tracks. Going by its text it reports what is playing,
    // so it is not a track, and code that turns an index into a track must leave out the last one.
    selectMusicList->options.push_back(
        std::make_shared<MenuOption>("playing: default", nullptr, false));
}
