#pragma once
#include <memory>
#include <vector>

#include "runtime/Point.h"
#include "runtime/Rectangle.h"

class Game;
class Renderer;
class Portal;
class BlitSprite;
class FX;

// The overworld's ending: the stairs down rumble, crumble into pieces that drift up and break,
// and the way home opens where they stood. Made by the scenery when the overworld is entered
// with the ending flag; stepped once a drawn frame.
class CollapseEnding {
  public:
    static constexpr int FIRST_DELAY = 45;
    static constexpr int DEBRIS_DELAY = 240;
    static constexpr int SCREAM_DELAY = 30;
    static constexpr int HOME_PORTAL_DELAY = 10;
    static constexpr int BOLTS = 4;
    static constexpr int BLAST_SPREAD = 3;
    // Screams 20 to 79 frames apart; the first piece breaks 10 to 19 frames into the
    // crumbling, each later one 5 to 14 frames after the last.
    static constexpr int SCREAM_GAP = 20;
    static constexpr int SCREAM_GAP_SPREAD = 60;
    static constexpr int FIRST_BREAK = 10;
    static constexpr int FIRST_BREAK_SPREAD = 10;
    static constexpr int BREAK_GAP = 5;
    static constexpr int BREAK_GAP_SPREAD = 10;

    int firstDelay = FIRST_DELAY;
    int debrisDelay = DEBRIS_DELAY;
    int screamDelay = SCREAM_DELAY;
    // The fountain's source: the stairs' tile, closing toward its centre as the stairs go.
    Rectangle debrisRect;
    // Level objects the ending only looks at: they go with the level.
    std::weak_ptr<Portal> stairs;
    int fxDeathDelay = 0;
    std::vector<std::shared_ptr<BlitSprite>> blits;
    std::vector<std::shared_ptr<FX>> fx;
    std::shared_ptr<FX> cog;
    std::weak_ptr<Portal> homePortal;
    int homePortalDelay = 0;
    bool crumbling = false;
    bool homeOpened = false;

    explicit CollapseEnding(int mapHeight);

    // One frame; `quakeCount` is the scene's rumble countdown.
    void main(int& quakeCount);

    // The stairs' tile.
    int stairsX() const;
    int stairsY() const { return mapHeight - 2; }

  private:
    int mapHeight;
    // Where the stairs' graphic stands: its own position, else the stairs' tile.
    Point graphicAt;

    void calm();
    void findStairs();
    void rumble(int& quakeCount);
    void crumble();
    void breakStairs();
    void breakPiece();
    void openHomePortal();
    void holdCog() const;
    void strikeBolts();
    void takeAmulet() const;
    void fountain();
    Rectangle pieceRect(size_t i) const;
};
