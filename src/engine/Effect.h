#pragma once
#include <set>

class Game;
class Renderer;

// One rune effect acting on a character: enchantments, racial powers and spells.
class Effect {
public:
    static Game* game;
    static Renderer* renderer;

    // rune ids, the item's own; id 17 is LEECH here
    static constexpr int LIGHT = 0;
    static constexpr int HEAL = 1;
    static constexpr int BLEED = 2;
    static constexpr int IDENTIFY = 3;
    static constexpr int UNDEAD = 4;
    static constexpr int TELEPORT = 5;
    static constexpr int THORNS = 6;
    static constexpr int NULL_RUNE = 7; // "NULL" is taken by the C library
    static constexpr int PORTAL = 8;
    static constexpr int SLOW = 9;
    static constexpr int HASTE = 10;
    static constexpr int HOLY = 11;
    static constexpr int PROTECTION = 12;
    static constexpr int STUN = 13;
    static constexpr int POLYMORPH = 14;
    static constexpr int CONFUSION = 15;
    static constexpr int FEAR = 16;
    static constexpr int LEECH = 17;
    static constexpr int XP = 18;
    static constexpr int CHAOS = 19;
    static constexpr int FEMALE_POLYMORPH = 20;

    // sources; 2 is never used
    static constexpr int WEAPON = 0;
    static constexpr int ARMOUR = 1;
    static constexpr int THROWN = 3;
    static constexpr int EATEN = 4;

    static constexpr int DECAY_DELAY_PER_LEVEL = 90;
    static constexpr double THORNS_PER_LEVEL = 0.0125;
    static constexpr double LEECH_PER_LEVEL = 0.025;
    static constexpr int MIN_TELEPORT_DIST = 10;

    // Rune ids never rolled as random enchantments; filled once at start-up.
    static std::set<int> BANNED_RANDOM_ENCHANTMENTS;

    bool active = false;
    int name = 0;
    int level = 0;
    int source = WEAPON;
    int count = 0;

    Effect(int name = 0, int level = 0, int source = WEAPON) : name(name), level(level), source(source) {}
    virtual ~Effect() = default;

    // One frame of an effect in the run's list; nothing acts over time yet.
    virtual void main() {}
};
