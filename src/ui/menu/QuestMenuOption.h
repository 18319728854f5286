#pragma once

class Game;

// One quest of the quest log. Not built yet.
class QuestMenuOption {
  public:
    static Game* game;
};
