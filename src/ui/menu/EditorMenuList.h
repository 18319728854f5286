#pragma once

class Game;
class Renderer;

// The debug level editor's switches and lists. Not built yet: only the switch values.
class EditorMenuList {
  public:
    static Game* game;
    static Renderer* renderer;
    static constexpr int OFF = 0;
    static constexpr int ON = 1;
};
