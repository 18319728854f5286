#pragma once
#include <string>

#include "runtime/Amf3Value.h"
#include "ui/menu/MenuOption.h"

class Character;
class Game;

// One quest of the quest log: a line that is read, not chosen, with what it still wants and
// the experience it pays.
class QuestMenuOption : public MenuOption {
  public:
    static Game* game;

    static constexpr double XP_REWARD = 1.0 / 15;
    // quest kinds
    static constexpr int COLLECT = 1;
    static constexpr int KILL = 2;
    static constexpr int MACGUFFIN = 3;
    static constexpr int ASCEND = 4;

    static inline const std::string AMULET_LABEL = "get the amulet of yendor";
    static inline const std::string ALTAR_COMMISSIONER = "rng";

    int type = 0;
    // A collect quest's gems still wanted; a kill quest's victim (its characterNum).
    int num = 0;
    std::string commissioner;
    double xpReward = 0;

    // A quest of a kind; type 0 has no label of its own (the stored reader fills it).
    explicit QuestMenuOption(int type = 0, std::string commissioner = "",
                             const Character* subject = nullptr);

    // The quest from a stored element; null for an element of no known kind.
    static std::shared_ptr<QuestMenuOption> fromXML(const Amf3Value& xml);
    // One gem fewer, never below none, and the label rebuilt.
    void collect();
    Amf3Value toXML() const;

    static std::string collectLabel(int num);
    static std::string killLabel(const Character& victim);

  private:
    void makeCollect();
    void makeKill(const Character& victim);
};
