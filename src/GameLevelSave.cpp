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

namespace {

std::vector<bool> storedFlags(const char* list) {
    const Amf3Value& flags = std::as_const(UserData::settings)["loreUnlocked"][list];
    std::vector<bool> out;
    for (size_t i = 0; i < flags.size(); ++i)
        out.push_back(flags[i].toBool());
    return out;
}

// The lore list's flags once it holds them; until the lore list is filled from the profile
// the stored flags stand, so a save never forgets what was unlocked.
void copyLore(const Game& game, UserData::ProfileRefresh& live) {
    const LoreMenuList* lore = game.gameMenu ? game.gameMenu->loreList.get() : nullptr;
    const bool held =
        lore && !(lore->races.empty() && lore->weapons.empty() && lore->armour.empty());
    live.loreRaces = held ? lore->races : storedFlags("races");
    live.loreWeapons = held ? lore->weapons : storedFlags("weapons");
    live.loreArmour = held ? lore->armour : storedFlags("armour");
}

UserData::ProfileRefresh profileRefresh(const Game& game) {
    UserData::ProfileRefresh live;
    live.customKeys = Key::custom;
    live.sfx = SoundManager::sfx;
    live.music = SoundManager::music;
    const GameMenu* menu = game.gameMenu.get();
    if (menu && menu->inventoryList) live.autoSortInventory = menu->inventoryList->autoSort;
    live.menuMoveSpeed = Menu::moveDelay;
    if (game.console) live.consoleScrollDir = game.console->targetScrollDir;
    live.randomSeed = seams::mapSeed();
    live.dogmaticMode = game.dogmaticMode;
    live.multiplayer = game.multiplayer;
    if (Game::renderer) live.screenshakeOff = Game::renderer->screenshakeOff;
    live.livesAvailable = game.livesAvailable;
    live.livesUnspent = game.lives;
    if (menu)
        for (const auto& hotKey : menu->hotKeyMaps)
            live.hotKeys.push_back(hotKey ? hotKey->toXML() : Amf3Value(nullptr));
    copyLore(game, live);
    return live;
}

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
    if (game.gameMenu && game.gameMenu->inventoryList)
        live.inventory = GameStore::inventoryToSave(*game.gameMenu->inventoryList);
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
    UserData::saveSettings(profileRefresh(*this));
    UserData::saveGameState(level, type, runRefresh(*this));
    UserData::push();
}
