#pragma once
#include <optional>
#include <string>

#include "engine/Entity.h"
#include "geom/Pixel.h"

// A trap at a tile: pits, darts, mushrooms and monster portals. Not built yet: only its tile,
// its kind and whether it was found; revealing and disarming change only that flag.
class Trap : public Entity {
  public:
    static constexpr int PIT = 0;
    static constexpr int TELEPORT_DART = 1;
    static constexpr int STUN_MUSHROOM = 2;
    static constexpr int BLEED_DART = 3;
    static constexpr int CONFUSION_MUSHROOM = 4;
    static constexpr int FEAR_MUSHROOM = 5;
    static constexpr int MONSTER_PORTAL = 6;

    // The tile of the ceiling a dart gun hangs from; none for pits and monster portals.
    std::optional<Pixel> dartPos;
    bool revealed = false;
    bool disarmed = false;

    Trap(std::shared_ptr<DisplayObject> gfx, int x, int y, int kind,
         std::optional<Pixel> dartPos = std::nullopt)
        : Entity(std::move(gfx), false, false), dartPos(dartPos) {
        mapX = x;
        mapY = y;
        name = kind;
    }

    // "pit", "teleport", "stun", "bleed", "confusion", "fear", "monster"; empty when unknown.
    static std::string getName(int type) {
        static const char* const names[] = {"pit",       "teleport", "stun",   "bleed",
                                            "confusion", "fear",     "monster"};
        return type >= PIT && type <= MONSTER_PORTAL ? names[type] : "";
    }
    virtual void reveal() { revealed = true; }
    virtual void disarm() { disarmed = true; }
};
