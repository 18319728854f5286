#pragma once

class Game;

// One quest of the quest log.
class QuestMenuOption {
  public:
    static Game* game;
};
