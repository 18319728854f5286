#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "runtime/Rectangle.h"

class Rng;

// A line of the story written on a wall, across its tile and the tiles beside it: pressing up
// on it prints the line, and the line "elbereth" makes it a ward that sends attackers fleeing.
// Its glyphs are drawn once into the level's background, not by the writing.
class Writing : public Entity {
  public:
    // kinds, in `name`
    static constexpr int MESSAGE = 0;
    static constexpr int ELBERETH = 1;
    static constexpr int CHAR_TOTAL = 7;
    // Glyphs of at least two corner strokes: bottom-right 1, top-left 2, bottom-left 4,
    // top-right 8.
    static constexpr std::array<int, 11> CHAR_SHAPES = {15, 14, 7, 13, 11, 10, 5, 3, 12, 6, 9};

    // The embedded story lines: one JSON list of lines per main-dungeon level from 1.
    static const char* const storyData;
    static std::vector<std::vector<std::string>> story;
    // The glyph code of every story line, in the shape of `story`.
    static std::vector<std::vector<std::string>> storyCharCodes;
    // Shared by every "elbereth" line; empty until drawn.
    static std::string elberethCode;
    // The writings of the level being built or played; level assembly resets it.
    static std::vector<std::shared_ptr<Writing>> writings;

    std::string text;
    int level = 0;
    int index = 0;
    Rectangle rect;
    bool firstReading = false;

    // Decodes `story` from the embedded data, drawing nothing; false when the text is
    // broken (then `story` is empty).
    static bool decodeStory();
    // Decodes the story and draws every line's glyphs from the generator.
    static void createStoryCharCodes(Rng& random);
    static std::string getCode(Rng& random, const std::string& str = "");

    // Draws the glyphs of every writing of the level into the renderer's background picture.
    static void renderWritings();

    // Builds a writing and appends it to `writings`.
    static std::shared_ptr<Writing> create(int mapX, int mapY, std::string text, int level,
                                           int index);
    Writing(int mapX, int mapY, std::string text, int level, int index);
    // Reading on a press of up, and the ward while the rogue stands on it.
    void main() override;

  private:
    // Read during the current press of up.
    bool read = false;

    void readOn(const Rectangle& reader);
    void frightenOneMonster();
    static void ward();
    // The glyph values of the writing's code; empty when its story entry has none.
    std::vector<int> glyphs() const;
};
