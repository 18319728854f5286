#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Sprite.h"

class Game;
class TextBox;

// The story screen that ends a won game: one line at a time, white on black, the menu key
// moving on; after the last line a fade starts a new game.
class Epilogue : public Sprite {
  public:
    static constexpr int YENDOR = 0;
    static constexpr int NO_HUSBAND = 1;
    static constexpr int HUSBAND = 2;
    static constexpr int EMPTY_HANDED = 3;

    static constexpr int IDLE = 0;
    static constexpr int FADE_OUT = 1;
    static constexpr int FADE_IN = 2;

    static constexpr double FADE_STEP = 0.1;
    static constexpr double PROMPT_ALPHA = 0.7;
    static constexpr int REIGN_MIN = 20;
    static constexpr int REIGN_SPREAD = 20;

    // What the wanderer did, two of which a story tells.
    static const std::array<std::string, 4> DEEDS;
    // What the freed god let loose, three of which a story tells.
    static const std::array<std::string, 8> CALAMITIES;

    int type;
    int state = IDLE;
    std::vector<std::string> lines;
    size_t index = 0;
    std::string currentStr;
    std::shared_ptr<TextBox> textBox;
    std::shared_ptr<TextBox> prompt;
    Game* game;

    Epilogue(int type, Game* game);

    void main();
    void advance();

  private:
    bool minionPresent() const;
    std::string minionName() const;
    void buildLines();
    void addAscension();
    void addRuler();
    void addWanderer();
    void addHusband();
    void addEmptyHanded();
    void addReturn();
    void addClosing();
    void buildScreen();
    void waitForKey();
    void fadeOut();
    void fadeIn();
    void startClosing();
};
