/*
 * Keeps groups of interchangeable sound names as constant lists, defined inline so that all files
 * including the header share one copy. Callers use a list directly or let hits choose one by
 * material. The entries are plain strings in several spellings, such as bloodHit1, BalrogLaugh1
 * and Munch01. SoundManager compares whole names, so a misspelt entry is not found and playSound
 * returns without a sound.
 */
#pragma once
#include <string>
#include <vector>

// The member lists that callers pass under a sound group key (or to playRandom), kept in
// one place so that every caller names the same list.
class SoundGroups {
  public:
    using List = std::vector<std::string>;

    // Hits by the debris material of what is hit: blood 0, bone 1, stone 2.
    static inline const List BLOOD_HITS = {"bloodHit1", "bloodHit2", "bloodHit3", "bloodHit4"};
    static inline const List BONE_HITS = {"boneHit1", "boneHit2", "boneHit3", "boneHit4"};
    static inline const List STONE_HITS = {"stoneHit1", "stoneHit2", "stoneHit3", "stoneHit4"};
    // Not reachable through hits; callers name this list themselves.
    static inline const List HEAL_STONE_HITS = {"healStoneHit1", "healStoneHit2", "healStoneHit3",
                                                "healStoneHit4"};
    // The reference is to a static list, so it stays valid after the call. An unknown material
    // gives an empty list: check for that before picking a member.
    static const List& hits(int material);

    // Lengths differ from list to list, two here and nine in SCREAMS, so take an index range from
    // size() and not from a fixed number.
    static inline const List SLASHES = {"slash1", "slash2"};
    static inline const List STUNS = {"stun1", "stun2", "stun3"};
    static inline const List STARS = {"star1", "star2", "star3", "star4"};
    static inline const List BOMBS = {"bomb1", "bomb2", "bomb3"};
    static inline const List QUICKENINGS = {"quickening1", "quickening2", "quickening3"};
    static inline const List GUN_BLADES = {"gunBlade1", "gunBlade2", "gunBlade3"};
    static inline const List ARQUEBUSES = {"arquebus1", "arquebus2", "arquebus3"};
    static inline const List LIGHTNINGS = {"lightning1", "lightning2", "lightning3", "lightning4"};
    static inline const List STONE_DEATHS = {"stoneDeath1", "stoneDeath2", "stoneDeath3",
                                             "stoneDeath4"};
    static inline const List TELEPORTS = {"teleport1", "teleport2", "teleport3"};
    static inline const List GATE_PRIES = {"gatePry1", "gatePry2", "gatePry3", "gatePry4"};

    static inline const List HORROR_VOICES = {"horror1", "horror2", "horror3",
                                              "horror4", "horror5", "horror6"};
    static inline const List FURY_VOICES = {"fury1", "fury2", "fury3", "fury4", "fury5", "fury6"};
    // These names start with a capital, unlike the voices above.
    static inline const List LAUGHTER = {"BalrogLaugh1", "BalrogLaugh2", "BalrogLaugh3",
                                         "BalrogLaugh4", "BalrogLaugh5"};
    static inline const List BALROG_DEATHS = {"BalrogDeath1", "BalrogDeath2", "BalrogDeath3"};
    static inline const List MIMIC_TRANSFORMS = {"MimicTransform1", "MimicTransform2"};

    static inline const List COG_DEATHS = {"cogDeath1", "cogDeath2", "cogDeath3", "cogDeath4"};
    static inline const List SPIDER_DEATHS = {"spiderDeath1", "spiderDeath2", "spiderDeath3",
                                              "spiderDeath4"};
    static inline const List RAT_DEATHS = {"ratDeath1", "ratDeath2", "ratDeath3", "ratDeath4"};
    static inline const List BAT_DEATHS = {"batDeath1", "batDeath2", "batDeath3", "batDeath4"};

    // Played at once by the menus, prayers and the collapsing dungeon.
    static inline const List MUNCHES = {"Munch01", "Munch02", "Munch03"};
    // Numbers are padded to two digits in this block: Swallow01, not Swallow1.
    static inline const List SWALLOWS = {"Swallow01", "Swallow02", "Swallow03"};
    static inline const List PRAYERS = {"Prayer01", "Prayer02", "Prayer03"};
    // Adding a member needs a sound registered under exactly the same name.
    static inline const List SCREAMS = {"Scream01", "Scream02", "Scream03", "Scream04", "Scream05",
                                        "Scream06", "Scream07", "Scream08", "Scream09"};
};
