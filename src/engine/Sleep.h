#pragma once
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ColorTransform.h"
#include "runtime/Point.h"
#include "runtime/Rectangle.h"
#include "runtime/Sprite.h"

class FadeLight;
class Game;
class Renderer;
class TextBox;

// The sleep scene: a campfire burns down while the camp's noise draws monsters, then the view
// goes black, both sleepers heal and a dream (or near the demon, a nightmare) drifts in line
// by line. The campfire is a lingering light on her tile; the fade lasts while it burns.
class Sleep : public Sprite {
  public:
    static constexpr int HEIGHT = 240 - 35;
    static constexpr double HEAL_RATE = 1.0 / 240;
    static constexpr int AGGRO_DELAY = 60;
    static constexpr int ANIM_DELAY = 30;
    static constexpr double CHAR_COL_STEP = 1.0 / 30;
    static constexpr int DREAM_DELAY = 120;
    static constexpr int NIGHTMARE_RANGE = 3;
    static constexpr int MENU_SLEEP = 0;
    static constexpr int MENU_WAKE_UP = 1;
    static constexpr int ROLL_IN_TEXT = 0;
    static constexpr int HOLD_TEXT = 1;
    static constexpr int ROLL_OUT_TEXT = 2;
    static const ColorTransform NIGHTMARE_COL;

    static const char* const dreamsData;
    static const char* const nightmaresData;
    // Dreams by zone (dungeons, sewers, caves, chaos), and the demon's nightmares.
    static std::vector<std::vector<std::string>> dreams;
    static std::vector<std::string> nightmares;

    Game* game;
    Renderer* renderer;
    bool active = false;
    std::shared_ptr<TextBox> textBox;
    int animState = ROLL_IN_TEXT;
    std::vector<std::string> dreamList;
    int dreamCount = 0;
    // The campfire of this sleep, held by the level's entities; let go when it is out or she
    // wakes.
    std::weak_ptr<FadeLight> fadeLight;
    int aggroCount = 0;
    bool aggroBegins = false;
    int animCount = 0;
    bool nightmare = false;

    Sleep(Game* game, Renderer* renderer);
    // Decodes both dream lists; false when either text is broken (that list stays empty).
    static bool initDreams();
    void activate();
    void main();
    void deactivate();
    // The levels between the stored boss and this level; infinite without a readable record.
    int bossDistance() const;

  private:
    std::vector<Rectangle> charRects;
    std::vector<Point> charOffsets;
    std::vector<ColorTransform> charCols;
    std::vector<double> charSpeeds;
    std::vector<int> charDelays;

    void setMenuOption(int state);
    void sendMonster();
    void chooseDream();
    void heal();
    void animate();
    void moveChars(bool rollingIn);
    void showText(const std::string& text);
    void prepareRollIn();
};
