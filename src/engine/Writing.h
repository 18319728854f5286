#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"

class Rng;

// A line of the story written on a wall, three tiles wide; "elbereth" makes it a ward. Not built
// yet: only its tile, text and place in the story.
class Writing : public Entity {
  public:
    // The current level's writings.
    static std::vector<std::shared_ptr<Writing>> writings;
    // The story lines, one list per main-dungeon level from 1.
    static std::vector<std::vector<std::string>> story;

    std::string text;
    int level = 0;
    int index = 0;
    bool ward = false;

    Writing(int mapX, int mapY, std::string text, int level, int index);
};
