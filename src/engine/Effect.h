#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/RuneId.h"

class Character;
class Game;
class Item;
class Pixel;
class Rectangle;
class Renderer;

// One rune effect acting on a character: enchantments, racial powers and spells. Not built
// yet: it attaches and detaches, but nothing acts on the character.
class Effect : public RuneId, public std::enable_shared_from_this<Effect> {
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
    // False for an enchantment that acts only through its item's stats.
    bool applicable = true;

    // The character it acts on while applied.
    std::weak_ptr<Character> target;

    Effect(int name = 0, int level = 0, int source = WEAPON)
        : name(name), level(level), source(source) {}
    virtual ~Effect() = default;

    // A fresh effect of the same rune, level and source, applied to nobody.
    std::shared_ptr<Effect> copy() const;
    // Attaches to the character and acts on it; count < 0 takes the rune's own length.
    virtual void apply(const std::shared_ptr<Character>& target, int count = -1);
    // Undoes and detaches; with buffer it goes to the target's effectsBuffer instead.
    virtual void dismiss(bool buffer = false);

    // Sets the character's body with its bottom centre on the bottom centre of the tile.
    // The sparks, sounds and the brain's reset arrive with the rune effects.
    static void teleportCharacter(Character& target, const Pixel& dest);

    // One frame of an effect in the run's list; nothing acts over time yet.
    virtual void main() {}

    // --- enchanting items (EffectEnchant.cpp) ---
    static constexpr double STUN_PER_LEVEL = 1.0 / 40;
    bool consolePrint = true;

    // Casts this rune on the item and returns the item that results. Built so far: the
    // runes that become enchantments, and leech; the runes that transform an item arrive
    // with the enchant command and return it unchanged until then. Without levelBonus (an
    // item read back from its record) a wizard hat's new enchantment keeps its level.
    std::shared_ptr<Item> enchant(const std::shared_ptr<Item>& item, bool levelBonus = true);
    // Merges into the item's enchantment of the same rune, or joins its list; a wizard hat
    // gives a newly joined enchantment one more level when levelBonus is set.
    void addToItem(Item& item, bool levelBonus = true);

    // --- teleport destinations (EffectTeleportTarget.cpp) ---
    // A passing tile at least MIN_TELEPORT_DIST from the start on one axis, loosening the
    // distance as draws fail; past a fixed number of draws the map is scanned in order.
    // With no passing tile at all it is the start tile, with a trace line.
    static Pixel getTeleportTarget(int startX, int startY,
                                   const std::vector<std::vector<int32_t>>& map,
                                   const Rectangle& mapRect, bool fragmentationCheck);
};
