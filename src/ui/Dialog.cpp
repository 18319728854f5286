/*
 * Builds a modal box around its own origin, shows it on the root and reports the player's choice
 * through a callback. open constructs the dialog and then attaches it, which hooks up the stage's
 * keys and pointer, locks the polled keys and saves the game state before replacing it. Keys and
 * button clicks all end in close, which undoes those steps and runs the callback. onEnterFrame
 * fades the box in while it is active, and afterwards fades it out and takes it off the display.
 */
#include "ui/Dialog.h"

#include "Game.h"
#include "runtime/Event.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/Stage.h"
#include "ui/Key.h"
#include <cmath>

Game* Dialog::game = nullptr;

namespace {
// Rounding to six decimals stops the error of repeated 0.1 steps from building up. Ten plain
// additions give 0.9999999999999999 and would cost an extra frame; rounded, they reach exactly 1,
// and ten steps back reach exactly 0.
double stepAlpha(double a, double d) {
    return std::round((a + d) * 1e6) / 1e6;
}
} // namespace

std::string Dialog::okayLabel(bool twoButtons) {
    if (!twoButtons) return Game::MOBILE ? "okay" : "press menu key";
    return Game::MOBILE ? "accept" : std::string("right to ") + "accept";
}

std::string Dialog::cancelLabel() {
    return Game::MOBILE ? "cancel" : std::string("left to ") + "cancel";
}

// Lays out the parts only. Attaching to the stage is left to open, since shared_from_this works
// only once a shared_ptr owns the object.
Dialog::Dialog(const std::string& titleStr, const std::string& text, Callback okayCb,
               Callback cancelCb)
    : okayCallback(std::move(okayCb)), cancelCallback(std::move(cancelCb)) {
    alpha = 0;
    // the message decides the height of everything else
    textBox = std::make_shared<TextBox>(WIDTH, 100, 0, 0);
    textBox->align = "center";
    textBox->alignVert = "center";
    textBox->setText(text);
    // The number of lines is known only after setText, so the box is first made 100 high and then
    // fitted to its text.
    textBox->setSize(WIDTH, 2 + int(textBox->lines.size()) * textBox->lineSpacing);
    textBox->x = -WIDTH / 2;
    textBox->y = int(-textBox->height / 2.0);

    // The 48 extra rows leave 24 above and below the text for title and button. With text 35 high
    // the panel is 83 high: the title ends at row 14, the text runs from 24 to 59 and the button
    // starts at 69.
    const int panelHeight = textBox->height + 48;
    auto panelData = std::make_shared<BitmapData>(WIDTH, panelHeight, true, 0xFF999999);
    panelData->fillRect(Rectangle(1, 1, WIDTH - 2, panelHeight - 2), 0xFF111111);
    panel = std::make_shared<Bitmap>(panelData);
    panel->x = -WIDTH / 2;
    panel->y = int(-panelHeight / 2.0);

    titleBox = std::make_shared<TextBox>(200, 12, ROLL_OUT_COL);
    titleBox->align = "center";
    titleBox->setText(titleStr);
    titleBox->x = -100;
    titleBox->y = panel->y + 2;

    // A cancel callback is what makes this a two-button dialog. A caller who wants a cancel button
    // that does nothing must pass a callable such as emptyCallback, not null.
    const bool two = bool(cancelCallback);
    okayButton = std::make_shared<TextBox>(BUTTON_WIDTH, 12, ROLL_OUT_COL);
    okayButton->align = "center";
    okayButton->setText(okayLabel(two));
    okayButton->y = panel->y + panelHeight - 2 - 12;
    if (two) {
        // Okay spans 1 to 101 and cancel -101 to -1, which leaves a gap of two pixels around the
        // centre.
        okayButton->x = 1;
        cancelButton = std::make_shared<TextBox>(BUTTON_WIDTH, 12, ROLL_OUT_COL);
        cancelButton->align = "center";
        cancelButton->setText(cancelLabel());
        cancelButton->x = -1 - BUTTON_WIDTH;
        cancelButton->y = okayButton->y;
    } else {
        okayButton->x = -BUTTON_WIDTH / 2;
    }

    addChild(panel);
    addChild(textBox);
    addChild(titleBox);
    addChild(okayButton);
    if (cancelButton) addChild(cancelButton);
    okayButton->addEventListener(MouseEvent::CLICK, [this](Event&) { okay(); });
    if (cancelButton)
        cancelButton->addEventListener(MouseEvent::CLICK, [this](Event&) { cancel(); });
}

std::shared_ptr<Dialog> Dialog::open(const std::string& titleStr, const std::string& text,
                                     Callback okayCallback, Callback cancelCallback) {
    auto d = std::make_shared<Dialog>(titleStr, text, std::move(okayCallback),
                                      std::move(cancelCallback));
    d->attach();
    return d;
}

void Dialog::attach() {
    x = 160;
    y = 120;
    Game* g = game ? game : Game::game;
    // Keys come from the stage, after the root's own handler, which ignores them while the
    // keys are locked out.
    if (g && g->root) {
        if (Stage* st = g->root->stage()) {
            // Held weakly, so that detachKeys can tell whether the stage still exists before it
            // removes the listeners.
            keySource = st->weak_from_this();
            keyListener = st->addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
                onKeyDown(int(static_cast<KeyboardEvent&>(e).keyCode));
            });
            moveListener = st->addEventListener(MouseEvent::MOUSE_MOVE, [this, st](Event&) {
                onPointerMove(st->pointerX, st->pointerY);
            });
        }
    }
    frameListener = addEventListener(Event::ENTER_FRAME, [this](Event&) { onEnterFrame(); });
    if (g && g->root) g->root->addChild(shared_from_this());
    Key::lockOut = true;
    if (g) {
        // The old state must be read before it is overwritten, as close puts it back.
        previousGameState = g->state;
        g->state = Game::DIALOG;
    }
}

// The handlers capture a bare this, so they must not outlive the dialog.
Dialog::~Dialog() {
    detachKeys();
    if (frameListener) removeEventListener(Event::ENTER_FRAME, frameListener);
}

void Dialog::detachKeys() {
    if (auto src = keySource.lock()) {
        if (keyListener) src->removeEventListener(KeyboardEvent::KEY_DOWN, keyListener);
        if (moveListener) src->removeEventListener(MouseEvent::MOUSE_MOVE, moveListener);
    }
    // With the ids at zero a second call does nothing; close and the destructor both come through
    // here.
    keyListener = 0;
    moveListener = 0;
}

// A button is redrawn only when its colour changes, not on each pointer move. The cancel button is
// null in a one-button dialog and is skipped.
void Dialog::onPointerMove(double stageX, double stageY) {
    for (auto& button : {okayButton, cancelButton}) {
        if (!button) continue;
        uint32_t col = button->hitTestPoint(stageX, stageY) ? ROLL_OVER_COL : ROLL_OUT_COL;
        if (button->backgroundCol == col) continue;
        button->backgroundCol = col;
        button->draw();
    }
}

void Dialog::onKeyDown(int keyCode) {
    if (!active) return;
    // The key table may be empty or short; a missing slot gives -1 in place of a read past the
    // end.
    auto slot = [](int i) { return i < int(Key::custom.size()) ? Key::custom[size_t(i)] : -1; };
    if (!cancelCallback) {
        if (keyCode == slot(Game::MENU_KEY)) close(true);
        return;
    }
    // The remapped key and the arrow key both work. Right is tested first, so a key that matches
    // both sides accepts.
    if (keyCode == slot(Game::RIGHT_KEY) || keyCode == Key::RIGHT)
        close(true);
    else if (keyCode == slot(Game::LEFT_KEY) || keyCode == Key::LEFT)
        close(false);
}

void Dialog::okay() {
    close(true);
}

void Dialog::cancel() {
    if (cancelCallback) close(false);
}

// Clearing active first makes a second key or click during the callback a no-op. The keys and the
// game state are restored before the callback runs, so a state set by the callback stays in force.
void Dialog::close(bool accepted) {
    if (!active) return;
    active = false;
    Key::lockOut = false;
    detachKeys();
    Game* g = game ? game : Game::game;
    if (g) g->state = previousGameState;
    // Kept alive through the callback: Game::dialog still names this dialog meanwhile.
    auto self = std::static_pointer_cast<Dialog>(shared_from_this());
    Callback cb = accepted ? okayCallback : cancelCallback;
    if (cb) cb();
    Game::dialog.reset();
}

void Dialog::onEnterFrame() {
    if (active) {
        if (alpha < 1) alpha = std::min(1.0, stepAlpha(alpha, FADE_STEP));
        return;
    }
    alpha = stepAlpha(alpha, -FADE_STEP);
    if (alpha <= 0) {
        alpha = 0;
        removeEventListener(Event::ENTER_FRAME, frameListener);
        frameListener = 0;
        // Comes last because it may drop the last reference to the dialog, after which no member
        // may be touched.
        if (parent()) parent()->removeChild(this);
    }
}
