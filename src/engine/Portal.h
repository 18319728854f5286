#pragma once
#include <memory>
#include <string>

#include "engine/Entity.h"
#include "runtime/Amf3Value.h"
#include "runtime/Rectangle.h"

class BitmapData;
class Character;
class Minion;
class MinimapFX;
class MovieClip;

// A passage between maps: stairs, magic portals, the ending portal home and the two clone
// portals that characters walk out of. One open portal per destination and level: a new one
// closes the old (game.portalHash) or deletes the stored record of it. Opening and closing
// animate the clip and cut a hole in the block picture that closing mends.
class Portal : public Entity {
  public:
    // states
    static constexpr int OPEN = 0;
    static constexpr int OPENING = 1;
    static constexpr int CLOSING = 2;
    // types
    static constexpr int STAIRS = 0;
    static constexpr int PORTAL = 1;
    static constexpr int MONSTER = 2;
    static constexpr int ENDING = 3;
    static constexpr int MINION = 4;

    static constexpr int OPEN_CLOSE_DELAY = 8;
    static constexpr double SCALE_STEP = 1.0 / OPEN_CLOSE_DELAY;
    static constexpr double GFX_STEP = 1;
    static constexpr int CLONE_ENTRY_DELAY = 8;
    static constexpr double UNDEAD_HEAL_RATE = 0.05;

    // The drawn clip and the classes of its two child clips.
    static constexpr const char* CLIP_NAME = "PortalMC";
    static constexpr const char* DEST_CLIP_NAME = "PortalDestMC";
    static constexpr const char* DIR_CLIP_NAME = "PortalDirMC";

    int state = OPEN;
    int type = STAIRS;
    bool seen = false;
    int targetLevel = 0;
    int targetType = 0;
    bool playerPortal = true;
    std::string hashKey;
    // The tile it stands on, in pixels.
    Rectangle rect;

    Portal();
    // Callers put a portal built active into game.portals (the game's list owns it).
    Portal(std::shared_ptr<DisplayObject> gfx, const Rectangle& rect, int type, int targetLevel,
           int targetType, int state = OPEN, bool active = true);

    static std::string makeHashKey(int type, int targetLevel, int targetType);
    // Opens a portal during play on the first floor at or below the tile, off any stairs.
    static std::shared_ptr<Portal> createPortal(int type, int mapX, int mapY, int targetLevel = 0,
                                                int targetType = 0, int fromLevel = 0,
                                                int fromType = 0);
    // A new portal clip at the tile's top-left corner, its destination and arrow chosen.
    static std::shared_ptr<MovieClip> getPortalGfx(int type, int mapX, int mapY, int targetLevel,
                                                   int targetType, int fromLevel, int fromType);
    // The console line after a passage; empty for the ending portal.
    static std::string usageMsg(int type, int targetLevel, int targetType);

    void main() override;
    void close();
    void reveal();
    void maskPortalBase(int level);
    // Arms a clone portal; the template loses its number and its items.
    void setCloneTemplate(const Amf3Value& xml = Amf3Value());
    void remove() override;
    Amf3Value toXML() const;

  private:
    int count = 0;
    std::shared_ptr<BitmapData> backgroundBuffer;
    std::shared_ptr<MinimapFX> minimapFX;
    Amf3Value cloneTemplate;
    int cloneEntryCount = 0;
    int cloneTotal = 0;
    std::shared_ptr<Character> clone;

    // The steps of main, by state.
    void stepOpening();
    void stepOpen();
    void stepClosing();
    void stepClones();
    void healUndead();
    void healUndeadCharacter(Character& c);
    void bringMinionBack();
    void releaseClone();
    bool tileSeen() const;
    void takeBackground();
    // Clears the square of half-side `half` centred on the tile in the block picture.
    void clearHole(int half);
    void restoreBackground();
    void finishClosing();
};
