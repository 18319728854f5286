#include "ai/Brain.h"

Game* Brain::game = nullptr;
int Brain::voiceCount = 0;
std::vector<std::shared_ptr<Character>> Brain::playerCharacters;
std::vector<std::shared_ptr<Character>> Brain::monsterCharacters;

void Brain::initCharacterLists() {
    playerCharacters.clear();
    monsterCharacters.clear();
}
