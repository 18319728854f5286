#pragma once
#include <functional>
#include <memory>
#include <string>

#include "UserData.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/LoreMenuList.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/QuestMenuList.h"
#include "ui/menu/ToggleMenuOption.h"

class Character;
class GiveItemMenuList;
class Item;

// The in-game command menu (320 x 205): the whole command tree, the availability of its
// entries as the selection moves, and the commands of the actions, the items, the options and
// the files, and the debug branch's commands with the item builder.
class GameMenu : public Menu {
  public:
    static constexpr int SHOOT = 0;
    static constexpr int THROW = 1;
    static constexpr int NO = 0;
    static constexpr int YES = 1;
    static constexpr int OFF_STATE = 0; // the on/off toggle reading "turn off"
    static constexpr int ON_STATE = 1;  // reading "turn on"

    // The lists of the tree.
    std::shared_ptr<MenuList> trunk, actionsList, optionsList, debugList, changeRaceList,
        portalTeleportList, sureList, soundList, selectMusicList, menuMoveList, rngSeedList,
        upDownList, onOffList, multiplayerList, recordGifList, creditsList;
    std::shared_ptr<MenuInputList> seedInputList;
    std::shared_ptr<InventoryMenuList> inventoryList;
    std::shared_ptr<LoreMenuList> loreList;
    // The lore list's quest log.
    std::shared_ptr<QuestMenuList> questsList;
    // The debug level editor's palette.
    std::shared_ptr<EditorMenuList> editorList;

    // Trunk and actions.
    std::shared_ptr<MenuOption> actionsOption, inventoryOption, debugOption;
    std::shared_ptr<MenuOption> searchOption, summonOption, disarmTrapOption, missileOption,
        jumpOption, sleepOption;
    // Options list.
    std::shared_ptr<MenuOption> instructionsOption, fullScreenOption, saveSettingsOption,
        soundOption, screenshotOption, saveLogOption, menuMoveOption, consoleDirOption,
        rngSeedOption, dogmaticOption, newGameOption, resetOption, quitOption, creditsOption,
        addDebugMenuOption;
    // The smaller lists.
    std::shared_ptr<MenuOption> onOffOption, upDownOption, copySeedOption, seedOption,
        minionMissileOption, minionJumpOption, saveGifOption, brandleOption, orvinOption,
        vessamineOption;
    // Debug list.
    std::shared_ptr<MenuOption> editorOption, giveItemOption, changeRogueRaceOption,
        changeMinionRaceOption, portalTeleportOption, saveSettingsFileOption,
        loadSettingsFileOption, giveDebugEquipmentOption;
    // The document a credits entry opens.
    std::string url;

    // The debug branch (GameMenuDebug.cpp).
    std::shared_ptr<GiveItemMenuList> giveItemList;
    // The profile from a chosen settings file, then the restart asked for.
    void loadSettings();
    // The palette's commands.
    void enterDungeonLevel(int selection);
    void remapAIGraph();
    // The teleport list's search; false when no place was found (nothing happens then).
    bool teleportToPortal(int type, int targetLevel, int targetType);
    // The texts the debug commands use.
    static inline const std::string PRESS_MENU_KEY =
        "the runtime's security restrictions require you to press the menu key to continue.";
    static inline const std::string LOAD_AFTER_RESTART =
        "settings load from a file only after a restart; the test bed has switched storage off";

    // A native program is what the browser-bound runtime calls a standalone player: full
    // screen, file saves and clipboard copies run at once, without a dialog to press first.
    static bool standalone;
    // The README shipped beside the assets, as the address the credits open.
    static std::string readmeAddress();

    GameMenu(double width, double height);

    void changeSelection() override;
    void executeSelection() override;
    // The rogue's final death: the death menu takes over.
    void death();
    // Once: the debug option appended to the trunks of the game, death and consumed menus.
    void addDebugOption();
    // A new or reset game: clears the run's menus, then resets the root. Hard: the saved data
    // go back to their defaults as well.
    void reset(bool hard = false, bool newGame = true);
    // The option and file commands other menus share (GameMenuOptions.cpp).
    void fullscreen();
    void copyRngSeed();
    void openURL();
    // Every credits entry opens the README.
    void followCreditsLink();
    void askReset();
    // The on/off toggle executed under the option that led to it.
    void switchOnOff(const MenuOption& leading, bool on);
    void chooseMusic(const MenuOption& entry);
    // The typed digits as the seed of the following runs.
    void seedInputCallback(const std::string& digits);
    // Whether full screen is on (Esc may have left it behind the menu's back).
    static bool fullscreenShown();
    // The live settings as "save settings" copies them into the profile.
    UserData::ProfileRefresh liveSettings() const;

    // The item an entry stands for: an inventory entry or an enchant target; null otherwise.
    static std::shared_ptr<Item> itemOf(const MenuOption& option);
    // A toggle of the tree by its field (the shoot/throw, sleep, on/off and up/down options).
    static ToggleMenuOption& toggle(const std::shared_ptr<MenuOption>& option);

  private:
    // A console line, when there is a console.
    static void print(const std::string& line);

    // Construction (GameMenuTree.cpp): the lists, then the tables filled into them.
    void buildLists();
    void fillTables();
    void fillRaceList();
    void fillMusicList();
    void loadHotKeys();
    void applyStoredSettings();

    // Availability (GameMenuSelection.cpp).
    bool followTogglesAndLists(const MenuOption& option);
    void setItemActions(const Item& item);
    void setWeaponActions(const Item& item);
    void setArmourActions(const Item& item);
    void setHeartActions();
    void setRuneActions(const Item& item);
    void setEnchantTargets(const MenuList& targets);
    void showOnOff(bool on);
    void followEditor(const MenuOption& option);

    // Item commands (GameMenuItems.cpp).
    std::shared_ptr<Item> previousItem() const;
    void equipToggle(const MenuOption& option, const std::shared_ptr<Item>& item);
    void indifferenceCrumbles(Character& wearer, const std::shared_ptr<Item>& armour);
    void balrogFaceCheck();
    void consumeCharacter();
    void dropItem(const std::shared_ptr<Item>& item);
    void eat(Character& eater, const std::shared_ptr<Item>& item);
    void throwRune(const std::shared_ptr<Item>& rune);
    void enchant(const MenuOption& target);
    void removeFromInventory(const std::shared_ptr<Item>& item);

    // Option and file commands (GameMenuOptions.cpp).
    bool executeOption(const MenuOption& option);
    bool executeLinkOrMusic(const MenuOption& option);
    void confirm(const MenuOption& leading);
    void askQuit();
    void switchMusic();
    void switchDogmatic(bool on);
    void switchMultiplayer(bool on);
    void switchScreenshake(bool on);
    void switchFullscreen(bool on);
    void switchGifRecording(bool on);
    void showInstructions();
    void saveSettings();
    void takeScreenshot();
    void saveScreenshot();
    void saveLog();
    void saveGif();
    // Outside a standalone player the command waits for a dialog's button.
    void atOnceOrAsked(const std::string& title, const std::string& text, bool twoButtons,
                       const std::function<void()>& command);
    // A dialog of this menu, unless one is open already.
    void openDialog(const std::string& title, const std::string& text, std::function<void()> accept,
                    bool twoButtons);

    // Debug commands (GameMenuDebug.cpp).
    bool executeDebug(const MenuOption& option);
    void changeRace(int race, bool rogue);
    void teleport(int entry);
    void saveSettingsToFile();
    void askLoadSettings();
    void giveDebugEquipment();

    // Action commands (GameMenuActions.cpp).
    bool executeAction(const MenuOption& option);
    void sleep();
    void drawOneFrame();
};
