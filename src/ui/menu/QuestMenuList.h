#pragma once

class Game;

// The quest log of the lore menu. Not built yet.
class QuestMenuList {
  public:
    static Game* game;
};
