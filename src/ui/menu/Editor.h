#pragma once
#include <memory>

class DisplayObject;

class Game;
class Renderer;

// The debug level editor; off unless switched on from the debug menu. Not built yet.
class Editor {
  public:
    Game* game;
    Renderer* renderer;
    bool active = false;
    // Its overlay, added to every play screen (none until the editor draws).
    std::shared_ptr<DisplayObject> bitmap;
    Editor(Game* game, Renderer* renderer) : game(game), renderer(renderer) {}
    void main() {}
    void deactivate() { active = false; }
};
