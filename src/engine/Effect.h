#pragma once
#include <set>

#include "engine/RuneId.h"

class Character;
class Game;
class Pixel;
class Renderer;

// One rune effect acting on a character: enchantments, racial powers and spells. Not built
// yet: only its rune, level and source; nothing acts over time.
class Effect : public RuneId {
  public:
    static Game* game;
    static Renderer* renderer;

    // id 17 is LEECH here (LEECH_RUNE on items)
    static constexpr int LEECH = LEECH_RUNE;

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

    Effect(int name = 0, int level = 0, int source = WEAPON)
        : name(name), level(level), source(source) {}
    virtual ~Effect() = default;

    // Sets the character's body with its bottom centre on the bottom centre of the tile.
    // The sparks, sounds and the brain's reset arrive with the rune effects.
    static void teleportCharacter(Character& target, const Pixel& dest);

    // One frame of an effect in the run's list; nothing acts over time yet.
    virtual void main() {}
};
