// The palette's lists in their order, and the light switch the test bed's launch reads.
#include "ui/menu/EditorMenuList.h"

#include <string>
#include <vector>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "ui/menu/Editor.h"
#include "ui/menu/MenuOption.h"

// Both pointers are shared by all palettes and start null, which is why setLight tests each one
// before use.
Game* EditorMenuList::game = nullptr;
Renderer* EditorMenuList::renderer = nullptr;

namespace {

// A palette item: choosing it does nothing, the mouse applies it.
std::shared_ptr<MenuOption> item(const std::string& name) {
    return std::make_shared<MenuOption>(name, nullptr, false);
}

std::shared_ptr<MenuOption> leadingTo(const std::string& name, std::shared_ptr<MenuList> target) {
    return std::make_shared<MenuOption>(name, std::move(target));
}

// Options keep the order of the names, so an item's position in the list can stand for it.
std::shared_ptr<MenuList> itemList(const std::vector<std::string>& names) {
    auto list = std::make_shared<MenuList>();
    for (const auto& name : names)
        list->options.push_back(item(name));
    return list;
}

} // namespace

// The top list comes last because its entries take the sublists' pointers as they are at that
// moment; built earlier, they would lead to null.
EditorMenuList::EditorMenuList(Menu* menu, const std::shared_ptr<Editor>& editor)
    : menu(menu), editor(editor) {
    buildBlockList();
    buildObjectList();
    buildDungeonLevelList();
    buildRenderList();
    buildTopList();
}

// The editor's weak pointer can only be set from a shared owner, which does not exist yet inside
// the constructor. A palette made without this function is unknown to the editor, whose applyMouse
// then does nothing. A null editor is accepted.
std::shared_ptr<EditorMenuList> EditorMenuList::create(Menu* menu,
                                                       const std::shared_ptr<Editor>& editor) {
    auto list = std::make_shared<EditorMenuList>(menu, editor);
    if (editor) editor->menuList = list;
    return list;
}

void EditorMenuList::buildTopList() {
    blockLayerOption = leadingTo("block layer", blockList);
    objectLayerOption = leadingTo("object layer", objectList);
    dungeonLevelOption = leadingTo("dungeon level", dungeonLevelList);
    renderOption = leadingTo("render", renderList);
    remapAIGraphOption = std::make_shared<MenuOption>("remap ai graph");
    remapAIGraphOption->selectionStep = 1;
    teleportMinionOption = item("teleport minion");
    teleportBalrogOption = item("teleport balrog");
    enterDungeonLevelOption = std::make_shared<MenuOption>("enter dungeon level");
    launchTestBedOption = std::make_shared<MenuOption>("launch test bed");
    launchTestBedOption->selectionStep = 1;
    options = {blockLayerOption,     objectLayerOption,       dungeonLevelOption,
               renderOption,         remapAIGraphOption,      teleportMinionOption,
               teleportBalrogOption, enterDungeonLevelOption, launchTestBedOption};
}

void EditorMenuList::buildBlockList() {
    blockList = itemList({"delete", "wall", "ladder", "ladder ledge", "ledge"});
}

void EditorMenuList::buildObjectList() {
    raceList = std::make_shared<MenuList>();
    // The race number is also the option's position, so the loop has to start at 0 and skip no
    // race.
    for (int race = 0; race < Character::RACE_TOTAL; ++race)
        raceList->options.push_back(item(Item::raceName(race)));
    critterList = itemList({"spider", "rat", "bat", "cog", "cog_spider", "cog_rat", "cog_bat"});
    gateList = itemList({"raise", "lock", "pressure", "chaos"});
    // These three are applied directly from the object list, next to entries that open a list of
    // their own.
    debugLightOption = item("debug light");
    chaosWallOption = item("chaos wall");
    chaosWallInvasionOption = item("chaos wall invasion");
    objectList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        leadingTo("monster", raceList), leadingTo("critter", critterList),
        leadingTo("gate", gateList), debugLightOption, chaosWallOption, chaosWallInvasionOption});
}

void EditorMenuList::buildDungeonLevelList() {
    dungeonLevelList = std::make_shared<MenuList>();
    // Levels count from 1 but positions from 0: "3 (level)" sits at index 2. dungeonLevel adds the
    // one back, so putting another entry in front would shift its answer.
    for (int level = 1; level <= LEVELS; ++level)
        dungeonLevelList->options.push_back(item(std::to_string(level) + " (level)"));
}

void EditorMenuList::buildRenderList() {
    offOption = item("off");
    onOption = item("on");
    // All eight lists share the same two option objects, and the state of a switch lies in its own
    // list's selection. Renaming or disabling one option would therefore affect every switch.
    auto onOff = [this] {
        return std::make_shared<MenuList>(
            std::vector<std::shared_ptr<MenuOption>>{offOption, onOption});
    };
    // The editor's render dereferences these lists without a null test, so each must exist once
    // the constructor is done.
    renderCollisionList = onOff();
    renderAIGraphList = onOff();
    renderAIEscapeGraphList = onOff();
    renderAIWallWalkGraphList = onOff();
    renderAIWallWalkEscapeGraphList = onOff();
    renderAIPathsList = onOff();
    renderSurfacesList = onOff();
    lightList = onOff();
    renderList = std::make_shared<MenuList>(std::vector<std::shared_ptr<MenuOption>>{
        leadingTo("collision", renderCollisionList), leadingTo("ai graph", renderAIGraphList),
        leadingTo("ai escape graph", renderAIEscapeGraphList),
        leadingTo("ai wall walk graph", renderAIWallWalkGraphList),
        leadingTo("ai wall walk escape graph", renderAIWallWalkEscapeGraphList),
        leadingTo("ai paths", renderAIPathsList), leadingTo("surfaces", renderSurfacesList),
        leadingTo("light", lightList)});
}

// Reads the highlighted position, so with index 4 selected the answer is level 5.
int EditorMenuList::dungeonLevel() const {
    return dungeonLevelList->selection + 1;
}

// Any value other than ON means off. Besides hiding the light bitmap this rewrites the map's type,
// which other code reads: DeathMenu's placeLine, for one, gives a level number only for
// MAIN_DUNGEON. The map and the bitmap are checked separately, so one is still switched when the
// other is absent.
void EditorMenuList::setLight(int n) {
    if (game && game->map) game->map->type = n == ON ? Map::MAIN_DUNGEON : Map::AREA;
    if (renderer && renderer->lightBitmap) renderer->lightBitmap->visible = n == ON;
}
