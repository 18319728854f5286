#pragma once
#include <memory>
#include <string>

#include "runtime/Sprite.h"

class BitmapData;
class Game;
class MovieClip;
class Renderer;

// The clip of a special weapon or armour whose look follows its wearer's pose or is an
// effect on the wearer; it holds the editor clip that shows the item as its one child. The
// registry makes it for the ids its class tables give this class. Built so far: the child
// clip and its dropped, worn and thrown looks; following the wearer's pose is not built yet.
class ItemClip : public Sprite {
  public:
    static constexpr int CAPTURE_WIDTH = 18;
    static constexpr int CAPTURE_HEIGHT = 18;

    static Game* game;
    static Renderer* renderer;

    int itemName = 0;
    int type = 0;
    int curseState = 0;
    // The editor clip that shows the item; null for the invisibility armour.
    std::shared_ptr<MovieClip> gfx;
    // Invisibility armour only: the refraction pictures of the previous and current frame.
    std::shared_ptr<BitmapData> buffer;
    std::shared_ptr<BitmapData> bitmapData;
    bool bufferLoaded = false;

    ItemClip(int name = 0, int type = 0, int curseState = 0);

    // The child clip's class for an item id and type, "" when it has none.
    static std::string childClass(int name, int type, int curseState = 0);

    // Puts the child clip into its look on the floor.
    virtual void setDropRender();
    // Put on: the chakram rests; the invisibility armour starts its refraction afresh.
    virtual void setEquipRender();
    // Thrown: the chakram spins, the leech weapon flies in its lunge.
    virtual void setThrowRender();

  private:
    // Clips held on the wearer's pose label; they rest on "idle".
    bool followsWearer() const;
    // The chakram's spin, played only in flight; frame 1 is its resting picture.
    bool spins() const;
};
