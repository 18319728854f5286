#pragma once

class Game;
class Renderer;

// Base of the effects and particles the renderer draws over the level.
class FX {
  public:
    static Game* game;
    static Renderer* renderer;
    bool active = true;
    virtual ~FX() = default;
    virtual void main() {}
};
