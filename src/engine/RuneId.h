#pragma once

// The rune ids, one id space for rune items, enchantments, racial powers, trap gases,
// altar miracles and nightmares. Item and Effect both carry them.
class RuneId {
  public:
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
    static constexpr int LEECH_RUNE = 17;
    static constexpr int XP = 18;
    static constexpr int CHAOS = 19;
    static constexpr int FEMALE_POLYMORPH = 20;
    static constexpr int RUNE_TOTAL = 21;
};
