#pragma once
#include <memory>
#include <string>

#include "engine/Character.h"

class MenuOption;
class MinimapFX;
class Portal;

// The rogue's undead companion: follows her (or, in two-player mode, answers to the arrow
// keys), fights on her side, levels with her, sleeps when she sleeps and teleports to her
// when summoned or left behind. At most one exists; it is carried from level to level.
class Minion : public Character {
  public:
    static constexpr int ENTER_DELAY = 30;
    static inline const std::string DEFAULT_UNIQUE_NAME_STR = "the minion";
    static inline const std::string REVEALED_UNIQUE_NAME_STR = "@";

    int enterCount = 0;
    bool queueSummons = false;
    bool canMenuAction = false;
    std::shared_ptr<MinimapFX> minimapFeature;

    // For records and tests: a skeleton with no body.
    Minion();
    // (x, y) is the bottom centre. Use make: a minion joins the player side once it exists.
    Minion(std::shared_ptr<DisplayObject> gfx, double x, double y, int name);
    static std::shared_ptr<Minion> make(std::shared_ptr<DisplayObject> gfx, double x, double y,
                                        int name);

    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    void main() override;
    void death(const std::string& cause, bool decapitation = false,
               Character* aggressor = nullptr) override;
    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;
    void applyHealth(double n) override;
    void setAsleep(bool value) override;
    std::shared_ptr<Item> equip(const std::shared_ptr<Item>& item, bool throwing = false) override;
    std::shared_ptr<Item> unequip(const std::shared_ptr<Item>& item) override;

    void addMinimapFeature();
    void prepareToEnter(const std::shared_ptr<Portal>& portal);
    void teleportToPlayer();
    // The brain and commands for game.multiplayer.
    void setMultiplayer();
    void lockMenuActions();
    void unlockMenuActions();

    // The player side's collider bits, shared with the clones.
    static void addSideBits(Collider& c);
    // Whether a character of the rogue's side has something to shoot or throw.
    static bool missileCondition(const Character& c);
    // A shoot/throw toggle names what the character holds: "throw" with a throwable.
    static void labelMissileOption(MenuOption& option, const Character& c);

    void updateHealthBar() override;

  private:
    bool stepDelayedEntry();
    void stepSummons();
};
