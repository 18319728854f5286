/*
 * Keeps the race table as shared JSON and turns a character's race, level and rank into its
 * working numbers. decodeStats has to fill the table before setStats reads it. setStats then runs
 * in a fixed order: race and level are brought into range, worn items come off, base numbers are
 * written afresh, attached effects are added on top, and the items go back on. Because the base
 * numbers are assigned rather than adjusted, one recomputation does not pile up on the last.
 */
#include "engine/Character.h"

#include <algorithm>

#include "Game.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "gfx/Renderer.h"

nlohmann::json Character::stats;
int Character::characterNumCount = 0;

// The parse throws nothing: broken text comes back as a discarded value. That, or a root that is
// not an object, is replaced by an empty object, so later lookups find no column and fall back to
// zero or an empty list.
bool Character::decodeStats() {
    stats = nlohmann::json::parse(statsData, nullptr, false);
    if (stats.is_discarded() || !stats.is_object()) {
        stats = nlohmann::json::object();
        return false;
    }
    return true;
}

const nlohmann::json& Character::statsColumn(const char* key) {
    static const nlohmann::json none = nlohmann::json::array();
    const auto it = stats.find(key);
    return it == stats.end() ? none : *it;
}

// A missing column, a row outside it and an entry that is not a number all count as 0.
double Character::column(const char* key) const {
    auto it = stats.find(key);
    if (it == stats.end() || !it->is_array() || name < 0 || name >= int(it->size())) return 0;
    const auto& v = (*it)[static_cast<size_t>(name)];
    return v.is_number() ? v.get<double>() : 0;
}

// A planned level below the table's first row could take a stat under zero.
double Character::levelled(const char* base, const char* perLevel) const {
    // With base 3, 5 per level and level -1 the sum is -2 and the result 0; at level 2 it is 13.
    return std::max(0.0, column(base) + column(perLevel) * level);
}

void Character::setStats() {
    clampRaceAndLevel();
    // Items come off while the old numbers still stand and go back on over the new ones, so the
    // assignments in between do not wipe what an enchantment does to its wearer.
    Equipment kept = takeOffEquipment();
    setRaceName();
    setHealthByRank();
    setLevelledStats();
    setFixedStats();
    setDebrisType();
    setRaceInfravision();
    setLeechAndThorns();
    addKoboldLearning();
    // Must follow the setters above: effects add to the thorns, endurance and modifiers written
    // there, and the undead rune reads the undead flag.
    applyAttachedEffects();
    createRacialEffect();
    setSpecialAttack();
    indifferent = false;
    putOnEquipment(kept);
    updateHealthBar();
}

// A race or level from a damaged record would read outside the table.
void Character::clampRaceAndLevel() {
    // Race 40 becomes 22 and level -3 becomes -1. setRaceName and later steps index by name
    // without testing for a negative, so this has to run before them.
    int race = std::clamp(name, 0, RACE_TOTAL - 1);
    int lvl = std::clamp(level, MIN_LEVEL, Game::MAX_LEVEL);
    if (race == name && lvl == level) return;
    if (Game::trace)
        Game::trace("character race " + std::to_string(name) + " level " + std::to_string(level) +
                    " out of range; using race " + std::to_string(race) + " level " +
                    std::to_string(lvl));
    name = race;
    level = lvl;
}

Character::Equipment Character::takeOffEquipment() {
    Equipment kept;
    kept.weapon = unequip(weapon);
    kept.armour = unequip(armour);
    kept.throwable = unequip(throwable);
    return kept;
}

void Character::setRaceName() {
    const auto& names = statsColumn("names");
    nameStr =
        name < int(names.size()) && names[name].is_string() ? names[name].get<std::string>() : "";
}

void Character::setHealthByRank() {
    health = levelled("healths", "health levels");
    // With 10 base health, 5 per level and level 2, a normal creature has 20, a champion 50 and an
    // elite 80. A champion draws its proper name anew at a recomputation; an elite takes its
    // race's fixed one.
    if (rank == CHAMPION) {
        health *= 2.5;
        createUniqueNameStr();
    } else if (rank == ELITE) {
        health *= 4;
        const auto& elite = statsColumn("elite names");
        if (name < int(elite.size()) && elite[name].is_string())
            uniqueNameStr = elite[name].get<std::string>();
    }
    totalHealth = health;
}

void Character::setLevelledStats() {
    attack = levelled("attacks", "attack levels");
    defence = levelled("defences", "defence levels");
    attackSpeed = levelled("attack speeds", "attack speed levels");
    damage = levelled("damages", "damage levels");
    speed = levelled("speeds", "speed levels");
}

void Character::setFixedStats() {
    stun = column("stuns");
    knockback = column("knockbacks") * KNOCKBACK_DIST;
    endurance = column("endurances");
    undead = column("undeads") == 1 || (name == GNOLL && rank == ELITE);
    bravery = column("braveries");
    // Cleared first, or a recomputation would append the race's voices a second time.
    voice.clear();
    const auto& voices = statsColumn("voices");
    if (name < int(voices.size()) && voices[name].is_array())
        for (const auto& v : voices[name])
            if (v.is_string()) voice.push_back(v.get<std::string>());
    debrisType = Renderer::BLOOD;
    losBorder = Brain::DEFAULT_LOS_BORDER;
    // Back to neutral, since applyAttachedEffects adds to and subtracts from these.
    speedModifier = attackSpeedModifier = protectionModifier = 1;
    sex = static_cast<int>(column("sex"));
    // The level-content planner sets a monster's reward after making it, so recomputing
    // leaves the monster without one.
    xpReward = 0;
}

void Character::setDebrisType() {
    if (name == SKELETON)
        debrisType = Renderer::BONE;
    else if (name == GOLEM && rank != ELITE)
        debrisType = Renderer::STONE;
}

// The sight border was reset above, so it follows even an unchanged value.
void Character::setRaceInfravision() {
    infravision = name == DROW ? 1 : 0;
    showInfravision();
}

void Character::setLeechAndThorns() {
    // Level may be -1, which would turn leech and thorns negative.
    const int lvl = std::max(0, level);
    leech = name == VAMPIRE ? Effect::LEECH_PER_LEVEL * lvl : 0;
    thorns = name == CACTUAR ? Effect::THORNS_PER_LEVEL * lvl : 0;
}

// The "chaotic learner": a kobold's gains per level are drawn afresh at every recomputation;
// an elite's are whole.
void Character::addKoboldLearning() {
    if (name != KOBOLD || level <= 0) return;
    // Called once per stat, so the draws are independent. The gain comes on top of the one
    // levelled already gave and after the rank multiplier: an elite with base health 10, gain 2
    // and level 5 has 80 here and ends at 90.
    auto factor = [this] { return rank == ELITE ? 1.0 : UserData::generalRandom().value(); };
    health += column("health levels") * level * factor();
    totalHealth = health;
    attack += column("attack levels") * level * factor();
    defence += column("defence levels") * level * factor();
    attackSpeed += column("attack speed levels") * level * factor();
    damage += column("damage levels") * level * factor();
    speed += column("speed levels") * level * factor();
}

void Character::applyAttachedEffects() {
    for (const auto& e : effects) {
        if (!e) continue;
        switch (e->name) {
        case Effect::THORNS:
            // Worn thorns act through their item.
            if (e->source != Effect::ARMOUR) thorns += Effect::THORNS_PER_LEVEL * e->level;
            break;
        case Effect::SLOW:
            speedModifier -= Effect::SLOW_PER_LEVEL * e->level;
            attackSpeedModifier -= Effect::SLOW_PER_LEVEL * e->level;
            break;
        case Effect::HASTE:
            speedModifier += Effect::HASTE_PER_LEVEL * e->level;
            attackSpeedModifier += Effect::HASTE_PER_LEVEL * e->level;
            break;
        case Effect::PROTECTION:
            // Counts twice: as endurance it weakens pushes and stuns through damping, and as a
            // modifier it lowers melee damage in strikeDamage, which stops it at one half.
            endurance += Effect::PROTECTION_PER_LEVEL * e->level;
            protectionModifier -= Effect::PROTECTION_PER_LEVEL * e->level;
            break;
        case Effect::UNDEAD: {
            // The eaten rune steps in the run's list while it has an undead to act on.
            auto& stepped = game->effects;
            // Searching first keeps the rune from being listed twice, and finds it for removal
            // once its bearer is no longer undead.
            auto at = std::find(stepped.begin(), stepped.end(), e);
            if (undead && at == stepped.end())
                stepped.push_back(e);
            else if (!undead && at != stepped.end())
                stepped.erase(at);
            break;
        }
        default:
            break;
        }
    }
}

// Made as an armour effect with count 0 and kept apart from the effect lists; the
// character's own step drives it.
void Character::createRacialEffect() {
    int effectName = -1;
    // A racial power below level 0 would work backwards (a troll's healing would hurt).
    int effectLevel = std::max(0, level);
    if (name == TROLL) {
        effectName = Effect::HEAL;
        if (rank == ELITE) effectLevel = 20;
    } else if (name == WEREWOLF) {
        effectName = Effect::STUN;
    } else if (rank == ELITE && (name == DROW || name == GOLEM)) {
        effectName = Effect::HEAL;
    } else if (rank == ELITE && name == MIMIC) {
        effectName = Effect::TELEPORT;
    } else if (rank == ELITE && name == BALROG) {
        effectName = Effect::HEAL;
        effectLevel = UserData::settings["ascended"].toBool() ? 2 : 1;
    }
    // Dropped before the early return, so a character that changes race does not keep its old
    // power.
    racialEffect.reset();
    if (effectName < 0) return;
    racialEffect = std::make_shared<Effect>(effectName, effectLevel, Effect::ARMOUR, false);
    // Bound to its character once one owns it (the constructor's recomputation runs before).
    if (auto self = std::static_pointer_cast<Character>(weak_from_this().lock()))
        racialEffect->apply(self, 0, true);
}

void Character::setSpecialAttack() {
    // Every path assigns the flag, so nothing lingers from a former race; racialStrike tests it
    // before calling racialAttack.
    switch (name) {
    case NYMPH:
    case WEREWOLF:
    case MIMIC:
    case NAGA:
    case GORGON:
    case UMBER_HULK:
    case BANSHEE:
    case MIND_FLAYER:
    case RAKSHASA:
        specialAttack = true;
        break;
    case CACTUAR:
    case WRAITH:
        specialAttack = rank == ELITE;
        break;
    default:
        specialAttack = false;
    }
}

void Character::putOnEquipment(const Equipment& kept) {
    if (kept.weapon) equip(kept.weapon);
    if (kept.armour) equip(kept.armour);
    // The flag sends the item back to the throwing slot; without it equip would choose the slot by
    // the item's kind.
    if (kept.throwable) equip(kept.throwable, true);
}

void Character::createUniqueNameStr() {
    const auto& lists = statsColumn("unique names");
    if (name < 0 || name >= int(lists.size()) || !lists[name].is_array()) return;
    const auto& list = lists[name];
    // An empty list returns before the draw and leaves any earlier name in place.
    if (list.empty()) return;
    const auto& pick =
        list[static_cast<size_t>(UserData::generalRandom().rangeInt(double(list.size())))];
    if (pick.is_string()) uniqueNameStr = pick.get<std::string>();
}

std::string Character::nameToString() const {
    return uniqueNameStr.empty() ? nameStr : uniqueNameStr;
}
