#pragma once

class Game;

// Draws lightning bolts into the renderer's lightning layer. Not built yet.
class Lightning {
  public:
    static Game* game;
};
