// The debug branch's commands: switching debugging on, the palette's commands, the item
// builder's "create", race changes, teleports to stairs and portals, the settings file both
// ways and the debug equipment.
#include <array>
#include <optional>
#include <string>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/RuneId.h"
#include "geom/Pixel.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/CollisionWorld.h"
#include "ui/Dialog.h"
#include "ui/TextBox.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/GiveItemMenuList.h"
#include "ui/menu/PlayerConsumedMenu.h"

namespace {

// A portal the teleport list looks for.
struct Wanted {
    // Compared with a portal's own field of the same name in matches(), which needs all three to
    // agree.
    int type;
    int targetLevel;
    int targetType;
};

// The teleport list's entries in order: stairs down, stairs up, overworld, underworld.
std::optional<Wanted> wantedBy(int entry, int level) {
    // `level` is the level the rogue stands on. From level 3 the first two entries want stairs to
    // levels 4 and 2, both in the main dungeon. From level 1 the way up leads to level 0, which is
    // an area and not a dungeon level, so the target type changes with it. The two portal entries
    // ignore the current level.
    switch (entry) {
    case 0:
        return Wanted{Portal::STAIRS, level + 1, Map::MAIN_DUNGEON};
    case 1:
        return Wanted{Portal::STAIRS, level - 1, level == 1 ? Map::AREA : Map::MAIN_DUNGEON};
    case 2:
        return Wanted{Portal::PORTAL, Map::OVERWORLD, Map::AREA};
    case 3:
        return Wanted{Portal::PORTAL, Map::UNDERWORLD, Map::AREA};
    default:
        // An entry outside the four yields nothing, and teleport() then leaves the rogue where she
        // is.
        return std::nullopt;
    }
}

bool matches(const Portal& portal, const Wanted& wanted) {
    return portal.type == wanted.type && portal.targetLevel == wanted.targetLevel &&
           portal.targetType == wanted.targetType;
}

// Whether an entity-layer cell leads to the wanted stairs: a portal object to that level, or
// the stairs id pointing the wanted way.
bool stairsCell(const MapCell& cell, int wantedLevel, int currentLevel) {
    // A cell holds either bare tile ids or entities. An id says only up or down, so it is judged
    // by direction: on level 3 with level 4 wanted, STAIRS_DOWN matches and STAIRS_UP does not.
    // With the current level wanted, neither id matches.
    for (const auto& thing : cell.things()) {
        if (const int* id = std::get_if<int>(&thing)) {
            if (*id == MapTileConverter::STAIRS_DOWN && wantedLevel > currentLevel) return true;
            if (*id == MapTileConverter::STAIRS_UP && wantedLevel < currentLevel) return true;
        } else if (auto portal = std::dynamic_pointer_cast<Portal>(
                       std::get<std::shared_ptr<Entity>>(thing))) {
            // A portal object knows its target, so the level is compared exactly. Its type and
            // target type are not looked at here.
            if (portal->targetLevel == wantedLevel) return true;
        }
    }
    return false;
}

const std::string RESTART_TEXT =
    "please close the application and\nrun it again to properly load\nnew settings";
const std::string NO_MINION =
    "resurrect the minion with the undead rune applied to a monster before using this option";

} // namespace

// Once: the debug option joins the trunks of the game, death and consumed menus.
void GameMenu::addDebugOption() {
    // The option's own active flag records that it has been added. Without this test a second call
    // would push it into the trunks again.
    if (debugOption->active) return;
    // The death and consumed menus may not exist yet, so they join the list only when present.
    std::vector<Menu*> menus = {this};
    if (game && game->deathMenu) menus.push_back(game->deathMenu.get());
    if (game && game->playerConsumedMenu) menus.push_back(game->playerConsumedMenu.get());
    // All the trunks share the one option object, so a change to its name or active flag shows in
    // each menu. A menu without a branch has no trunk to extend and is passed over.
    for (Menu* menu : menus)
        if (!menu->branch.empty()) menu->branch[0]->options.push_back(debugOption);
    debugOption->active = true;
    addDebugMenuOption->active = false;
    // The menus are refreshed only after both options have their new flags, so that they show the
    // final state.
    for (Menu* menu : menus)
        menu->update();
    print("debug menu active");
    if (game && game->fpsText) game->fpsText->visible = true;
}

// The first case naming the option runs; false when none does.
bool GameMenu::executeDebug(const MenuOption& option) {
    // Options are told apart by address, not by label. The race and teleport cases test the
    // current list instead, and so take whatever option is chosen in those lists, reading the
    // choice from the selection index.
    if (&option == giveItemList->createOption.get()) {
        giveItemList->createItem();
    } else if (&option == giveDebugEquipmentOption.get()) {
        giveDebugEquipment();
    } else if (currentMenuList == changeRaceList) {
        // One race list serves both characters. The option that led into it decides whether the
        // rogue or the minion changes.
        changeRace(selection, leadingOption() == changeRogueRaceOption);
    } else if (currentMenuList == portalTeleportList) {
        teleport(selection);
    } else if (&option == editorList->launchTestBedOption.get()) {
        if (game) game->launchTestBed();
    } else if (&option == editorList->enterDungeonLevelOption.get()) {
        // Reads the cursor of the level list, the same value that followEditor() keeps for the
        // test bed.
        enterDungeonLevel(editorList->dungeonLevelList->selection);
    } else if (&option == editorList->remapAIGraphOption.get()) {
        remapAIGraph();
    } else if (&option == saveSettingsFileOption.get()) {
        saveSettingsToFile();
    } else if (&option == loadSettingsFileOption.get()) {
        askLoadSettings();
    } else if (&option == addDebugMenuOption.get()) {
        addDebugMenuOption->active = false;
        addDebugOption();
    } else {
        // Lets the caller go on to its other commands.
        return false;
    }
    return true;
}

void GameMenu::changeRace(int race, bool rogue) {
    // Stays null without a game, or when the chosen character does not exist. Only a missing
    // minion is reported to the player.
    Character* who = nullptr;
    if (game) who = rogue ? static_cast<Character*>(game->player.get()) : game->minion.get();
    if (!who) {
        if (!rogue) print(NO_MINION);
        return;
    }
    const std::string changed = rogue ? "changed rogue to " : "changed minion to ";
    // A worn face keeps its own race: the new one comes when it comes off.
    if (auto face = std::dynamic_pointer_cast<Face>(who->armour);
        face && face->name == Item::FACE) {
        // Only the name the face remembers is replaced, so the wearer's current name does not show
        // the choice yet. The message therefore takes the race's name directly, not the
        // character's.
        face->previousName = race;
        print(changed + Item::raceName(race));
        return;
    }
    who->changeName(race);
    print(changed + who->nameToString());
}

void GameMenu::teleport(int entry) {
    if (!game || !game->map) return;
    // A failed search is silent, since the result of teleportToPortal() is dropped here.
    if (const auto wanted = wantedBy(entry, game->map->level))
        teleportToPortal(wanted->type, wanted->targetLevel, wanted->targetType);
}

bool GameMenu::teleportToPortal(int type, int targetLevel, int targetType) {
    // Searches in order of cost and certainty of target: the portals in the game, then the tile
    // map for stairs, then the portal hash for portals. `found` stops each later search, so the
    // first match wins.
    if (!game || !game->player || !game->map) return false;
    const Wanted wanted{type, targetLevel, targetType};
    std::optional<Pixel> found;
    for (const auto& portal : game->portals)
        if (!found && portal && matches(*portal, wanted)) found = Pixel(portal->mapX, portal->mapY);
    // Stairs may exist only as ids or entities in the entity layer, without being in the portal
    // list. The scan goes row by row from the top left, and both loop conditions test `found`, so
    // the first matching cell ends them together.
    if (!found && type == Portal::STAIRS && game->mapTileManager) {
        MapTileManager& tiles = *game->mapTileManager;
        for (int y = 0; !found && y < tiles.height; ++y)
            for (int x = 0; !found && x < tiles.width; ++x)
                if (stairsCell(tiles.getTile(x, y, MapTileManager::ENTITY_LAYER), targetLevel,
                               game->map->level))
                    found = Pixel(x, y);
    }
    if (!found && type == Portal::PORTAL)
        for (const auto& [key, portal] : game->portalHash)
            if (!found && portal && matches(*portal, wanted))
                found = Pixel(portal->mapX, portal->mapY);
    // Nothing has been moved at this point; a false result leaves the rogue untouched.
    if (!found) return false;
    Effect::teleportCharacter(*game->player, *found);
    return true;
}

void GameMenu::enterDungeonLevel(int selection) {
    if (!game || !game->player) return;
    Player& rogue = *game->player;
    // The collider leaves its present world before the level changes, while its `world` pointer
    // still leads there.
    if (rogue.collider && rogue.collider->world)
        rogue.collider->world->removeCollider(rogue.collider);
    actionsOption->active = false;
    inventoryOption->active = false;
    update();
    // These describe where the rogue is taken to come from, and are set before setLevel() so that
    // they are in place when it runs. Selection 0 means coming from level 0, an area, into level
    // 1; selection 4 means coming from dungeon level 4 into level 5.
    Player::previousLevel = selection;
    Player::previousPortalType = Portal::STAIRS;
    Player::previousMapType = selection == 0 ? Map::AREA : Map::MAIN_DUNGEON;
    if (game->editor) game->editor->deactivate();
    // The list counts from 0 and dungeon levels from 1, hence the added one.
    game->setLevel(selection + 1, Map::MAIN_DUNGEON);
}

// The graphs follow the edited layout; every brain forgets the paths of the old ones.
void GameMenu::remapAIGraph() {
    if (!game || !game->map || !game->map->bitmap) return;
    // The graph is rebuilt first and the brains are cleared afterwards, so a path sought after
    // this call is found in the new graph.
    Brain::initMapGraph(game->map->bitmap->bitmapData, game->map->stairsDown);
    for (const auto* side : {&Brain::monsterCharacters, &Brain::playerCharacters})
        for (const auto& character : *side)
            if (character && character->brain) character->brain->clear();
}

void GameMenu::saveSettingsToFile() {
    // Runs straight away in standalone mode; otherwise the save waits for the dialog to be
    // accepted.
    atOnceOrAsked("save settings", PRESS_MENU_KEY, false, [] { UserData::saveSettingsFile(); });
}

// With storage off nothing could keep what a file brings in.
void GameMenu::askLoadSettings() {
    // Tested before the question is put, so the player is not asked to confirm a load that cannot
    // be kept.
    if (UserData::disabled) {
        print(LOAD_AFTER_RESTART);
        return;
    }
    // Nothing is loaded until the dialog is accepted. The last argument adds the second button,
    // which leaves the settings alone.
    openDialog(
        "warning", "this will overwrite you current settings\nare you sure?",
        [this] { loadSettings(); }, true);
}

// Only a file the import checked and took gets stored and asks for the restart.
void GameMenu::loadSettings() {
    UserData::loadSettingsFile([this] {
        // Stored before the dialog is opened. openDialog() does nothing while another dialog is
        // up, and the imported settings are kept even then.
        UserData::push(true);
        openDialog("restart", RESTART_TEXT, nullptr, false);
    });
}

void GameMenu::giveDebugEquipment() {
    using Effects = std::vector<std::pair<int, int>>;
    // Each pair is a rune id and the number that goes with it into the item's description.
    const Effects light = {{RuneId::LIGHT, 20}};
    const Effects helmet = {{RuneId::LIGHT, 20}, {RuneId::HEAL, 20}, {RuneId::UNDEAD, 20}};
    // Makes four pieces of armour, two of each kind, by listing each kind twice. They are built as
    // item elements and added through the same XML route, at the highest level.
    for (const auto& [name, effects] :
         std::array<std::pair<int, Effects>, 4>{{{Item::INDIFFERENCE, light},
                                                 {Item::INDIFFERENCE, light},
                                                 {Item::HELMET, helmet},
                                                 {Item::HELMET, helmet}}})
        inventoryList->addItemFromXML(
            GiveItemMenuList::itemElement(Item::ARMOUR, name, Game::MAX_LEVEL, effects));
}
