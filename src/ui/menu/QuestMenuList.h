#pragma once

class Game;

// The quest log of the lore menu.
class QuestMenuList {
  public:
    static Game* game;
};
