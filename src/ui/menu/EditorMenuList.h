#pragma once
#include <memory>

#include "ui/menu/MenuList.h"

class Editor;
class Game;
class Menu;
class MenuOption;
class Renderer;

// The debug level editor's palette: the lists the menu walks, whose entry under the menu's
// cursor is what the mouse applies to a tile (blocks, monsters, critters, gates, chaos walls,
// lights, teleports), the switches of the overlay's debug views, the "dungeon level" setting
// and the palette's three commands (carried out by the debug commands). Palette items are
// unavailable entries, so choosing one does nothing; every cursor is kept for the app's life.
class EditorMenuList : public MenuList {
  public:
    static Game* game;
    static Renderer* renderer;
    static constexpr int MOUSE_CLICK = 0;
    static constexpr int MOUSE_HELD = 1;
    static constexpr int OFF = 0;
    static constexpr int ON = 1;
    static constexpr int LEVELS = 20;

    Menu* menu;
    std::weak_ptr<Editor> editor;

    // The sub-lists of the top list, in its order.
    std::shared_ptr<MenuList> blockList, objectList, raceList, critterList, gateList,
        dungeonLevelList, renderList;
    // The render switches, each a list of the shared "off" and "on"; a setting is its cursor.
    std::shared_ptr<MenuList> renderCollisionList, renderAIGraphList, renderAIEscapeGraphList,
        renderAIWallWalkGraphList, renderAIWallWalkEscapeGraphList, renderAIPathsList,
        renderSurfacesList, lightList;
    std::shared_ptr<MenuOption> offOption, onOption;

    // The top list's entries.
    std::shared_ptr<MenuOption> blockLayerOption, objectLayerOption, dungeonLevelOption,
        renderOption, remapAIGraphOption, teleportMinionOption, teleportBalrogOption,
        enterDungeonLevelOption, launchTestBedOption;
    // The object list's own palette items.
    std::shared_ptr<MenuOption> debugLightOption, chaosWallOption, chaosWallInvasionOption;

    // Builds the lists and makes itself the editor's palette.
    EditorMenuList(Menu* menu, const std::shared_ptr<Editor>& editor);
    static std::shared_ptr<EditorMenuList> create(Menu* menu,
                                                  const std::shared_ptr<Editor>& editor);

    // The palette item under the menu's cursor applied to the tile; `type` is MOUSE_CLICK or
    // MOUSE_HELD. Blocks act on both, everything else on the click only.
    void applySelection(int mapX, int mapY, int type);
    // OFF: the level counts as an area and its darkness is hidden; ON: a lit dungeon.
    void setLight(int n);

    // The main-dungeon level the "dungeon level" cursor names (1 to 20).
    int dungeonLevel() const;
    // Whether a render switch's list stands on "on".
    static bool on(const MenuList& list) { return list.selection == ON; }

  private:
    void buildTopList();
    void buildBlockList();
    void buildObjectList();
    void buildDungeonLevelList();
    void buildRenderList();

    void applyBlock(int mapX, int mapY, int index);
    void applyPress(const MenuList& list, const MenuOption& item, int index, int mapX, int mapY);
    void placeMonster(int mapX, int mapY, int race);
    void placeCritter(int mapX, int mapY, int index);
    void placeGate(int mapX, int mapY, int kind);
    void placeChaosWall(int mapX, int mapY);
    void teleport(int mapX, int mapY, bool balrog);
};
