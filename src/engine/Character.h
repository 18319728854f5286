#pragma once
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ColliderEntity.h"
#include "geom/Tile.h"
#include "phys/Collider.h"
#include "runtime/ColorTransform.h"
#include "runtime/GlowFilter.h"

class Amf3Value;
class Brain;
class CollisionWorld;
class Effect;
class FX;
class Item;
class Point;
class Portal;
struct MissileLaunch;

// A fighting creature (and the map blocks that take hits), driven by the race table:
// setStats turns race, level and rank into its numbers. It walks, climbs, strikes, takes
// damage, levels up, changes race and dies; its brain (if any) sets its intent bits.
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
    // The first two levels' monsters are planned a level below the table's first row.
    static constexpr int MIN_LEVEL = -1;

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

    // direction bits: the collider's
    static constexpr int UP = Collider::UP;
    static constexpr int RIGHT = Collider::RIGHT;
    static constexpr int DOWN = Collider::DOWN;
    static constexpr int LEFT = Collider::LEFT;

    // hit bits; a critical result is CRITICAL | STUN
    static constexpr int MISS = 0;
    static constexpr int HIT = 1;
    static constexpr int CRITICAL = 2;
    static constexpr int STUN = 4;

    // which hand strikes
    static constexpr int LUNGE_FORWARD = 0;
    static constexpr int LUNGE_BACK = 1;

    // sound groups
    static inline const std::array<std::vector<std::string>, 3> HIT_SOUNDS = {{
        {"bloodHit1", "bloodHit2", "bloodHit3", "bloodHit4"},
        {"boneHit1", "boneHit2", "boneHit3", "boneHit4"},
        {"stoneHit1", "stoneHit2", "stoneHit3", "stoneHit4"},
    }};
    static inline const std::vector<std::string> QUICKENING_SOUNDS = {"quickening1", "quickening2",
                                                                      "quickening3"};
    static constexpr int FLOOR_STEP_SOUND = 0;
    static constexpr int LADDER_STEP_SOUND = 1;
    static inline const std::array<std::vector<std::string>, 2> STEP_SOUNDS = {{
        {"floorStep1", "floorStep2"},
        {"ladderStep1", "ladderStep2"},
    }};
    static inline const std::vector<std::string> SMITE_SOUNDS = {"star1", "star2", "star3",
                                                                 "star4"};
    static inline const std::vector<std::string> STUN_SOUNDS = {"stun1", "stun2", "stun3"};
    static inline const std::vector<std::string> SLASH_SOUNDS = {"slash1", "slash2"};

    // tuning
    static constexpr double LADDER_LEFT = 3;
    static constexpr double LADDER_RIGHT = 12;
    static constexpr double STAIRS_SPEED = 2;
    static constexpr int PORTAL_STEPS = 8;
    static constexpr double PORTAL_DISTANCE = STAIRS_SPEED * PORTAL_STEPS;
    static constexpr int MOVE_DELAY = 3;
    static constexpr double CRITICAL_HIT = 0.94;
    static constexpr double CRITICAL_MISS = 0.05;
    static constexpr int QUICKENING_DELAY = 90;
    static constexpr double STUN_DECAY = 1.0 / 90;
    static constexpr double SPECIAL_ATTACK_PER_LEVEL = 1.0 / 40;
    static constexpr double MAX_SPEED_MODIFIER = 2;
    static constexpr double MIN_SPEED_MODIFIER = 0.5;
    static constexpr double MIN_PROTECTION_MODIFIER = 0.5;
    static constexpr double SMITED_SPEED = 8;
    static constexpr double SMITE_DAMAGE_RATIO = 1.5;
    static constexpr double SMITE_PER_LEVEL = 0.05;
    static constexpr double QUICKENING_PER_LEVEL = 0.5;
    static constexpr double JUMP_VELOCITY = -7;
    static constexpr double KNOCKBACK_DAMPING = 0.6;
    static constexpr double KNOCKBACK_DIST = 16;
    // none; a flat silhouette of full red; a red tint
    static inline const std::array<ColorTransform, 3> INFRAVISION_COLS = {
        ColorTransform(), ColorTransform(1, 0, 0, 1, 255, 0, 0, 0),
        ColorTransform(1, 0.7, 0.7, 1, 50, 0, 0, 0)};
    static inline const GlowFilter QUEST_VICTIM_FILTER{0xAA0000, 0.5, 2, 2, 1000};

    // The race table: column name, then race id. Decoded once at start-up from statsData.
    static nlohmann::json stats;
    // One column of the race table by reference (an empty list when it has none), so that
    // making a character copies no part of the table.
    static const nlohmann::json& statsColumn(const char* key);
    // The embedded UTF-8 JSON text of the race table.
    static const char* const statsData;
    // The next serial number of a planned character.
    static int characterNumCount;

    // Decodes statsData into stats; false (and stats left empty) when the text is broken.
    static bool decodeStats();

    std::vector<std::shared_ptr<Item>> loot;
    // Null: none (stones, gates, a character under test).
    std::shared_ptr<Brain> brain;
    // Attached effects; empty when none.
    std::vector<std::shared_ptr<Effect>> effects;
    // Effects set aside while the character is parked.
    std::vector<std::shared_ptr<Effect>> effectsBuffer;
    std::weak_ptr<Portal> portal;
    std::shared_ptr<Item> weapon;
    std::shared_ptr<Item> throwable;
    std::shared_ptr<Item> armour;
    // Stepped by the character itself, never in effects or game.effects.
    std::shared_ptr<Effect> racialEffect;
    bool questVictim = false;
    int level = 0;
    int type = MONSTER;
    int state = WALKING;
    std::string nameStr;
    std::string uniqueNameStr; // empty: none
    int dir = 0;
    int looking = RIGHT;
    int actions = 0;
    bool moving = false;
    double attackCount = 0;
    double stunCount = 0;
    int mapProperties = 0;
    int moveFrame = 0;
    int moveCount = 0;
    int quickeningCount = 0;
    double tileCenter = 0;
    std::weak_ptr<Character> victim;
    bool stepNoise = false;
    int stepSound = 0;
    bool inTheDark = false;
    int debrisType = 0;
    int missileIgnore = 0;
    int infravisionRenderState = 0;
    int characterNum = -1;
    bool quickenQueued = false;
    bool canJump = false;
    std::vector<std::string> voice;
    bool asleep = false;
    bool resurrect = false;
    int lungeState = LUNGE_FORWARD;
    int twinkleCount = 0;
    std::shared_ptr<DisplayObject> bannerGfx;
    // The elite vampire's twinkle, played again each time.
    std::shared_ptr<FX> twinkleFx;
    bool stomping = false;
    int equipmentGfxLayerUpdateCount = 0;
    double speed = 0;
    double speedModifier = 1;
    double attackSpeed = 0;
    double attackSpeedModifier = 1;
    double health = 0;
    double totalHealth = 0;
    double damage = 0;
    double xpReward = 0;
    double attack = 0;
    double defence = 0;
    double stun = 0;
    double knockback = 0;
    double endurance = 0;
    int infravision = 0;
    double leech = 0;
    double thorns = 0;
    bool indifferent = false;
    double losBorder = 0;
    bool specialAttack = false;
    bool undead = false;
    double protectionModifier = 1;
    double bravery = 1;
    double smiteDamage = 0;
    int rank = NORMAL;
    int sex = ASEXUAL;

    Character() : ColliderEntity(nullptr, false) {}
    // (x, y) is the bottom centre of the body; the collider stays out of the world until the
    // tile manager, the level entry or the end of a walk-in adds it.
    Character(std::shared_ptr<DisplayObject> gfx, double x, double y, int name, int type, int level,
              bool addToEntities = true);
    // The body's callbacks name this character: they are cut when it goes.
    ~Character() override;

    // --- movement and states (CharacterMove.cpp) ---
    // Width from the race table, height from the graphic's bounds; a wall walker gets a
    // FilterCollider. Callbacks for everyone but stones.
    virtual void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                                int32_t state = 0, bool positionByBase = true);
    void main() override;
    bool canClimb() const;
    void centerOnTile();
    void ledgeDrop();
    void jump();
    void enterLevel(const std::shared_ptr<Portal>& portal, int dir = RIGHT);
    // A wraith, or an elite banshee.
    static bool isWallWalker(int race, int rank);
    // How far beyond the live window a monster, the minion or a clone strays before its
    // frame gives it up (parks it, summons it, drops it).
    static constexpr double STRAY_BORDER = 2 * Tile::SCALE;
    // Its body no longer touches the live window grown by STRAY_BORDER.
    bool strayed() const;
    // Names this character as its body's owner. A body made in the constructor cannot name
    // it yet, so main does it on the first frame; code that meets a character earlier calls it.
    void ownCollider();

    // --- melee, to-hit and damage (CharacterCombat.cpp) ---
    // The hit bits of one attack; without an item the hand of the current lunge is used.
    int hit(Character& target, int range, const Item* item = nullptr);
    virtual void applyDamage(double n, const std::string& source, double knockback = 0,
                             bool critical = false, Character* aggressor = nullptr,
                             bool defaultSound = true);
    virtual void applyHealth(double n);
    virtual void applyStun(double delay);
    virtual void applyWeaponEffects(const Item& item);
    bool enemy(const Character& target) const;
    virtual void stompCallback(Collider* stomper);

    // --- death, levels and quickening (CharacterDeath.cpp) ---
    virtual void death(const std::string& cause, bool decapitation = false,
                       Character* aggressor = nullptr);
    virtual void levelUp();
    // Shows health and total health on the HUD bar that follows this character, if any.
    virtual void updateHealthBar() {}
    virtual void quicken();
    void finishQuicken();
    virtual void smite(int dir, double damage);
    void bufferEffects();

    // --- racial attacks and race change (CharacterRace.cpp) ---
    void racialAttack(Character& target, int hitResult);
    virtual void changeName(int name, std::shared_ptr<DisplayObject> gfx = nullptr);
    void questTarget();
    // The race a curse or a form theft gives: into a worn face while it is worn, else at once.
    void takeCursedRace(int race);
    // Heard at a nymph's tile when it steals.
    static inline const std::string THEFT_SOUND = "pickUp";

    // --- record and drawing (CharacterRecord.cpp, CharacterRender.cpp) ---
    virtual Amf3Value toXML() const;
    void render() override;

    // Recomputes every stat from race (name), level and rank through the race table, and
    // heals fully. Equipment comes off first and goes back on last.
    void setStats();
    // A random proper name of the race, drawn with game.random.
    void createUniqueNameStr();

    // --- equipment and shooting (CharacterEquipment.cpp) ---
    // Puts the item into its slot (the throwable's with throwing, else by its kind); the slot
    // must be empty. Armour enchantments act on the wearer while it is worn.
    virtual std::shared_ptr<Item> equip(const std::shared_ptr<Item>& item, bool throwing = false);
    // Takes the item out of its slot and returns it; null, changing nothing, when not worn.
    virtual std::shared_ptr<Item> unequip(const std::shared_ptr<Item>& item);
    // Fires the missile weapon or throws the throwable (type ITEM), or casts the effect as a
    // thrown rune (type RUNE; rune is the rune item thrown, if any). False when no shot left:
    // the attack is not ready, the shooter stands in a wall, or no missile can fly.
    virtual bool shoot(int type, std::shared_ptr<Effect> effect = nullptr,
                       std::shared_ptr<Item> rune = nullptr);
    // A thrown item that missed this character as it faced it.
    void catchThrowable(const std::shared_ptr<Item>& item);
    // 0, 1 or 2: the rogue's darkness overlay thins, anyone else sees further.
    void setInfravision(int value);
    // Falling asleep stops the character where it stands.
    virtual void setAsleep(bool value);
    // Restacks the worn items' graphics in the clip: the striking hand and the climbing
    // banner in front of the body, the rest behind it.
    virtual void setEquipmentGfxLayers();
    // Takes the item out of the loot when it is there.
    void dropItem(const std::shared_ptr<Item>& item);
    // Arms itself from its loot in order: a weapon, armour other than indifference, then a
    // thrown weapon, stopping once all three are set.
    void equipFromLoot();
    // Every loot item comes off and falls at its tile; the loot is then empty.
    void dropLootToMap();
    // Dismisses every effect.
    void removeEffects();
    // Re-applies the effects set aside, in order, and empties the buffer.
    void restoreEffects();
    // Parks the character with its effects set aside.
    void remove() override;
    // The proper name when there is one, else the race's name.
    std::string nameToString() const override;

  protected:
    // A number of the race table for this race: column, then the race's entry.
    double column(const char* name) const;
    // The shared inventory's entry of an item that changed hands shows its new holder.
    void showInInventory(const Item& item) const;
    // The frame of a character with a brain: its tile's centre, the brain while it walks or
    // lunges awake, then the character's own frame.
    void stepWithBrain();
    virtual void hitFloor();
    virtual void move();
    virtual void meleeAttack(const std::shared_ptr<Character>& target);

  private:
    int hitResult = MISS;

    // --- melee steps (CharacterCombat.cpp) ---
    // What one strike carries from step to step.
    struct Strike {
        int dir = 0;
        // The hand that strikes, and the same when it is a melee weapon; either may be null.
        const Item* item = nullptr;
        const Item* meleeItem = nullptr;
        double weaponX = 0;
        double weaponY = 0;
        double damping = 1;
        double knockback = 0;
        double damage = 0;
    };
    void startStrike(Strike& s, Character& target);
    void takeStrikingHand(Strike& s);
    void holdTarget(Character& target) const;
    void enchantTarget(const Strike& s, Character& target) const;
    void racialStrike(Character& target);
    void strikeKnockback(Strike& s) const;
    void strikeStun(const Strike& s, Character& target) const;
    void strikeDamage(Strike& s, const Character& target) const;
    void backstab(Strike& s, const Character& target) const;
    void criticalDamage(Strike& s) const;
    void smiteTarget(Strike& s, Character& target);
    void leechTarget(const Strike& s, const Character& target);
    void damageTarget(const Strike& s, Character& target);
    void sufferThorns(const Strike& s, const Character& target);
    void bloodSpurt(const Strike& s, const Character& target) const;
    void endLunge(const std::shared_ptr<Character>& target);
    void hitAndRun(const std::shared_ptr<Character>& target);
    // A stone or a gate: map blocks that take hits but no holds, effects or leeching.
    bool isBlock() const { return (type & (STONE | GATE)) != 0; }
    // What is left of a push or a stun on this character: 1 - endurance with armour, at least 0.
    double damping() const;

    // --- death and smiting steps (CharacterDeath.cpp) ---
    void burstIntoDebris();
    void leaveHeadAndCorpse();
    void printDeath(const std::string& cause, const std::string& method) const;
    void rewardTheRogue() const;
    void leaveTheWorld();
    bool resistSmite(int dir);
    void faceTheBlow(int dir);
    // Dismisses the first effect; one put on the list by hand is taken off directly.
    void takeOffFirstEffect(bool buffer);
    // This character's own owner, or null when nothing shares it.
    std::shared_ptr<Character> self();
    // The steps of move and main (CharacterMove.cpp).
    void walkStep(double m);
    void grabLadder();
    void passLedges();
    void strikeByWalking();
    void climbStep(double m);
    void stunStep();
    void smitedStep();
    void lungeStep(double m);
    std::shared_ptr<Character> backStrikeTarget(double m) const;
    void quickenStep();
    void strikeBolt(double startX, double startY, bool rightBolt);
    void enterStep();
    void finishEntering();
    void testDarkness();
    void tintForInfravision();
    bool standsOnLedge() const;
    // The enemy owning the collider on one side, if any.
    std::shared_ptr<Character> enemyAt(const std::weak_ptr<Collider>& contact) const;

    // The steps of render (CharacterRender.cpp).
    void placeClip();
    void faceLooking();
    void drawTent();
    void countWalk();
    void showPoseFrame();
    const char* poseLabel() const;
    void fadeIn();
    void placeWeapon();
    void placeThrowable();
    void showHeld(DisplayObject& held, const Point& hand, const Point* otherHand) const;
    void placeArmour();
    void showBanner();
    void drawClip();
    void drawOverlays();
    void twinkle();
    bool backLunge() const { return state == LUNGING && lungeState == LUNGE_BACK; }

    // --- equipment and shooting steps (CharacterEquipment.cpp) ---
    // The clip whose frames restack the worn graphics on arrival, and the clip that carries
    // the scripts doing it (put on when it is first drawn, so that holding the layers later
    // takes nothing from the heap).
    std::weak_ptr<DisplayObject> layeredClip;
    std::weak_ptr<DisplayObject> scriptedClip;
    void wearArmour(const std::shared_ptr<Item>& item);
    void holdLayersOnFrameChange();
    void scriptLayerHold();
    bool readyToShoot(int kind, const std::shared_ptr<Effect>& effect) const;
    void loadRune(MissileLaunch& launch, std::shared_ptr<Effect> effect,
                  std::shared_ptr<Item> rune);
    void loadThrowable(MissileLaunch& launch);
    void loadAmmunition(MissileLaunch& launch);
    void shotSound(MissileLaunch& launch) const;
    void aimLaunch(MissileLaunch& launch);
    // The darkness overlay for the rogue, the sight border for anyone else.
    void showInfravision();

    struct Equipment {
        std::shared_ptr<Item> weapon, armour, throwable;
    };
    // The steps of setStats, in order.
    Equipment takeOffEquipment();
    void clampRaceAndLevel();
    void setRaceName();
    void setHealthByRank();
    void setLevelledStats();
    void setFixedStats();
    void setDebrisType();
    void setRaceInfravision();
    void setLeechAndThorns();
    void addKoboldLearning();
    void applyAttachedEffects();
    void createRacialEffect();
    void setSpecialAttack();
    void putOnEquipment(const Equipment& kept);

    // racial attacks and race change (CharacterRace.cpp)
    bool racialPowerStrikes(int hitResult);
    // A rune at this character's level, thrown at the target.
    void castOn(Character& target, int rune);
    void steal(Character& target);
    void werewolfCurse(Character& target);
    void stealForm(Character& target);
    void drainLevel(Character& target);
    // The polymorph sound and rising sparks of a race change.
    void raceChangeShow();
    void rebuildCollider(int oldRace);
    bool strandedAfterWalls(const CollisionWorld& world) const;
    void keepHealthShare();

    // Base column plus its "levels" column times the level, never below zero.
    double levelled(const char* base, const char* perLevel) const;
};
