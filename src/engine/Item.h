#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/RuneId.h"

class Effect;

// Everything that can be picked up: weapons, armour, runes, hearts, quest gems and keys,
// driven by the item table. Not built yet: only its id, kind, level, place and holder, and
// the stats and enchantments a strike reads, which nothing sets from the table yet.
class Item : public Entity, public RuneId {
  public:
    // types
    static constexpr int WEAPON = 0;
    static constexpr int ARMOUR = 1;
    static constexpr int RUNE = 2;
    static constexpr int HEART = 3;
    static constexpr int QUEST_GEM = 4;
    static constexpr int KEY = 5;

    // locations
    static constexpr int UNASSIGNED = 0;
    static constexpr int DROPPED = 1;
    static constexpr int INVENTORY = 2;
    static constexpr int EQUIPPED = 3;
    static constexpr int FLIGHT = 4;

    // range bits
    static constexpr int MELEE = 1;
    static constexpr int MISSILE = 2;
    static constexpr int THROWN = 4;

    // armour positions
    static constexpr int HAT = 0;
    static constexpr int FULL_BODY = 1;

    // holy states
    static constexpr int NO_CURSE = 0;
    static constexpr int CURSE_HIDDEN = 1;
    static constexpr int CURSE_REVEALED = 2;
    static constexpr int BLESSED = 3;

    // weapon ids; also the indices of the asset registry's weapon table
    static constexpr int KNIFE = 0;
    static constexpr int GAUNTLET = 1;
    static constexpr int DAGGER = 2;
    static constexpr int MACE = 3;
    static constexpr int SHORT_BOW = 4;
    static constexpr int WHIP = 5;
    static constexpr int SWORD = 6;
    static constexpr int ARBALEST = 7;
    static constexpr int SPEAR = 8;
    static constexpr int CHAKRAM = 9;
    static constexpr int STAFF = 10;
    static constexpr int BOMB = 11;
    static constexpr int ARQUEBUS = 12;
    static constexpr int HAMMER = 13;
    static constexpr int LONG_BOW = 14;
    static constexpr int GUN_BLADE = 15;
    static constexpr int SCYTHE = 16;
    static constexpr int CHAOS_WAND = 17;
    static constexpr int LIGHTNING = 18;
    static constexpr int LEECH_WEAPON = 19;
    static constexpr int GUN_LEECH = 20;
    static constexpr int COG = 21;
    static constexpr int HARPOON = 22;
    static constexpr int CORVALE = 23;
    static constexpr int WEAPON_TOTAL = 24;

    // armour ids; also the indices of the asset registry's armour table
    static constexpr int FLIES = 0;
    static constexpr int TIARA = 1;
    static constexpr int FEDORA = 2;
    static constexpr int TOP_HAT = 3;
    static constexpr int FIRE_FLIES = 4;
    static constexpr int HALO = 5;
    static constexpr int BEES = 6;
    static constexpr int VIKING_HELM = 7;
    static constexpr int SKULL = 8;
    static constexpr int CROWN = 9;
    static constexpr int BLOOD = 10;
    static constexpr int GOGGLES = 11;
    static constexpr int WIZARD_HAT = 12;
    static constexpr int HELMET = 13;
    static constexpr int INVISIBILITY = 14;
    static constexpr int KNIVES = 15;
    static constexpr int INDIFFERENCE = 16;
    static constexpr int CHAOS_HELM = 17;
    static constexpr int FACE = 18;
    static constexpr int YENDOR = 19;
    static constexpr int FEZ = 20;
    static constexpr int ARMOUR_TOTAL = 21;

    static constexpr int MAX_LEVEL = 20;
    static constexpr double HEALTH_PER_HEART = 0.333;
    static constexpr int TWINKLE_DELAY = 20;
    static constexpr double INDIFFERENCE_ALPHA = 0.5;
    static inline const std::string UNIDENTIFIED = "?";

    // The item table: column name, then id. Decoded once at start-up from statsData.
    static nlohmann::json stats;
    // The embedded UTF-8 JSON text of the item table.
    static const char* const statsData;
    // The names under which the run knows its runes; shared with the stored run.
    static std::shared_ptr<std::vector<std::string>> runeNames;

    // Decodes statsData into stats; false (and stats left empty) when the text is broken.
    static bool decodeStats();

    int type = WEAPON;
    int level = 0;
    int location = UNASSIGNED;
    int holyState = NO_CURSE;
    // Range bits: how it may strike.
    int range = 0;
    // Stats scaled by the level; armour's defence and endurance, weapons' the rest.
    double damage = 0;
    double attack = 0;
    double defence = 0;
    double stun = 0;
    double knockback = 0;
    double endurance = 0;
    double leech = 0;
    // Enchantments in the order added; empty when none.
    std::vector<std::shared_ptr<Effect>> effects;
    std::string uniqueNameStr; // empty: none
    // The character that has it equipped.
    std::weak_ptr<Entity> user;

    Item(int name = 0, int type = WEAPON, int level = 0);
};
