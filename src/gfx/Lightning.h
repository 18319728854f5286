#pragma once

class Game;

// Draws lightning bolts into the renderer's lightning layer.
class Lightning {
  public:
    static Game* game;
};
