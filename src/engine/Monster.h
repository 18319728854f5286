#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Character.h"

// An enemy of the monster races: arms itself once from its loot, parks when it strays beyond
// the live window, shows the enemy health bar while the rogue fights it, and on death drops
// its loot, may be butchered for its heart, and leaves the level's count. Elites fly a banner;
// an elite umber hulk gets up again, other elites blow up when they die.
class Monster : public Character {
  public:
    static constexpr double PLAYER_BUTCHER_CHANCE = 0.1;
    static constexpr double MINION_BUTCHER_CHANCE = 0.05;
    static constexpr double BARE_HANDED_BUTCHER_BONUS = 0.15;
    static constexpr double GNOLL_BUTCHER_BONUS = 0.1;
    static constexpr int DEATH_BLAST_REACH = 3;
    // How far beyond the live window it may stray before it parks: two tiles.

    bool mapInitialised = false;

    // (x, y) is the bottom centre of its tile.
    Monster(std::shared_ptr<DisplayObject> gfx, double x, double y, int name, int level,
            std::vector<std::shared_ptr<Item>> items = {}, int rank = NORMAL);
    // For tests: a monster with no body.
    Monster(std::shared_ptr<DisplayObject> gfx, int name, int level,
            std::vector<std::shared_ptr<Item>> items = {}, int rank = NORMAL);

    void createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                        int32_t state = 0, bool positionByBase = true) override;
    // Arms it from its loot; once.
    void mapInit();
    void main() override;
    void death(const std::string& cause, bool decapitation = false,
               Character* aggressor = nullptr) override;
    void applyDamage(double n, const std::string& source, double knockback = 0,
                     bool critical = false, Character* aggressor = nullptr,
                     bool defaultSound = true) override;
    Amf3Value toXML() const override;
    void remove() override;

    // The monster side's collider bits.
    static void addSideBits(Collider& c);

    // One counted thing of the level is gone; the last one completes the level.
    static void countCompletion();

  private:
    // What the positioned constructor hands on to the one that builds it: the rank, and the
    // generator as it stood before the character's own stats were drawn.
    struct Start {
        int rank;
        double x, y;
        uint32_t draws;
    };
    Monster(const Start& start, std::shared_ptr<DisplayObject> gfx, int name, int level,
            std::vector<std::shared_ptr<Item>> items);
    // The steps of construction.
    void takeRank(const Start& start);
    void addBanner();

    // True when the elite umber hulk got up again.
    bool eliteRevival();
    // A blast at its tile that spreads 3 tiles, deals its total health as the rogue's and
    // spares what her missiles pass.
    void deathBlast();
    void butcher(Character* killer);
    void leaveMonsterSide();
};
