#pragma once
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "ui/TextBox.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one screen change of the game: black fades in over the view, the screen is changed
// behind it at full black, an optional caption fades in, holds and fades out, and the black
// fades away. Make it with std::make_shared.
class Transition : public Sprite {
  public:
    using Callback = std::function<void()>;
    static constexpr double FADE_STEP = 1.0 / 10;
    static constexpr int TEXT_DELAY = 60;

    bool active = false;
    int dir = 0;
    Callback changeOverCallback;
    Callback completeCallback;
    bool forceComplete = false;
    // Touch buttons hidden while a transition runs (phones only).
    std::vector<std::shared_ptr<DisplayObject>> buttons;
    std::vector<bool> buttonsVisible;
    std::shared_ptr<TextBox> textBox;
    int textCount = 0;
    std::shared_ptr<Shape> black;

    Transition();

    void init(Callback changeOverCallback, Callback completeCallback = nullptr,
              const std::string& text = "", bool skipToBlack = false, bool forceComplete = false);
    void main();
};
