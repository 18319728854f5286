#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ColliderEntity.h"
#include "engine/RuneId.h"
#include "phys/Collider.h"
#include "runtime/Rectangle.h"

class Amf3Value;
class Character;
class Effect;
class FX;
class GlowFilter;
class MenuList;

// Everything that can be picked up: weapons, armour, runes, hearts, quest gems and keys,
// driven by the item table. On the floor it is a body that falls, rests, glows and twinkles
// until the rogue takes it; elsewhere it is carried, worn, thrown or kept in loot.
class Item : public ColliderEntity, public RuneId {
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
    // The white glow that marks an item lying on the floor.
    static const std::shared_ptr<GlowFilter> DROP_GLOW_FILTER;

    // The item table: column name, then id. Decoded once at start-up from statsData.
    static nlohmann::json stats;
    // The embedded UTF-8 JSON text of the item table.
    static const char* const statsData;
    // The names under which the run knows its runes; shared with the stored run.
    static std::shared_ptr<std::vector<std::string>> runeNames;

    // Decodes statsData into stats; false (and stats left empty) when the text is broken.
    static bool decodeStats();

    // Identifies a rune kind for the rest of the run; the chaos rune stays unknown. The first
    // entry of the rune list (the inventory's when none is given) holding it is renamed.
    static void revealName(int n, MenuList* runesList = nullptr);

    int type = WEAPON;
    // Weapons and armour 1..20; 0 for runes, hearts, quest gems and keys; a face's race.
    int level = 0;
    std::string nameStr;
    int location = UNASSIGNED;
    bool stacked = false;
    int holyState = NO_CURSE;
    int twinkleCount = TWINKLE_DELAY;
    int range = 0;
    int position = HAT;
    // The character that has it equipped.
    std::weak_ptr<Entity> user;
    std::string uniqueNameStr; // empty: none
    // Character type bits of whoever last threw it, so a pick-up can hand it back.
    int autoEquip = 0;
    double damage = 0, attack = 0, defence = 0, stun = 0, knockback = 0, endurance = 0, leech = 0,
           thorns = 0, butcher = 0;
    // Enchantments in the order added; empty when there are none.
    std::vector<std::shared_ptr<Effect>> effects;
    // The projectile's clip class of a missile weapon; empty for the others.
    std::string missileGfxClass;

    // No graphic: tests and items that are only records.
    Item(int name = 0, int type = WEAPON, int level = 0);
    Item(std::shared_ptr<DisplayObject> mc, int name, int type, int level);

    void setStats();
    // The body from the graphic's bounds, widened by a pixel all round (8 x 8 when the
    // graphic is empty), with its bottom centre at map pixel (x, y).
    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = Collider::FALL, bool positionByBase = true);
    void main() override;
    virtual void collect(Character& character, bool print = true, bool caught = false);
    void dropToMap(int mx, int my, bool active = true);
    void destroyOnMap();
    void levelUp();
    virtual void setDroppedRender();
    // Whether the rune may enchant it: not past level 20 for xp and the leech kinds' leech,
    // portal only in the main dungeon, nor a rune whose enchantment stands at 20.
    bool enchantable(int runeName) const;
    // Curses the item unless it is blessed, already known as cursed, or indifference.
    void applyCurse();
    void revealCurse(bool identify = false);
    virtual void addBuff(Character& character);
    virtual void removeBuff(Character& character);
    void createUniqueNameStr();
    std::string toString() const { return nameToString(); }
    std::string nameToString() const override;
    std::string getEpitaph() const;
    void remove() override;
    bool stackable(const Item* other) const;
    std::shared_ptr<Item> copy() const;
    virtual std::string getHelpText() const;
    // The item element: attributes in a fixed order, then one effect child per enchantment.
    virtual Amf3Value toXML() const;
    void render() override;

    // The wearer, when it is a character that still exists.
    std::shared_ptr<Character> wearer() const;
    // The table name of a weapon or armour id, "" outside the table.
    static std::string tableName(int type, int name);
    // The race's name from the race table, "" outside it.
    static std::string raceName(int race);
    // The name the run knows a rune by: its table name once identified, else "?".
    static std::string runeName(int rune);

  protected:
    // The owner prefix of a worn item ("w: ", "m: ", with "t" for a throwable).
    std::string ownerPrefix(bool withThrowable) const;
    // The first of "cursed ", "blessed ", "enchanted " that applies, or "".
    std::string holyWord() const;

  private:
    // The graphic's bounds, taken when the body is made.
    Rectangle bounds;
    std::shared_ptr<FX> twinkleFx;
    // The ignore bits indifference gave its wearer's body, taken back when it comes off.
    int32_t addedIgnores = 0;

    // The steps of setStats, by type.
    void setWeaponStats();
    void setArmourStats();
    void setRuneStats();
    // The steps of main.
    bool parkWhenRestingOutside();
    void setVisibility();
    void pickUpByRogue();
    // The steps of collect.
    void leaveMap();
    void keepFor(Character& character, bool print, bool caught);
    void reEquipThrown();
    void clearFloorLook();
    // Out of a wall onto a passing tile of the live map.
    void displace();
    void twinkle();
    // A number of the item table: column, then entry; 0 when missing.
    static double column(const char* name, int i);
    static std::string text(const char* name, int i);
};
