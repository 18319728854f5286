#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ColliderEntity.h"

class Brain;
class Effect;
class Item;
class Portal;

// A fighting creature (and the map blocks that take hits), driven by the race table. Its
// equipment and effects are built; its body, movement and combat are not yet.
class Character : public ColliderEntity {
  public:
    // types (bit flags)
    static constexpr int PLAYER = 1;
    static constexpr int MONSTER = 2;
    static constexpr int MINION = 4;
    static constexpr int STONE = 8;
    static constexpr int HORROR = 16;
    static constexpr int GATE = 32;

    // races; also the indices of the race table and the asset registry's race tables
    static constexpr int ROGUE = 0;
    static constexpr int KOBOLD = 1;
    static constexpr int GOBLIN = 2;
    static constexpr int ORC = 3;
    static constexpr int TROLL = 4;
    static constexpr int GNOLL = 5;
    static constexpr int DROW = 6;
    static constexpr int CACTUAR = 7;
    static constexpr int NYMPH = 8;
    static constexpr int VAMPIRE = 9;
    static constexpr int WEREWOLF = 10;
    static constexpr int MIMIC = 11;
    static constexpr int NAGA = 12;
    static constexpr int GORGON = 13;
    static constexpr int UMBER_HULK = 14;
    static constexpr int GOLEM = 15;
    static constexpr int BANSHEE = 16;
    static constexpr int WRAITH = 17;
    static constexpr int MIND_FLAYER = 18;
    static constexpr int RAKSHASA = 19;
    static constexpr int BALROG = 20;
    static constexpr int SKELETON = 21;
    static constexpr int HUSBAND = 22;
    static constexpr int RACE_TOTAL = 23;

    // sexes
    static constexpr int ASEXUAL = 0;
    static constexpr int MALE = 1;
    static constexpr int FEMALE = 2;

    // states
    static constexpr int WALKING = 1;
    static constexpr int LUNGING = 2;
    static constexpr int QUICKENING = 3;
    static constexpr int EXITING = 4;
    static constexpr int ENTERING = 5;
    static constexpr int STUNNED = 6;
    static constexpr int SMITED = 7;

    // ranks
    static constexpr int NORMAL = 0;
    static constexpr int CHAMPION = 1;
    static constexpr int ELITE = 2;

    // hit bits
    static constexpr int MISS = 0;
    static constexpr int HIT = 1;
    static constexpr int CRITICAL = 2;
    static constexpr int STUN = 4;

    static constexpr int LUNGE_FORWARD = 0;
    static constexpr int LUNGE_BACK = 1;

    // The race table: column name, then race id. Decoded once at start-up from statsData.
    static nlohmann::json stats;
    // The embedded UTF-8 JSON text of the race table.
    static const char* const statsData;
    // The next serial number of a planned character.
    static int characterNumCount;

    // Decodes statsData into stats; false (and stats left empty) when the text is broken.
    static bool decodeStats();

    int type = MONSTER;
    int level = 0;
    int rank = NORMAL;
    int state = WALKING;
    int sex = ASEXUAL;
    int characterNum = -1;
    bool questVictim = false;
    bool asleep = false;
    bool quickenQueued = false;
    int mapProperties = 0;
    double health = 0;
    double totalHealth = 0;
    std::string nameStr;

    std::vector<std::shared_ptr<Item>> loot;
    // Attached effects; empty when none.
    std::vector<std::shared_ptr<Effect>> effects;
    // Effects set aside while the character is parked.
    std::vector<std::shared_ptr<Effect>> effectsBuffer;
    std::weak_ptr<Portal> portal;
    std::shared_ptr<Item> weapon;
    std::shared_ptr<Item> throwable;
    std::shared_ptr<Item> armour;
    std::string uniqueNameStr; // empty: none
    double xpReward = 0;
    bool undead = false;

    Character() : ColliderEntity(nullptr, false) {}

    // Takes the item out of its slot (weapon, armour, throwable) and returns it, or null.
    std::shared_ptr<Item> unequip(const std::shared_ptr<Item>& item);
    // Takes the item out of the loot when it is there.
    void dropItem(const std::shared_ptr<Item>& item);
    // Dismisses every effect.
    void removeEffects();
    // Re-applies the effects set aside, in order, and empties the buffer.
    void restoreEffects();
    // Parks the character with its effects set aside.
    void remove() override;
    std::string nameToString() const override;
};
