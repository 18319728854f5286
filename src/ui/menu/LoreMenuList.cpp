// The lore branch: its lists from the tables, locked and unlocked entries, and the hooks
// through which identifying reaches it.
#include "ui/menu/LoreMenuList.h"

#include "Game.h"
#include "UserData.h"
#include "engine/Character.h"
#include "engine/EffectReach.h"
#include "engine/Item.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/Menu.h"

namespace {

// A missing, short or broken record reads as locked; extras are never looked at.
bool storedUnlocked(const Amf3Value& flags, int id) {
    if (!flags.isArray() || id < 0 || size_t(id) >= flags.size()) return false;
    const Amf3Value& flag = flags[size_t(id)];
    // Only a stored boolean true unlocks; a number such as 1 reads as locked.
    return flag.isBool() && flag.toBool();
}

std::shared_ptr<MenuOption> branch(const std::string& label, std::shared_ptr<MenuList> target) {
    auto option = std::make_shared<MenuOption>(label, target);
    target->pointers.push_back(option);
    return option;
}

// Adds an entry for each id, locked ones included, so that an entry's position equals its table
// id. unlock, unlockedFlags and the page renderers rely on that, so entries must not be skipped or
// sorted. The default alwaysOpen of -1 matches no id.
void fillEntries(MenuList& list, int total, const std::shared_ptr<MenuInfo>& page,
                 const Amf3Value& flags, std::string (*label)(int), int alwaysOpen = -1) {
    for (int id = 0; id < total; ++id) {
        const bool open = id == alwaysOpen || storedUnlocked(flags, id);
        // The entries of a list share one page, which finds out what to show from the list's
        // selection.
        auto entry = std::make_shared<MenuOption>(label(id), page, open);
        // While a hot key is being recorded, the menu tests recordable instead of active, so
        // without this a locked entry could be entered then.
        entry->recordable = false;
        entry->hidden = !open;
        list.options.push_back(entry);
    }
}

std::string weaponName(int id) {
    return Item::tableName(Item::WEAPON, id);
}
std::string armourName(int id) {
    return Item::tableName(Item::ARMOUR, id);
}

// Entries before from keep their state.
void lock(MenuList& list, size_t from) {
    for (size_t i = from; i < list.options.size(); ++i) {
        list.options[i]->active = false;
        list.options[i]->hidden = true;
    }
}

// Null while there is no game or no game menu; the hooks then drop the event.
LoreMenuList* loreOfTheGame() {
    Game* g = Game::game;
    return g && g->gameMenu ? g->gameMenu->loreList.get() : nullptr;
}

} // namespace

LoreMenuList::LoreMenuList(std::shared_ptr<TextBox> infoTextBox, Menu* menu, Game* game)
    : game(game), menu(menu), infoTextBox(std::move(infoTextBox)) {
    questsList = std::make_shared<QuestMenuList>(menu);
    questsList->loadFromObject(UserData::gameState);
    // The order matters: entries copy the page pointers and options copy the list pointers, so a
    // page or list made later would leave null targets behind.
    buildPages();
    buildEntries();
    buildOptions();
}

void LoreMenuList::buildPages() {
    // The callbacks hold this object's address, so the pages must not be rendered once it is gone,
    // and it must not be copied or moved with them.
    mapInfo = std::make_shared<MenuInfo>([this] { renderMap(); }, true);
    logInfo = std::make_shared<MenuInfo>([this] { renderLog(); });
    raceInfo = std::make_shared<MenuInfo>([this] { renderRace(); });
    weaponInfo = std::make_shared<MenuInfo>([this] { renderWeapon(); });
    armourInfo = std::make_shared<MenuInfo>([this] { renderArmour(); });
}

void LoreMenuList::buildEntries() {
    // Read through a const view, so looking up a key cannot change the settings.
    const Amf3Value& record = std::as_const(UserData::settings)["loreUnlocked"];
    racesList = std::make_shared<MenuList>();
    weaponsList = std::make_shared<MenuList>();
    armourList = std::make_shared<MenuList>();
    // The rogue's race is open whatever the profile says, matching what reset leaves open.
    fillEntries(*racesList, Character::RACE_TOTAL, raceInfo, record["races"], Item::raceName,
                Character::ROGUE);
    fillEntries(*weaponsList, Item::WEAPON_TOTAL, weaponInfo, record["weapons"], weaponName);
    fillEntries(*armourList, Item::ARMOUR_TOTAL, armourInfo, record["armour"], armourName);
}

void LoreMenuList::buildOptions() {
    auto map = std::make_shared<MenuOption>("map", mapInfo);
    map->recordable = false;
    auto log = std::make_shared<MenuOption>("log", logInfo);
    log->recordable = false;
    racesOption = branch("races", racesList);
    weaponsOption = branch("weapons", weaponsList);
    armourOption = branch("armour", armourList);
    itemsList = std::make_shared<MenuList>(
        std::vector<std::shared_ptr<MenuOption>>{weaponsOption, armourOption});
    itemsOption = branch("items", itemsList);
    questsOption = branch("quests", questsList);
    options = {map, log, racesOption, itemsOption, questsOption};
}

// A character counts by its race, held in name. Runes, hearts and other entities unlock nothing.
void LoreMenuList::unlockLore(const Entity& entity) {
    if (auto c = dynamic_cast<const Character*>(&entity)) {
        unlockRace(c->name);
        return;
    }
    auto item = dynamic_cast<const Item*>(&entity);
    if (!item) return;
    if (item->type == Item::WEAPON)
        unlock(*weaponsList, item->name, {weaponsOption.get(), itemsOption.get()});
    else if (item->type == Item::ARMOUR)
        unlock(*armourList, item->name, {armourOption.get(), itemsOption.get()});
}

void LoreMenuList::unlockRace(int race) {
    unlock(*racesList, race, {racesOption.get()});
}

// For a weapon with id 3 this opens entry 3 of the weapons list and marks both the weapons and
// items options unvisited, so the new lore shows from each level above it. An id outside the list
// is ignored.
void LoreMenuList::unlock(MenuList& list, int id, std::initializer_list<MenuOption*> parents) {
    if (id < 0 || size_t(id) >= list.options.size()) return;
    MenuOption& entry = *list.options[size_t(id)];
    // An entry already open stops here, so meeting the same thing again neither marks it as new
    // nor prints the message twice.
    if (entry.active) return;
    for (MenuOption* parent : parents)
        parent->visited = false;
    entry.active = true;
    entry.hidden = false;
    entry.visited = false;
    // Reselects the current entry, so that an open menu is redrawn with the change.
    if (menu) menu->update();
    if (game && game->console) game->console->print("new lore unlocked");
}

void LoreMenuList::reset() {
    // Starts just past the rogue's index, which leaves her own entry untouched.
    lock(*racesList, size_t(Character::ROGUE) + 1);
    lock(*weaponsList, 0);
    lock(*armourList, 0);
}

// The position in the result is the table id, the same index storedUnlocked uses when the flags
// are read back.
std::vector<bool> LoreMenuList::unlockedFlags(const MenuList& list) {
    std::vector<bool> flags;
    flags.reserve(list.options.size());
    for (const auto& option : list.options)
        flags.push_back(option->active);
    return flags;
}

void LoreMenuList::saveUnlocked(UserData::ProfileRefresh& live) const {
    live.loreRaces = unlockedFlags(*racesList);
    live.loreWeapons = unlockedFlags(*weaponsList);
    live.loreArmour = unlockedFlags(*armourList);
}

// The hooks look the lore up when they fire, so a root made later is the one they reach.
void LoreMenuList::setEffectHooks() {
    EffectReach::unlockLore = [](int race) {
        if (auto lore = loreOfTheGame()) lore->unlockRace(race);
    };
    EffectReach::unlockItemLore = [](const Item& item) {
        if (auto lore = loreOfTheGame()) lore->unlockLore(item);
    };
    EffectReach::createQuest = [](const std::string& commissioner) {
        if (auto lore = loreOfTheGame()) lore->questsList->createQuest(commissioner);
    };
    EffectReach::updateQuestName = [](Character& victim) {
        if (auto lore = loreOfTheGame()) lore->questsList->updateName(victim);
    };
}
