#pragma once

class Game;

// One quest of the quest log. Not built yet.
class QuestMenuOption {
  public:
    static Game* game;

    // quest kinds
    static constexpr int COLLECT = 1;
    static constexpr int KILL = 2;
    static constexpr int MACGUFFIN = 3;
};
