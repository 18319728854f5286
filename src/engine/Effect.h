#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/RuneId.h"
#include "geom/Pixel.h"
#include "runtime/SharedPool.h"

namespace pugi {
class xml_node;
}
class Amf3Value;
class Brain;
class Character;
class Game;
class InventoryMenuList;
class Item;
class Pixel;
class Rectangle;
class Renderer;

// One rune effect acting on a character: runes eaten, fed or thrown, traps, racial attacks
// and powers, weapon and armour enchantments. What it does depends on its rune id and its
// source; the kinds that act over time are stepped by the run's effect list (or, for a racial
// power, by its character), the rest act once when applied.
class Effect : public RuneId, public std::enable_shared_from_this<Effect> {
  public:
    static Game* game;
    static Renderer* renderer;
    // Effects made with the game and given out again once spent, so a blow that casts one
    // takes nothing from the heap.
    static constexpr int POOLED_EFFECTS = 128;
    // The room a character's list of effects has from the start, so spells cast in a fight
    // do not grow it.
    static constexpr size_t HELD_EFFECTS = 16;
    static SharedPool<Effect> pool;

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
    static constexpr double LEECH_ARMOUR_PENALTY_PER_LEVEL = 0.025;
    static constexpr double STUN_PER_LEVEL = 0.025;
    static constexpr double SLOW_PER_LEVEL = 0.025;
    static constexpr double HASTE_PER_LEVEL = 0.05;
    static constexpr double PROTECTION_PER_LEVEL = 0.025;
    static constexpr int FEAR_PER_LEVEL = 30;
    static constexpr int CONFUSION_PER_LEVEL = 30;
    static constexpr double CHANCE_PER_LEVEL = 0.05;
    static constexpr int MIN_TELEPORT_DIST = 10;
    static constexpr int ARMOUR_COUNTDOWN_STEP = 30;
    static constexpr int HEAL_DELAY = 180;
    // Draws of a teleport target before the map is scanned in order instead.
    static constexpr int TELEPORT_DRAW_LIMIT = 5000;
    static inline const std::vector<std::string> TELEPORT_SOUNDS = {"teleport1", "teleport2",
                                                                    "teleport3"};
    static inline const std::vector<std::string> PRAYER_SOUNDS = {"Prayer01", "Prayer02",
                                                                  "Prayer03"};
    static inline const std::string POLYMORPH_SOUND = "Polymorph";
    // The boons a prayer grants the rogue or her minion above a quarter of its health.
    static inline const std::vector<int> PRAYER_BOONS = {LIGHT, HEAL,       UNDEAD, THORNS,
                                                         HASTE, PROTECTION, PORTAL, XP};

    // Rune ids never rolled as random enchantments; filled once at start-up.
    static std::set<int> BANNED_RANDOM_ENCHANTMENTS;
    static inline const std::vector<int> FAVOURABLE_WEAPON_ENCHANTMENTS = {BLEED,     SLOW, STUN,
                                                                           CONFUSION, FEAR, LEECH};
    static inline const std::vector<int> FAVOURABLE_ARMOUR_ENCHANTMENTS = {
        LIGHT, HEAL, UNDEAD, THORNS, HASTE, PROTECTION};

    bool active = false;
    int name = 0;
    int level = 0;
    int source = WEAPON;
    // Frames left of a timed effect, or the countdown of a periodic one.
    int count = 0;
    // False for an enchantment that acts only through its item's stats.
    bool applicable = true;
    bool consolePrint = true;
    // A racial power: its character holds and steps it; it joins no list.
    bool racial = false;
    // Health healed or bled a frame, and the total it was worked out for.
    double healthStep = 0;
    double targetTotalHealth = 0;

    // The character it acts on while applied.
    std::weak_ptr<Character> target;

    Effect(int name = 0, int level = 0, int source = WEAPON, bool consolePrint = true)
        : name(name), level(level), source(source), consolePrint(consolePrint) {}
    virtual ~Effect() = default;

    // A new effect applied to the target at once (when there is one).
    static std::shared_ptr<Effect> create(int name, int level, int source,
                                          const std::shared_ptr<Character>& target = nullptr,
                                          int count = 0, bool racial = false,
                                          bool consolePrint = true);

    // A fresh effect of the same rune, level and source, applied to nobody.
    std::shared_ptr<Effect> copy() const;
    // Acts on the character and, unless it ends at once or is racial, attaches to it; a count
    // of 0 or less takes the rune's own length.
    virtual void apply(const std::shared_ptr<Character>& target, int count = -1,
                       bool racial = false);
    // Undoes and detaches; with buffer it goes to the target's effectsBuffer too.
    virtual void dismiss(bool buffer = false);
    // One frame of an effect that acts over time.
    virtual void main();

    // The rune's name as the run knows it, "?" while unidentified.
    const std::string& nameToString() const;
    // The stored form: effect with name, level, count and source.
    Amf3Value toXML() const;
    // A stored effect applied silently to the character with its stored count; null (with a
    // trace line) when the rune id is unknown. Levels clamp, a negative count reads 0 and an
    // unknown source is WEAPON.
    static std::shared_ptr<Effect> restore(const pugi::xml_node& element,
                                           const std::shared_ptr<Character>& target);

    // --- enchanting items (EffectEnchant.cpp, EffectEnchantRandom.cpp) ---

    // Casts this rune on the item and returns the item that results (a weapon or armour is
    // changed in place). With the inventory given its entries follow, and the portal and
    // teleport runes send the item away; user is the character it was taken from. Without
    // levelBonus (an item read back from its record) a wizard hat's new enchantment keeps
    // its level.
    std::shared_ptr<Item> enchant(const std::shared_ptr<Item>& item,
                                  InventoryMenuList* inventoryList = nullptr,
                                  Character* user = nullptr, bool levelBonus = true);
    // Merges into the item's enchantment of the same rune, or joins its list; a wizard hat
    // gives a newly joined enchantment one more level when levelBonus is set.
    void addToItem(Item& item, bool levelBonus = true);
    // Enchantments drawn from the unlocked runes at a level; existing only, the levels go to
    // the item's own enchantments. May flip the curse of an unblessed item.
    static std::shared_ptr<Item> randomEnchant(const std::shared_ptr<Item>& item, int level,
                                               bool existingEffectOnly = false);
    // Enchantments drawn from the favourable list of the item's type; the curse stays.
    static std::shared_ptr<Item> favourableEnchant(const std::shared_ptr<Item>& item, int level);

    // Moves a character to a tile (a random teleport target when none is given), with
    // sparks and sounds unless silent.
    static void teleportCharacter(Character& target, std::optional<Pixel> dest = std::nullopt,
                                  bool silent = false);
    // A tile at least MIN_TELEPORT_DIST away on one axis (loosening every 101 draws), off the
    // walls, inside mapRect (pixels) and, with the check, in the entrance's region. Bounded:
    // past TELEPORT_DRAW_LIMIT draws the map is scanned in order, then without the window
    // test; with nothing passing it answers the start tile.
    static Pixel getTeleportTarget(int startX, int startY,
                                   const std::vector<std::vector<int32_t>>& map,
                                   const Rectangle& mapRect, bool fragmentationCheck);
    // The answer of the gods to the holy rune.
    static void prayer(Character& target);

  private:
    // apply's table, by rune id: false when the effect is not kept.
    bool act(Character& t, int givenCount);
    bool actLight(Character& t, int givenCount);
    bool actHeal(Character& t, int givenCount);
    bool actBleed(Character& t, int givenCount);
    bool actUndead(Character& t, int givenCount);
    bool actTeleport(Character& t);
    bool actModifier(Character& t, int givenCount);
    bool actPortal(Character& t);
    bool actStun(Character& t);
    bool actConfusion(Character& t);
    bool actFear(Character& t);
    bool actLeech(Character& t);
    bool actXP(Character& t);
    bool weaponChanceHolds();
    bool periodic() const;
    void startPeriodic();
    void startTimed(int givenCount, int defaultCount);
    void startRegeneration(const Character& t);
    bool ticks() const;

    // Adds (sign 1) or takes back (sign -1) the modifiers of thorns, slow, haste, protection.
    void shiftModifier(Character& t, int levels, int sign) const;
    static void snapModifiers(Character& t);
    void changeLight(Character& t, int radiusChange) const;

    // main's patterns.
    void stepTimedHealth(Character& t, bool bleed);
    void stepRegeneration(Character& t);
    void stepPeriodic(Character& t);
    void triggerPeriodic(Character& t);
    void stepDecay(Character& t);
    void stepLightDecay(Character& t);
    void healSpark(Character& t) const;
    void bleedDrop(Character& t) const;
    void wearOff(Character& t);

    // The runes that transform an item instead of enchanting it.
    static void markShares(Item& item);
    static void polymorphItem(const std::shared_ptr<Item>& item, InventoryMenuList* list);
    static void sendToPocketDungeon(const std::shared_ptr<Item>& item, InventoryMenuList& list,
                                    Character* user);
    static void nullItem(const std::shared_ptr<Item>& item, InventoryMenuList* list,
                         Character* user);
    static void identifyItem(const std::shared_ptr<Item>& item);
    static void blessItem(const std::shared_ptr<Item>& item);
    static void teleportItem(const std::shared_ptr<Item>& item, InventoryMenuList& list,
                             Character* user);

    // The one-off spells.
    static void identify(Character& t);
    static void cleanse(Character& t);
    static void polymorph(Character& t);
    static void femalePolymorph(Character& t);
    static void forceLeech(Character& t);
    void mayReturnFromDeath(Character& t);

    // dismiss's undoing, by rune id.
    void undo(Character& t);

    // The brain that steers the character: the rogue's own, else the character's; or null.
    static Brain* brainOf(Character& t);
    static void print(const std::string& line);
    // The rogue's or minion's health bar follows a change of total health.
    static void showHealth(Character& t);
    static bool isRogueOrMinion(const Character& t);
    // The race table's health at the character's level, rank aside.
    static double raceHealth(const Character& t);
};
