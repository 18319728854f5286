// The first steps of level entry: the menus, the test bed's hold, and the save of the level
// being left.
#include "Game.h"

#include "GameSeams.h"
#include "GameStore.h"
#include "UserData.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "sound/SoundManager.h"
#include "ui/Console.h"
#include "ui/Key.h"
#include "ui/menu/Editor.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/LoreMenuList.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/QuestMenuList.h"

namespace {

UserData::RunRefresh runRefresh(const Game& game) {
    UserData::RunRefresh live;
    live.previousLevel = Player::previousLevel;
    live.previousPortalType = Player::previousPortalType;
    live.previousMapType = Player::previousMapType;
    if (const Player* rogue = game.player.get()) {
        live.playerXml = rogue->toXML();
        live.health = rogue->health;
        live.xp = rogue->xp;
        live.keyItem = rogue->keyItem;
    }
    if (const Minion* minion = game.minion.get(); minion && minion->active) {
        live.minionAlive = true;
        live.minionXml = minion->toXML();
        live.minionHealth = minion->health;
    }
    if (const GameMenu* menu = game.gameMenu.get()) {
        live.inventory = menu->inventoryList->toXML();
        live.quests = menu->questsList->toXML();
    }
    live.leavingArea = game.map && game.map->type == Map::AREA;
    return live;
}

} // namespace

// The editor goes off; saving the settings is offered outside the areas.
void Game::prepareMenusForEntry(int type) {
    if (editor) editor->deactivate();
    if (gameMenu && gameMenu->saveSettingsOption)
        gameMenu->saveSettingsOption->active = type != Map::AREA;
}

// Whatever was asked, the test bed is entered again, as if through one of its portals.
int Game::lockTestBed() {
    Player::previousLevel = -1;
    Player::previousMapType = Map::MAIN_DUNGEON;
    Player::previousPortalType = Portal::PORTAL;
    return -1;
}

// What is left on the level goes back into its records, then the profile and the run are
// stored with the level being entered as the run's current level.
void Game::saveLevelLeft(int level, int type) {
    if (content) content->recycleLevel(map->level, map->type);
    if (gameMenu) UserData::saveSettings(gameMenu->liveSettings());
    UserData::saveGameState(level, type, runRefresh(*this));
    UserData::push();
}
