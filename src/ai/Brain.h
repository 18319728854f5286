#pragma once
#include <memory>
#include <vector>

class Game;
class Character;

// A character's behaviour: picks targets from the side lists and steers. Not built yet: only
// the side lists and the voice delay.
class Brain {
  public:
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

    int state = 0;
    virtual ~Brain() = default;
    virtual void main() {}
    virtual void clear() {}
};
