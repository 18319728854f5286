#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Character.h"

class MinimapFX;
class Portal;

// The demon boss, carrier of the amulet. It lives in game.balrog, never in the entity list:
// the root steps it after the rogue. It waits on the stairs down, takes them when its brain
// asks, walks in ahead of the rogue on the next level, smashes gates it touches, and drops
// everything it carries when it dies. Its stored record moves with it from level to level.
class Balrog : public Character {
  public:
    static constexpr int DEFAULT_LIGHT_RADIUS = 3;
    static inline const std::string DEFAULT_UNIQUE_NAME_STR = "the balrog";
    static constexpr int STAIRS_DOWN_TAUNT = 0;
    static constexpr int ENTER_STAIRS_UP = 1;
    static constexpr int WANDER_LEVEL = 2;
    static constexpr int RESURRECT = 3;
    // Tiles its death blast spreads.
    static constexpr int DEATH_BLAST_REACH = 5;
    static inline const std::vector<std::string> DEATH_SOUNDS = {"BalrogDeath1", "BalrogDeath2",
                                                                 "BalrogDeath3"};

    bool mapInitialised = false;
    int levelState = ENTER_STAIRS_UP;
    std::shared_ptr<Portal> portalContact;
    int exitLevelCount = -1;
    bool consumedPlayer = false;

    // Its body stands with its bottom centre at (16, 16) until the level entry places it.
    Balrog(std::shared_ptr<DisplayObject> gfx, std::vector<std::shared_ptr<Item>> items,
           int levelState);

    void main() override;
    Amf3Value toXML() const override;
    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void death(const std::string& cause, bool decapitation = false,
               Character* aggressor = nullptr) override;
    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;

    // Its first frame on a level.
    void mapInit();
    void addMinimapFeature();
    // Starts the walk down the stairs and moves the stored record a level deeper.
    void exitLevel(const std::shared_ptr<Portal>& portal);
    void snapCamera();

    // The stored record's health as it may be used: not finite, negative or above the total
    // reads as none stored.
    static double storedHealth(double value, double total);

  private:
    std::shared_ptr<MinimapFX> minimapFX;

    // The generator as it stood before the character's own stats were drawn.
    Balrog(std::shared_ptr<DisplayObject> gfx, std::vector<std::shared_ptr<Item>> items,
           int levelState, uint32_t draws);

    // The steps of mapInit.
    void takeLevel();
    void arrive();
    // The steps of main.
    void smashGates();
    void stepStairs();
    void findContact();
    void stepExitWalk();
    void finishExitWalk();
    void holdUntilStepEnds();
    // game.balrog none, held until the step ends.
    void leaveTheRoot();
    // The steps of death.
    void deathBlast();
    void forgetRecord();
};
