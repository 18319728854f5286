#pragma once
#include <memory>
#include <string>

#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include "runtime/Sprite.h"

class BitmapData;
class Character;
class Item;
class DisplayObject;
class Game;
class MovieClip;
class Renderer;

// The clip of a special weapon or armour whose look follows its wearer's pose or is an
// effect on the wearer; it holds the editor clip that shows the item as its one child. The
// registry makes it for the ids its class tables give this class. Worn, it is drawn each
// frame with its wearer: followers hold the wearer's pose, the blood armour sheds blood,
// indifference keeps the wearer half seen, and the invisibility armour shows, one frame late,
// the scene behind the wearer cut to the wearer's silhouette.
class ItemClip : public Sprite {
  public:
    static constexpr int CAPTURE_WIDTH = 18;
    static constexpr int CAPTURE_HEIGHT = 18;
    // The capture box's corner from the wearer's clip origin, the bottom centre of its feet.
    static constexpr int dx = -CAPTURE_WIDTH / 2;
    static constexpr int dy = -CAPTURE_HEIGHT + 1;

    static Game* game;
    static Renderer* renderer;
    // Shared by every invisibility armour: the wearer's silhouette of this frame.
    static std::shared_ptr<BitmapData> characterMask;
    // The capture pictures' own rectangle, and where the box lies on the screen bitmap.
    static Rectangle rect;
    static Point point;
    // Stays at (0, 0): the corner of the capture pictures.
    static Point p;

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

    // The item's graphic when it is one of these, else null.
    static ItemClip* of(const Item* item);

    // The child clip's class for an item id and type, "" when it has none.
    static std::string childClass(int name, int type, int curseState = 0);

    // Puts the child clip into its look on the floor.
    virtual void setDropRender();
    // Put on: the chakram rests; the invisibility armour starts its refraction afresh.
    virtual void setEquipRender();
    // Thrown: the chakram spins, the leech weapon flies in its lunge.
    virtual void setThrowRender();
    // One frame of the worn item, after its wearer's clip shows the pose's frame; an item
    // hanging on no wearer is left alone.
    virtual void render(Character& character, MovieClip* wearerClip);

    // Makes the shared scratch pictures; once, when the renderer starts.
    static void init();

  private:
    // Held on a label: a clip playing or elsewhere goes there and stops.
    void holdLabel(const std::string& label);
    void renderArmour(Character& character, MovieClip* wearerClip);
    void shedBlood(const Character& character);
    // The refraction's steps.
    void refract(const Character& character);
    void captureSilhouette(DisplayObject& wearer);
    void keepLastPicture();
    void composeSceneBehind(const BitmapData& screen);
    void showLastPicture(BitmapData& screen);

    // Clips held on the wearer's pose label; they rest on "idle".
    bool followsWearer() const;
    // The chakram's spin, played only in flight; frame 1 is its resting picture.
    bool spins() const;
};
