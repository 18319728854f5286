#pragma once
#include "runtime/Sprite.h"

class Game;
class Renderer;

// The sleep scene with its dreams, shown while the rogue sleeps.
class Sleep : public Sprite {
  public:
    Game* game;
    Renderer* renderer;
    int steps = 0;
    bool dreamsReady = false;
    // Hidden until the rogue sleeps.
    Sleep(Game* game, Renderer* renderer) : game(game), renderer(renderer) { visible = false; }
    void main() { ++steps; }
    void initDreams() { dreamsReady = true; }
};
