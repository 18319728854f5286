#pragma once
#include "runtime/Bitmap.h"
#include "runtime/Sprite.h"
#include "ui/TextBox.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Game;
class Event;

// The game's modal box: a title, a message and one button that acknowledges it or two that
// accept or cancel a question. While open the polled keys are locked out and the game state
// is DIALOG; closing restores the state and runs the chosen button's callback.
class Dialog : public Sprite {
  public:
    using Callback = std::function<void()>;
    static constexpr int WIDTH = 220;
    static constexpr uint32_t ROLL_OUT_COL = 0xFF000000;
    static constexpr uint32_t ROLL_OVER_COL = 0xFF555555;
    // The width of a menu list, which the buttons share.
    static constexpr int BUTTON_WIDTH = 100;
    static constexpr double FADE_STEP = 0.1;

    static Game* game;
    static void emptyCallback() {}

    bool active = true;
    Callback okayCallback;
    Callback cancelCallback;
    int previousGameState = 0;
    std::shared_ptr<Bitmap> panel;
    std::shared_ptr<TextBox> titleBox;
    std::shared_ptr<TextBox> textBox;
    std::shared_ptr<TextBox> okayButton;
    std::shared_ptr<TextBox> cancelButton; // two-button dialogs only

    // Opens a dialog: builds it, puts it on top of the root's display, locks the keys out and
    // sets the DIALOG state. The caller keeps it in Game::dialog.
    static std::shared_ptr<Dialog> open(const std::string& titleStr, const std::string& text,
                                        Callback okayCallback = nullptr,
                                        Callback cancelCallback = nullptr);

    Dialog(const std::string& titleStr, const std::string& text, Callback okayCallback,
           Callback cancelCallback);
    ~Dialog() override;

    // A key-down as the stage delivers it.
    void onKeyDown(int keyCode);
    // The pointer moved to a stage point: a button under it shows its roll-over colour.
    void onPointerMove(double stageX, double stageY);
    // A click or tap on a button.
    void okay();
    void cancel();
    // One frame of fading in or out.
    void onEnterFrame();
    // The labels shown on the buttons for the current build variant.
    static std::string okayLabel(bool twoButtons);
    static std::string cancelLabel();

  private:
    int keyListener = 0;
    int moveListener = 0;
    int frameListener = 0;
    std::weak_ptr<DisplayObject> keySource;
    void attach();
    void close(bool accepted);
    void detachKeys();
};
