#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "geom/Pixel.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"

class Collider;
class Effect;
class MinimapFX;

// A trap in a floor: a pit that opens under the rogue, a dart gun in the ceiling, a clump of
// gas mushrooms or a monster portal. Only the rogue sets one off, by standing wholly on its
// trigger strip; standing by it lets her disarm it.
class Trap : public Entity {
  public:
    static constexpr int PIT = 0;
    static constexpr int TELEPORT_DART = 1;
    static constexpr int STUN_MUSHROOM = 2;
    static constexpr int BLEED_DART = 3;
    static constexpr int CONFUSION_MUSHROOM = 4;
    static constexpr int FEAR_MUSHROOM = 5;
    static constexpr int MONSTER_PORTAL = 6;

    static constexpr int PIT_COVER_DELAY = 7;
    static constexpr int GAS_DELAY = 60;
    static constexpr double DISARM_XP_REWARD = 1.0 / 30;
    static constexpr int MUSHROOMS_WIDTH = 24;
    static constexpr int MUSHROOMS_HEIGHT = 16;
    static constexpr double DART_SPEED = 5;

    Rectangle rect;
    bool contact = false;
    bool revealed = false;
    // The tile of the ceiling a dart gun hangs from; none for pits and monster portals.
    std::optional<Pixel> dartPos;
    // Darts only: the muzzle, the bottom centre of the ceiling tile.
    std::optional<Point> dartGun;
    Rectangle disarmingRect;
    bool disarmingContact = false;

    // The kind is the entity's name.
    Trap(std::shared_ptr<DisplayObject> gfx, int x, int y, int kind,
         std::optional<Pixel> dartPos = std::nullopt);

    // "pit", "teleport", "stun", "bleed", "confusion", "fear", "monster"; empty when unknown.
    static std::string getName(int type);

    void main() override;
    void resolveCollision();
    void checkGasTargets();
    void shootDart(const std::shared_ptr<Effect>& effect);
    virtual void reveal();
    virtual void disarm();
    std::shared_ptr<DisplayObject> createMushroomGfx(std::vector<Point>& points,
                                                     std::vector<int>& frames);

    bool isMushroom() const;
    bool isDart() const { return name == TELEPORT_DART || name == BLEED_DART; }
    // Frames of gas still to come, and the effects this clump's gas has put on characters.
    int gasLeft() const { return gasCount; }
    const std::vector<std::shared_ptr<Effect>>& gassed() const { return targets; }
    const std::vector<int>& mushroomLooks() const { return mushroomFrames; }
    const std::vector<Point>& mushroomBases() const { return mushroomPoints; }

  private:
    int effectName = 0;
    int pitCoverCount = 0;
    Rectangle gasRect;
    int gasCount = 0;
    std::shared_ptr<MinimapFX> minimapFX;
    std::vector<std::shared_ptr<Effect>> targets;
    std::vector<Point> mushroomPoints;
    std::vector<int> mushroomFrames;
    // The query list of the gas, kept so a frame of gas allocates nothing.
    std::vector<std::shared_ptr<Collider>> touching;

    std::shared_ptr<Trap> self() { return std::static_pointer_cast<Trap>(shared_from_this()); }
    int effectLevel() const;
    bool rogueOnTrigger() const;
    bool rogueInReach() const;
    void stepTrigger();
    void stepGas();
    void stepDisarmReach();
    void stepPitCover();
    void openPit();
    void dropWhatStandsOnThePit();
    void drawOpenPit();
    void openPitInGraphs();
    void releaseGas();
    void openMonsterPortal();
    // Out of its cell and the rogue's reach, marked off on the minimap and the level's count.
    void useUp();
    void flashOrUnmarkOnMinimap();
    void leaveRoguesReach();
    void rewardDisarm();
    void shedDisarmDebris();
};
