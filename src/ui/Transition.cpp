/*
 * Runs a fade to black and back as a small state machine that moves one step per call to main.
 * init arms it: dir 1 raises the alpha, a visible caption then holds it at 1, dir -1 lowers it
 * again, and 0 means idle. In main a callback runs only after the state it might replace has been
 * settled, so it can itself call init.
 */
#include "ui/Transition.h"

#include <cmath>

namespace {
// Rounding to six decimals keeps the steps exact: ten plain additions of 0.1 give
// 0.9999999999999999, which would cost an eleventh step.
double stepAlpha(double a, double d) {
    return std::round((a + d) * 1e6) / 1e6;
}
} // namespace

Transition::Transition()
    : textBox(std::make_shared<TextBox>(100, 28, 0xFF000000, 0xFFAA0000)),
      black(std::make_shared<Shape>()) {
    textBox->align = "center";
    textBox->alignVert = "center";
    textBox->x = 110;
    textBox->y = 106;
    textBox->visible = false;
    addChild(textBox);
}

void Transition::init(Callback changeOver, Callback complete, const std::string& text,
                      bool skipToBlack, bool force) {
    changeOverCallback = std::move(changeOver);
    completeCallback = std::move(complete);
    forceComplete = force;
    active = true;
    black->graphics.clear();
    black->graphics.beginFill(0x000000);
    black->graphics.drawRect(0, 0, 320, 240);
    black->graphics.endFill();
    // main removes the black when a transition ends, so it is put back here, at index 0 to lie
    // beneath the caption.
    if (!black->parent()) addChildAt(black, 0);
    if (skipToBlack) {
        dir = -1;
        alpha = 1;
        // Held locally: the callback may begin another transition and replace the field.
        Callback cb = changeOverCallback;
        if (cb) cb();
    } else {
        dir = 1;
        alpha = 0;
    }
    if (!text.empty()) {
        textCount = TEXT_DELAY;
        textBox->setText(text);
        textBox->visible = true;
        textBox->alpha = 0;
    } else {
        // A transition that takes over a running one drops that one's caption too.
        textBox->visible = false;
        textCount = 0;
    }
    buttonsVisible.clear();
    for (auto& b : buttons) {
        buttonsVisible.push_back(b && b->visible);
        if (b) b->visible = false;
    }
}

void Transition::main() {
    // A caption takes 80 calls in this branch, 10 to fade in, 60 to hold and 10 to fade out, while
    // dir waits.
    if (alpha == 1 && textBox->visible) {
        if (textCount > 0) {
            if (textBox->alpha < 1)
                textBox->alpha = std::min(1.0, stepAlpha(textBox->alpha, FADE_STEP));
            else
                textCount--;
        } else {
            textBox->alpha = stepAlpha(textBox->alpha, -FADE_STEP);
            if (textBox->alpha <= 0) {
                textBox->alpha = 0;
                textBox->visible = false;
            }
        }
    } else if (dir == 1) {
        alpha = stepAlpha(alpha, FADE_STEP);
        if (alpha >= 1) {
            alpha = 1;
            dir = -1;
            Callback cb = changeOverCallback;
            if (cb) cb();
        }
    } else if (dir == -1) {
        alpha = stepAlpha(alpha, -FADE_STEP);
        if (alpha <= 0) {
            dir = 0;
            alpha = 0;
            active = false;
            removeChild(black);
            changeOverCallback = nullptr;
            Callback complete = std::move(completeCallback);
            completeCallback = nullptr;
            // Buttons return before the complete callback runs, because an init made there records
            // their visibility afresh.
            for (size_t i = 0; i < buttons.size() && i < buttonsVisible.size(); i++)
                if (buttons[i]) buttons[i]->visible = buttonsVisible[i];
            if (complete) complete();
        }
    }
}
