#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

class Character;
class FX;

// An altar on a floor tile that answers one prayer: the rogue holds up over it, and two
// seconds later it grants a miracle drawn from the entries its zone offers, then breaks for
// good. A broken altar stays drawn into the level's pictures and is counted off the level.
class Altar : public Entity {
  public:
    static constexpr int IDLE = 0;
    static constexpr int ACTIVE = 1;
    static constexpr int TWINKLE_DELAY = 20;
    static constexpr int ACTIVE_DELAY = 60;
    // One row a zone; a level offers the rows up to its own zone.
    static inline const std::vector<std::vector<std::string>> MIRACLE_ZONES = {
        {"item", "explosion", "cog", "quest", "heal"},
        {"overworldPortal", "underworldPortal", "horror", "polymorph", "clones"},
        {"identify", "monsterPortal", "xp"},
        {"chaos"},
    };

    int state = IDLE;
    int twinkleCount = 0;
    Rectangle rect;
    std::weak_ptr<Character> target;
    int count = 0;

    Altar(std::shared_ptr<DisplayObject> gfx, int x, int y);

    // The entries a level of the zone offers, in row order.
    static std::vector<std::string> miraclesOf(int zone);

    void main() override;
    void pray(const std::shared_ptr<Character>& character);
    // Grants a random miracle to the target and breaks the altar.
    void miracle();
    // Breaks the altar: drawn empty into the level's pictures, out of its cell and the count.
    void kill();
    std::string nameToString() const override { return "?"; }
    void render() override;

  private:
    // The one twinkle, played again each time, so the frames allocate nothing.
    std::shared_ptr<FX> twinkleFx;
    void stepIdle();
    void stepActive();
    void twinkle();
    bool roguePrays() const;
    void grant(const std::string& entry, Character& t);
    void grantItem(Character& t);
    void grantEffect(Character& t, int effect, int level);
    void openAreaPortal(int area);
    void burst();
    void drawBroken();
    int mapLevel() const;
};
