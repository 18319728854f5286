#pragma once

class Entity;
class Game;

// The quest log of the lore menu. Not built yet: quests are neither given nor checked.
class QuestMenuList {
  public:
    static Game* game;

    // Advances or completes the quests of one kind (QuestMenuOption's COLLECT, KILL,
    // MACGUFFIN). Not built yet: there are no quests to advance.
    void questCheck(int type, const Entity* subject = nullptr) {
        (void)type;
        (void)subject;
    }
};
