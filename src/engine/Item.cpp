/*
 * Turns an item's type, name and level into its working numbers and texts by looking them up in
 * one shared table. decodeStats() has to fill that table before items are made, because the
 * constructor calls setStats() straight away and a missing entry reads as 0 or an empty string.
 * levelUp() goes through setStats() again, so the numbers follow the level and the effects. The
 * names of runes are kept apart, in a list shared by the whole run that revealName() fills in one
 * by one.
 */
#include "engine/Item.h"

#include "Game.h"
#include "Library.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "runtime/GlowFilter.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuOptionStack.h"

nlohmann::json Item::stats;
std::shared_ptr<std::vector<std::string>> Item::runeNames =
    std::make_shared<std::vector<std::string>>();
// One filter object serves every item that gets the floor look, so changing it through one item
// changes it for the others.
const std::shared_ptr<GlowFilter> Item::DROP_GLOW_FILTER = [] {
    auto glow = std::make_shared<GlowFilter>();
    glow->color = 0xFFFFFF;
    glow->alpha = 0.5;
    glow->blurX = glow->blurY = 2;
    glow->strength = 1000;
    return glow;
}();

bool Item::decodeStats() {
    // With exceptions turned off, broken text comes back as a discarded value; replacing it with
    // an empty object keeps later lookups valid.
    stats = nlohmann::json::parse(statsData, nullptr, false);
    if (stats.is_discarded() || !stats.is_object()) {
        stats = nlohmann::json::object();
        return false;
    }
    return true;
}

Item::Item(int name, int type, int level) : Item(nullptr, name, type, level) {}

Item::Item(std::shared_ptr<DisplayObject> mc, int name, int type, int level)
    : ColliderEntity(std::move(mc), false), type(type), level(level) {
    this->name = name;
    active = false;
    callMain = true;
    // Needs the name assigned above. type and level are already in place from the initialiser
    // list.
    setStats();
    // A random share on top of the fixed delay keeps items made together from twinkling in step.
    // It also means that making an item advances the game's generator.
    if (game) twinkleCount = TWINKLE_DELAY + game->random.rangeInt(TWINKLE_DELAY);
}

// A missing column, an id outside it or an entry that is not a number all give 0.
double Item::column(const char* key, int i) {
    const auto it = stats.find(key);
    if (it == stats.end() || !it->is_array() || i < 0 || i >= int(it->size())) return 0;
    const auto& v = (*it)[static_cast<size_t>(i)];
    return v.is_number() ? v.get<double>() : 0;
}

std::string Item::text(const char* key, int i) {
    const auto it = stats.find(key);
    if (it == stats.end() || !it->is_array() || i < 0 || i >= int(it->size())) return "";
    const auto& v = (*it)[static_cast<size_t>(i)];
    return v.is_string() ? v.get<std::string>() : "";
}

std::string Item::tableName(int type, int name) {
    if (type == WEAPON) return text("weapon names", name);
    if (type == ARMOUR) return text("armour names", name);
    return "";
}

std::string Item::raceName(int race) {
    const auto& names = Character::statsColumn("names");
    if (race < 0 || race >= int(names.size()) || !names[size_t(race)].is_string()) return "";
    return names[size_t(race)].get<std::string>();
}

// Each step assigns from the table before adding effects, so it can be run again without counting
// anything twice. Hearts and keys take nothing from the table.
void Item::setStats() {
    if (type == WEAPON)
        setWeaponStats();
    else if (type == ARMOUR)
        setArmourStats();
    else if (type == RUNE)
        setRuneStats();
    else if (type == QUEST_GEM)
        nameStr = "quest gem";
}

void Item::setWeaponStats() {
    static const std::vector<std::pair<int, const char*>> projectiles = {
        {SHORT_BOW, "ShortBowArrowMC"},  {ARBALEST, "ArbalestBoltMC"},
        {ARQUEBUS, "ArquebusBulletMC"},  {LONG_BOW, "LongBowArrowMC"},
        {GUN_BLADE, "GunBladeBulletMC"}, {CHAOS_WAND, "ThrownRuneMC"},
        {GUN_LEECH, "ThrownRuneMC"}};
    nameStr = text("weapon names", name);
    // Grows in a straight line: a base of 5 with 2 per level makes 11 at level 3.
    damage = column("weapon damages", name) + column("weapon damage levels", name) * level;
    attack = column("weapon attacks", name) + column("weapon attack levels", name) * level;
    stun = column("weapon stuns", name);
    knockback = column("weapon knockbacks", name) * Character::KNOCKBACK_DIST;
    butcher = column("weapon butchers", name);
    range = static_cast<int>(column("weapon ranges", name));
    // Cleared first so that a weapon outside the list ends up without a projectile.
    missileGfxClass.clear();
    for (const auto& [id, cls] : projectiles)
        if (id == name) missileGfxClass = cls;
    // The two leeching weapons leech by their own level and enchantments add to it: at level 3
    // with a level 2 leech effect, the result is 5 times LEECH_PER_LEVEL.
    leech = name == LEECH_WEAPON || name == GUN_LEECH ? Effect::LEECH_PER_LEVEL * level : 0;
    for (const auto& e : effects) {
        if (e->name == Effect::LEECH) leech += Effect::LEECH_PER_LEVEL * e->level;
        if (e->name == Effect::STUN) stun += Effect::STUN_PER_LEVEL * e->level;
    }
}

void Item::setArmourStats() {
    nameStr = text("armour names", name);
    defence = column("armour defences", name) + column("armour defence levels", name) * level;
    endurance = column("armour endurances", name);
    position = static_cast<int>(column("armour positions", name));
    // Knives count double: at level 3 with a level 2 thorns effect they reach 6 + 2 = 8 times
    // THORNS_PER_LEVEL.
    thorns = name == BEES     ? Effect::THORNS_PER_LEVEL * level
             : name == KNIVES ? 2 * Effect::THORNS_PER_LEVEL * level
                              : 0;
    for (const auto& e : effects)
        if (e->name == Effect::THORNS) thorns += Effect::THORNS_PER_LEVEL * e->level;
}

void Item::setRuneStats() {
    nameStr = text("rune names", name);
    range = THROWN;
}

// At MAX_LEVEL the level stays put, but the stats are still worked out afresh.
void Item::levelUp() {
    if ((type == WEAPON || type == ARMOUR) && level + 1 <= MAX_LEVEL) ++level;
    setStats();
}

bool Item::stackable(const Item* other) const {
    return other && other != this && other->type == type && other->name == name &&
           other->level == level && type != WEAPON && type != ARMOUR;
}

// Only name, type and level carry over; effects, curse state and unique name start at their
// defaults.
std::shared_ptr<Item> Item::copy() const {
    std::shared_ptr<DisplayObject> mc;
    if (game && game->library) mc = game->library->getItemGfx(name, type);
    return std::make_shared<Item>(std::move(mc), name, type, level);
}

std::shared_ptr<Character> Item::wearer() const {
    return std::dynamic_pointer_cast<Character>(user.lock());
}

// Without a game, or when nothing is drawn, the present unique name stays.
void Item::createUniqueNameStr() {
    if (!game) return;
    auto pick = [this](const nlohmann::json& list) -> std::string {
        if (!list.is_array() || list.empty()) return "";
        const auto& v = list[size_t(game->random.rangeInt(double(list.size())))];
        return v.is_string() ? v.get<std::string>() : "";
    };
    auto listOf = [](const nlohmann::json& table, const char* key, int i) {
        // value() throws on a table that is not an object; decodeStats() leaves stats an object
        // even when it fails.
        const auto& lists = table.value(key, nlohmann::json::array());
        return i >= 0 && i < int(lists.size()) ? lists[size_t(i)] : nlohmann::json();
    };
    std::string drawn;
    if (type == WEAPON)
        drawn = pick(listOf(stats, "unique weapon names", name));
    else if (type == ARMOUR && name == FACE) {
        // A face's level is its race, so it picks the list of names. "Mara" becomes "Mara's face"
        // and "Boris" becomes "Boris' face".
        drawn = pick(listOf(Character::stats, "unique names", level));
        if (!drawn.empty()) drawn += std::string(drawn.back() == 's' ? "'" : "'s") + " face";
    } else if (type == ARMOUR)
        drawn = pick(listOf(stats, "unique armour names", name));
    if (!drawn.empty()) uniqueNameStr = drawn;
}

// Only a name that is still unknown is changed, so repeated calls do nothing more. The run's list
// is updated first, and that holds even when there is no menu to relabel.
void Item::revealName(int n, MenuList* runesList) {
    if (!runeNames || n < 0 || n >= int(runeNames->size()) || n == CHAOS) return;
    auto& entry = (*runeNames)[size_t(n)];
    if (entry != UNIDENTIFIED) return;
    entry = text("rune names", n);
    if (!runesList && game && game->gameMenu)
        runesList = game->gameMenu->inventoryList->runesList.get();
    if (!runesList) return;
    for (const auto& option : runesList->options) {
        const auto rune = GameMenu::itemOf(*option);
        auto* stack = dynamic_cast<MenuOptionStack*>(option.get());
        if (!rune || rune->name != n || !stack) continue;
        // The stack keeps its own copy of the text, so it has to be given the new name before
        // updateName() is called.
        stack->singleName = rune->nameToString();
        stack->updateName();
        stack->help = rune->getHelpText();
        return;
    }
}

std::string Item::runeName(int rune) {
    if (!runeNames || rune < 0 || rune >= int(runeNames->size())) return UNIDENTIFIED;
    return (*runeNames)[size_t(rune)];
}
