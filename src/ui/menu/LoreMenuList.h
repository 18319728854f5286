#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "UserData.h"
#include "ui/menu/MenuInfo.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/QuestMenuList.h"

class BitmapData;
class Entity;
class Game;
class Menu;
class TextBox;

// The "lore" branch of the game menu: the map and log pages, the races, weapons and armour
// that identifying has unlocked for good (each with its page of stats), and the quest log.
class LoreMenuList : public MenuList {
  public:
    // The map page's box colour, under the minimap.
    static constexpr uint32_t MAP_BACKGROUND_COL = 0x99666666;

    Game* game;
    Menu* menu;
    std::shared_ptr<TextBox> infoTextBox;
    std::shared_ptr<MenuList> racesList, itemsList, weaponsList, armourList;
    std::shared_ptr<QuestMenuList> questsList;
    std::shared_ptr<MenuInfo> mapInfo, logInfo, raceInfo, weaponInfo, armourInfo;
    std::shared_ptr<MenuOption> racesOption, itemsOption, weaponsOption, armourOption, questsOption;

    // Built from the race and item tables and the profile's unlocked lore, read once here;
    // the quest log is loaded from the stored run.
    LoreMenuList(std::shared_ptr<TextBox> infoTextBox, Menu* menu, Game* game);

    // A character unlocks its race's entry, a weapon or an armour its own.
    void unlockLore(const Entity& entity);
    void unlockRace(int race);
    // Locks every entry but the rogue's own race.
    void reset();
    // A list's entries as the profile stores them: unlocked or not, in list order.
    static std::vector<bool> unlockedFlags(const MenuList& list);
    // The profile's refresh takes the three lists' flags, whole, from here.
    void saveUnlocked(UserData::ProfileRefresh& live) const;
    // The identify rune and the quest victims reach lore and quests through these.
    static void setEffectHooks();

    // The pages' texts.
    static std::string raceText(int race);
    static std::string weaponText(int weapon);
    static std::string armourText(int armour);
    // The map page's second line ("" when the level has nothing to complete).
    static std::string completionLine(int total, int count);

  private:
    // The map text as last laid out, and its picture kept aside for drawing over the map.
    std::string mapText;
    std::string laidOutMapText;
    std::shared_ptr<BitmapData> mapTextPicture;

    void buildPages();
    void buildEntries();
    void buildOptions();
    void unlock(MenuList& list, int id, std::initializer_list<MenuOption*> parents);

    void renderMap();
    void composeMapText();
    void layOutMapText();
    void renderLog();
    void renderRace();
    void renderWeapon();
    void renderArmour();
    void showPlainPage(const std::string& text);
};
