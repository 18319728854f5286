#pragma once
#include <memory>
#include <vector>

class Game;
class Character;

// A character's behaviour: picks targets from the side lists and steers. Not built yet: only
// the side lists, the voice delay and the state entries' bookkeeping.
class Brain {
  public:
    // allegiances
    static constexpr int PLAYER = 0;
    static constexpr int MONSTER = 1;
    static constexpr int NONE = 2;
    // states
    static constexpr int PATROL = 0;
    static constexpr int PAUSE = 1;
    static constexpr int ATTACK = 2;
    static constexpr int FLEE = 3;

    static Game* game;
    static constexpr int VOICE_DELAY = 30;
    // Half-size in pixels of a character's sight box, and what each step of infravision adds.
    static constexpr double DEFAULT_LOS_BORDER = 100;
    static constexpr double INFRAVISION_LOS_BORDER_BONUS = 200;
    // The monsters' shared voice cool-down.
    static int voiceCount;
    static std::vector<std::shared_ptr<Character>> playerCharacters;
    static std::vector<std::shared_ptr<Character>> monsterCharacters;

    static void initCharacterLists();

    // The character it drives; it owns this brain.
    Character* char_ = nullptr;
    int allegiance = MONSTER;
    std::weak_ptr<Character> leader;
    std::weak_ptr<Character> target;
    int state = PATROL;
    bool wallWalker = false;
    // Frames of confusion left.
    int confusedCount = 0;

    Brain() = default;
    Brain(Character* c, int allegiance, std::shared_ptr<Character> leader = nullptr)
        : char_(c), allegiance(allegiance), leader(std::move(leader)) {}
    virtual ~Brain() = default;
    virtual void main() {}
    virtual void clear() {
        state = PATROL;
        target.reset();
    }
    virtual void flee(const std::shared_ptr<Character>& from) {
        state = FLEE;
        target = from;
    }
    virtual void attack(const std::shared_ptr<Character>& at) {
        state = ATTACK;
        target = at;
    }
    void confuse(int delay) { confusedCount += delay; }
};
