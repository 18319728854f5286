// What the game menu makes available as the selection moves: the shared item actions for the
// item under the selection, and the labels of the two-state options.
#include <algorithm>
#include <any>

#include "Game.h"
#include "UserData.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "sound/SoundManager.h"
#include "ui/Console.h"
#include "ui/TextBox.h"
#include "ui/menu/Editor.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/GiveItemMenuList.h"

namespace {

bool living(const Character& c) {
    return !c.undead;
}

bool revealedCurse(const std::shared_ptr<Item>& item) {
    return item && item->holyState == Item::CURSE_REVEALED;
}

// A revealed curse that holds its living wearer.
bool cursedOn(const std::shared_ptr<Item>& item, const Character& wearer) {
    return revealedCurse(item) && living(wearer);
}

bool stuck(const Item& item) {
    // Seen from the item's side: an item nobody holds is never stuck, and an undead holder can let
    // go even of a revealed curse.
    const auto holder = item.wearer();
    return holder && item.holyState == Item::CURSE_REVEALED && !holder->undead;
}

bool onlyMissile(const std::shared_ptr<Item>& item) {
    // Equality, not a bit test: a weapon that can also strike or be thrown does not count.
    return item && item->range == Item::MISSILE;
}

bool heldAs(const std::shared_ptr<Item>& slot, const Item& item) {
    // Compares addresses, so another item of the same kind is not taken for the one held.
    return slot.get() == &item;
}

int equipState(const std::shared_ptr<Item>& slot, const Item& item) {
    // The label offers the opposite of the present state, and equipToggle() later acts on it.
    return heldAs(slot, item) ? InventoryMenuList::UNEQUIP : InventoryMenuList::EQUIP;
}

bool canHoldMain(const Character& c, const Item& item) {
    // Three things can forbid the main hand: the item is stuck to its holder, a revealed curse
    // holds the present weapon, or one holds the throwable while the item is a pure missile
    // weapon, since the two cannot be carried together.
    return (item.range & (Item::MELEE | Item::MISSILE)) && !stuck(item) && !cursedOn(c.weapon, c) &&
           !(cursedOn(c.throwable, c) && item.range == Item::MISSILE);
}

bool canHoldThrow(const Character& c, const Item& item) {
    // The mirror of canHoldMain(): a pure missile weapon held by its curse blocks throwing,
    // because equipToggle() would have to take it off.
    return (item.range & Item::THROWN) && !stuck(item) && !cursedOn(c.throwable, c) &&
           !(onlyMissile(c.weapon) && cursedOn(c.weapon, c));
}

bool canWear(const Character& c, const Item& item) {
    // The item must be free to leave its holder, and the armour now worn must be free to come off.
    return !stuck(item) && !cursedOn(c.armour, c);
}

bool wearsIndifference(const Character* c) {
    return c && c->armour && c->armour->name == Item::INDIFFERENCE;
}

// The runes that move the eater between levels or change its body wait for a level.
bool levelRune(int rune) {
    return rune == Item::PORTAL || rune == Item::POLYMORPH || rune == Item::IDENTIFY ||
           rune == Item::CHAOS;
}

} // namespace

std::shared_ptr<Item> GameMenu::itemOf(const MenuOption& option) {
    // The pointer form of any_cast gives null on another type and does not throw, so options
    // carrying other data or none are simply not items.
    if (const auto* item = std::any_cast<std::shared_ptr<Item>>(&option.userData)) return *item;
    return nullptr;
}

void GameMenu::changeSelection() {
    if (!currentMenuList || currentMenuList->options.empty()) return;
    const auto option = selectedOption();
    if (active && help && !option->help.empty()) help->setText(option->help);
    // The list is switched off in the trunk and on in the list itself. Anywhere else the flag
    // keeps its value, so the builder goes on updating while the cursor is in its sublists.
    if (currentMenuList == trunk) giveItemList->active = false;
    if (currentMenuList == giveItemList) giveItemList->active = true;
    if (giveItemList->active) giveItemList->update();
    // The item's actions are shared options further along the menu, so they must be set before the
    // player can move on to them. The menu is drawn again because their states have changed.
    if (const auto item = itemOf(*option)) {
        setItemActions(*item);
        if (active) renderMenu();
        return;
    }
    followTogglesAndLists(*option);
}

void GameMenu::showOnOff(bool on) {
    // Inverted on purpose: when something is on, the toggle offers "off". executeOption() reads
    // the state as the action wanted.
    toggle(onOffOption).setState(on ? OFF_STATE : ON_STATE);
}

// The first case that names the option applies; false when none does.
bool GameMenu::followTogglesAndLists(const MenuOption& option) {
    const std::string& label = option.name;
    if (&option == inventoryList->autoSortOption.get()) {
        showOnOff(inventoryList->autoSort);
    } else if (label == "sfx" || label == "music") {
        showOnOff(label == "sfx" ? SoundManager::sfx : SoundManager::music);
    } else if (label == "screenshake") {
        showOnOff(!UserData::settings["screenshakeOff"].toBool());
    } else if (option.target == sureList) {
        // The cursor goes back to "no" each time, so pressing on quickly does not confirm.
        sureList->selection = NO;
    } else if (&option == fullScreenOption.get()) {
        showOnOff(fullscreenShown());
    } else if (label == "multiplayer") {
        showOnOff(game && game->multiplayer);
    } else if (label == "record gif animation") {
        showOnOff(saveGifOption->active);
    } else if (&option == dogmaticOption.get()) {
        showOnOff(game && game->dogmaticMode);
    } else if (&option == consoleDirOption.get()) {
        // Without a console the direction counts as -1. A direction of 1 gives state 0, and any
        // other gives state 1.
        const int dir = game && game->console ? game->console->targetScrollDir : -1;
        toggle(upDownOption).setState(dir == 1 ? 0 : 1);
    } else if (&option == inventoryList->enchantableWeaponsOption.get()) {
        setEnchantTargets(*inventoryList->enchantableWeaponsList);
    } else if (&option == inventoryList->enchantableArmourOption.get()) {
        setEnchantTargets(*inventoryList->enchantableArmourList);
    } else if (&option != giveItemOption.get()) {
        // The first entry stands for a delay of 1, not 0, hence the added one.
        if (currentMenuList == menuMoveList) moveDelay = menuMoveList->selection + 1;
        followEditor(option);
    } else {
        return false;
    }
    return true;
}

// The editor runs while the cursor moves in its palette's top list and stops on "editor" in
// the debug list; the test bed's zone follows the "dungeon level" cursor.
void GameMenu::followEditor(const MenuOption& option) {
    // These pointers are tested here because this is reached for ordinary options too, with or
    // without an editor.
    if (!editorList || !game || !game->editor) return;
    if (currentMenuList == editorList)
        game->editor->activate();
    else if (&option == editorOption.get())
        game->editor->deactivate();
    if (currentMenuList == editorList->dungeonLevelList)
        Map::testBedSelection = editorList->dungeonLevelList->selection;
}

// A target is open exactly when the rune selected in the runes list may enchant it.
void GameMenu::setEnchantTargets(const MenuList& targets) {
    const auto& runes = *inventoryList->runesList;
    // Null when there are no runes. The cursor is clamped to the list, as it may not have been
    // moved since runes were used up.
    const auto rune = runes.options.empty()
                          ? nullptr
                          : itemOf(*runes.options[size_t(
                                std::clamp(runes.selection, 0, int(runes.options.size()) - 1))]);
    for (const auto& entry : targets.options) {
        const auto item = itemOf(*entry);
        // Written for every entry, so targets left open by an earlier rune are closed again.
        // Without a rune all of them are closed.
        entry->active = rune && item && item->enchantable(rune->name);
    }
}

void GameMenu::setItemActions(const Item& item) {
    // One set of action options serves all items, so whatever is not rewritten here keeps the
    // state of the item selected before.
    switch (item.type) {
    case Item::WEAPON:
        setWeaponActions(item);
        break;
    case Item::ARMOUR:
        setArmourActions(item);
        break;
    case Item::HEART:
        setHeartActions();
        break;
    case Item::RUNE:
        setRuneActions(item);
        break;
    default:
        break;
    }
}

void GameMenu::setWeaponActions(const Item& item) {
    auto& inv = *inventoryList;
    const Player* rogue = game ? game->player.get() : nullptr;
    const Minion* minion = game ? game->minion.get() : nullptr;
    // Without a rogue her two toggles stay as they were, while the minion's are always written:
    // with no minion they read EQUIP and are inactive.
    if (rogue) {
        inv.equipMainOption->setState(equipState(rogue->weapon, item));
        inv.equipMainOption->active = canHoldMain(*rogue, item);
        inv.equipThrowOption->setState(equipState(rogue->throwable, item));
        inv.equipThrowOption->active = canHoldThrow(*rogue, item);
    }
    inv.equipMinionMainOption->setState(minion ? equipState(minion->weapon, item)
                                               : InventoryMenuList::EQUIP);
    inv.equipMinionMainOption->active = minion && canHoldMain(*minion, item);
    inv.equipMinionThrowOption->setState(minion ? equipState(minion->throwable, item)
                                                : InventoryMenuList::EQUIP);
    inv.equipMinionThrowOption->active = minion && canHoldThrow(*minion, item);
    // A revealed curse keeps an item from being dropped, unless the rogue is undead.
    inv.dropOption->active = (rogue && rogue->undead) || item.holyState != Item::CURSE_REVEALED;
    inv.enchantmentList->update(item);
}

void GameMenu::setArmourActions(const Item& item) {
    auto& inv = *inventoryList;
    const Player* rogue = game ? game->player.get() : nullptr;
    const Minion* minion = game ? game->minion.get() : nullptr;
    inv.equipOption->setState(rogue ? equipState(rogue->armour, item) : InventoryMenuList::EQUIP);
    inv.equipOption->active = rogue && canWear(*rogue, item);
    inv.equipMinionOption->setState(minion ? equipState(minion->armour, item)
                                           : InventoryMenuList::EQUIP);
    inv.equipMinionOption->active = minion && canWear(*minion, item);
    // On level 0 both toggles for a face are closed, whatever was worked out above, so this must
    // follow the general rules.
    if (item.name == Item::FACE && game && game->map && game->map->level == 0) {
        inv.equipOption->active = false;
        inv.equipMinionOption->active = false;
    }
    // While one of the two wears indifference, the other's toggle is closed for any armour under
    // the cursor. This also has to come after the general rules, which would open it.
    if (wearsIndifference(rogue)) inv.equipMinionOption->active = false;
    if (wearsIndifference(minion)) inv.equipOption->active = false;
    inv.dropOption->active = (rogue && rogue->undead) || item.holyState != Item::CURSE_REVEALED;
    inv.enchantmentList->update(item);
}

void GameMenu::setHeartActions() {
    auto& inv = *inventoryList;
    const Player* rogue = game ? game->player.get() : nullptr;
    const Minion* minion = game ? game->minion.get() : nullptr;
    // Eating needs missing health: 30 of 40 opens the option, 40 of 40 closes it. While recording,
    // it is open regardless of health and even without the character.
    inv.eatOption->active = isRecording() || (rogue && rogue->health < rogue->totalHealth);
    inv.feedMinionOption->active =
        isRecording() || (minion && minion->health < minion->totalHealth);
    inv.dropOption->active = true;
}

void GameMenu::setRuneActions(const Item& item) {
    auto& inv = *inventoryList;
    const Player* rogue = game ? game->player.get() : nullptr;
    const bool minion = game && game->minion;
    inv.throwRuneOption->active = rogue && rogue->canMenuAction;
    inv.eatOption->active = true;
    inv.dropOption->active = true;
    // Only opened here, never closed: without a minion the feed option's flag is left alone.
    if (minion) inv.feedMinionOption->active = true;
    // Overrides the two flags set above. On an area map these runes can be neither eaten nor fed,
    // though throwing and dropping stay as they were; on any other map both are open.
    if (levelRune(item.name)) {
        const bool onArea = game && game->map && game->map->type == Map::AREA;
        inv.eatOption->active = !onArea;
        if (minion) inv.feedMinionOption->active = !onArea;
    }
}
