#pragma once
#include "runtime/Sprite.h"

class Game;
class Renderer;
class Library;

// The clip of a worn or dropped item that has no editor clip of its own; it follows the
// wearer's animation. The registry makes it with the item's id and type. Not built yet: it
// shows the placeholder picture and follows nothing.
class ItemClip : public Sprite {
  public:
    static Game* game;
    static Renderer* renderer;
    int itemName = 0;
    int type = 0;
    int curseState = 0;
    ItemClip(int name = 0, int type = 0, int curseState = 0)
        : itemName(name), type(type), curseState(curseState) {
        this->name = "ItemClip";
    }
    // Until items are drawn by code, the marked placeholder picture stands in.
    void build(const Library& library);
};
