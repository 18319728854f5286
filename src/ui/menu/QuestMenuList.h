#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"
#include "ui/menu/MenuList.h"

class Character;
class Entity;
class Game;
class Menu;
class QuestMenuOption;

// The quest log under "lore" and the rules of quests: giving them, counting gems and kills
// towards them, paying for them, and the log's stored form in the run.
class QuestMenuList : public MenuList {
  public:
    static Game* game;

    // An empty log; menu is the game menu that owns the tree (may be null in tests).
    explicit QuestMenuList(Menu* menu = nullptr);

    // A new quest: a kill quest on a monster of the level when the coin says so and one
    // qualifies, else a collect quest whose gems fall on the level at once.
    void createQuest(const std::string& commissioner = "@");
    // Advances or completes the quests of one kind (QuestMenuOption's COLLECT, KILL,
    // MACGUFFIN). A quest gem always counts the level down once, quest or not.
    void questCheck(int type, const Entity* subject = nullptr);
    void questComplete(const std::shared_ptr<QuestMenuOption>& option);
    // The kill quest on a victim whose name changed follows the new name.
    void updateName(const Character& character);
    void reset();

    // The log from an array of quest elements; what is not a known quest is skipped.
    void loadFromArray(const Amf3Value& list);
    Amf3Value saveToArray() const;
    // The run's save: the stored run's "quests" value, and the log from a stored run.
    Amf3Value toXML() const { return saveToArray(); }
    void loadFromObject(const Amf3Value& gameState);

    std::shared_ptr<QuestMenuOption> quest(size_t i) const;

  private:
    Menu* menu;

    // The monsters that may be a kill quest's victim: parked ones first, else live ones.
    std::vector<std::shared_ptr<Character>> killCandidates() const;
    void giveCollectQuest(const std::string& commissioner);
    void dropGemsFor(const QuestMenuOption& quest);
    void countLevelDown();
    void announce(const std::string& title, const std::string& text);
    void markNew();
    void refreshMenu();
    void print(const std::string& line) const;
    std::string completionMessage(const std::shared_ptr<QuestMenuOption>& option);
};
