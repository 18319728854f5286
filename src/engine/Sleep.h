#pragma once
#include "runtime/Sprite.h"

class Game;
class Renderer;

// The sleep scene with its dreams, shown while the rogue sleeps. Not built yet: a hidden,
// empty display object.
class Sleep : public Sprite {
  public:
    Game* game;
    Renderer* renderer;
    // Hidden until the rogue sleeps.
    Sleep(Game* game, Renderer* renderer) : game(game), renderer(renderer) { visible = false; }
    void main() {}
    void initDreams() {}
};
