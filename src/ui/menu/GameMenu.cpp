/*
 * Puts stored settings into the live switches, hot keys included, and takes the menu out of the
 * inventory when a run ends by death or reset. Both endings walk the branch back to its first list
 * before they switch off the entries that need a living rogue. Settings that belong to the menu,
 * sound or renderer are applied even without a game; those of the game and its console are left
 * out then.
 */
#include "ui/menu/GameMenu.h"

#include "Game.h"
#include "GameSeams.h"
#include "GameStore.h"
#include "UserData.h"
#include "gfx/Renderer.h"
#include "sound/SoundManager.h"
#include "ui/Console.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MissileButton.h"
#include "ui/menu/PlayerConsumedMenu.h"

#include <algorithm>

void GameMenu::print(const std::string& line) {
    if (game && game->console) game->console->print(line);
}

ToggleMenuOption& GameMenu::toggle(const std::shared_ptr<MenuOption>& option) {
    // The reference cast throws std::bad_cast for an option that is not a toggle, and the pointer
    // must not be null.
    return dynamic_cast<ToggleMenuOption&>(*option);
}

// Every stored path becomes a hot key; a path with no step that reads soundly binds nothing.
void GameMenu::loadHotKeys() {
    const Amf3Value& maps = UserData::settings["hotKeyMaps"];
    for (size_t i = 0; i < maps.size() && i < hotKeyMaps.size(); ++i) {
        // The stored position is also the slot, so an entry that is not XML leaves its own slot as
        // it was and does not shift the later ones.
        if (!maps[i].isXml()) continue;
        auto map = std::make_shared<HotKeyMap>(int(i), this);
        map->init(&maps[i]);
        if (map->length > 0) hotKeyMaps[i] = map;
    }
}

void GameMenu::death() {
    if (listInBranch(inventoryList))
        while (branch.size() > 1)
            stepLeft();
    inventoryOption->active = false;
    missileOption->active = false;
    if (game) {
        // The three buttons are cast to their common base because the braced list needs a single
        // element type.
        for (TouchButton* button : {static_cast<TouchButton*>(game->missileButton.get()),
                                    static_cast<TouchButton*>(game->searchButton.get()),
                                    static_cast<TouchButton*>(game->disarmButton.get())})
            if (button) button->visible = false;
    }
    update();
    if (game && game->deathMenu && game->menuCarousel) {
        game->deathMenu->select(0);
        game->menuCarousel->setCurrentMenu(game->deathMenu);
    }
}

// The switches that live outside the profile take the stored values again, so the next level
// entry's save does not copy the old ones back.
void GameMenu::applyStoredSettings() {
    Key::custom = GameStore::customKeys();
    // The slots are emptied first because loading writes only those with a usable path; a binding
    // absent from the stored settings would otherwise survive.
    std::fill(hotKeyMaps.begin(), hotKeyMaps.end(), nullptr);
    hotKeyMapRecord = nullptr;
    loadHotKeys();
    relabelKeys();
    // Sound is switched only when the stored value differs: stored false with sfx on turns it off,
    // while equal values call nothing.
    if (GameStore::profileBool("sfx", true) != SoundManager::sfx) {
        if (SoundManager::sfx)
            SoundManager::turnOffSfx();
        else
            SoundManager::turnOnSfx();
    }
    if (GameStore::profileBool("music", true) != SoundManager::music) {
        if (SoundManager::music)
            SoundManager::turnOffMusic();
        else
            SoundManager::turnOnMusic();
    }
    inventoryList->autoSort = GameStore::profileBool("autoSortInventory", true);
    moveDelay = clampMoveDelay(GameStore::profileInt("menuMoveSpeed", 4));
    // The cursor counts from 0 and the speed from 1, so speed 4 stands on entry 3.
    if (menuMoveList) menuMoveList->selection = speed() - 1;
    seams::setMapSeed(GameStore::profileSeed());
    if (Game::renderer)
        Game::renderer->screenshakeOff = GameStore::profileBool("screenshakeOff", false);
    if (!game) return;
    game->dogmaticMode = GameStore::profileBool("dogmaticMode", false);
    game->multiplayer = GameStore::profileBool("multiplayer", false);
    if (game->console) {
        const int dir = GameStore::profileInt("consoleScrollDir", -1);
        // The console offers only a toggle here, so the direction is compared first; toggling when
        // it already matches would turn it the wrong way.
        if (game->console->targetScrollDir != dir) game->console->toggleScrollDir();
    }
}

// A hard reset also locks the lore again; the carried items and the quest log always empty.
void GameMenu::reset(bool hard, bool newGame) {
    if (hard) UserData::reset();
    if (game) game->trackEvent("reset game");
    if (listInBranch(inventoryList)) {
        while (branch.size() > 1)
            stepLeft();
        if (selectText) selectText->visible = false;
    }
    // Emptied only after the branch has left the inventory, so the menu does not stand in a list
    // whose entries are going.
    inventoryList->reset();
    if (hard) loreList->reset();
    questsList->reset();
    inventoryOption->active = false;
    missileOption->active = false;
    if (game && game->missileButton) game->missileButton->visible = false;
    actionsOption->active = false;
    if (game) game->reset(newGame);
}
