/*
 * Draws a framed square that a picture can replace, and turns touch or pointer events into calls
 * of pressed_ and released_, which subclasses override. What listen stores, the listener ids and
 * the stage, is what unlisten needs to undo it.
 */
#include "ui/menu/TouchButton.h"

#include "Game.h"
#include "runtime/Event.h"
#include "runtime/MouseEvent.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"

TouchButton::TouchButton() {
    // A plain frame for a library without the buttons' pictures.
    graphics.beginFill(0xFF111111, 0.6);
    graphics.drawRect(0, 0, SIZE, SIZE);
    graphics.endFill();
    graphics.lineStyle(1, 0xFF999999);
    // Running from 0.5 to 19.5, the 1-wide line stays inside the 20-wide square.
    graphics.drawRect(0.5, 0.5, SIZE - 1, SIZE - 1);
}

void TouchButton::dress(const std::shared_ptr<DisplayObject>& picture) {
    if (!picture) return;
    graphics.clear();
    addChild(picture);
}

void TouchButton::showLabel(const std::shared_ptr<MovieClip>& clip, const std::string& label) {
    if (clip) clip->gotoAndStop(label);
}

void TouchButton::onMouseDown() {
    const int frame = Game::game ? Game::game->actualFrameCount : 0;
    // Only a repeat without a release in between is dropped, since onMouseUp clears `pressed`.
    if (pressed && pressFrame == frame) return;
    pressed = true;
    pressFrame = frame;
    pressed_();
}

void TouchButton::onMouseUp() {
    pressed = false;
    released_();
}

void TouchButton::listen(const Hook& addListeners, Stage* stage) {
    if (addListeners) {
        addListeners(this);
    } else {
        downId = addEventListener(MouseEvent::MOUSE_DOWN, [this](Event& e) {
            e.stopPropagation(); // a press on a button is no drag
            onMouseDown();
        });
        if (stage) {
            upStage = stage;
            // Weak, so the stage's listener does not keep the button alive. In a constructor it
            // would still be empty and no release would arrive.
            std::weak_ptr<DisplayObject> self = weak_from_this();
            upId = stage->addEventListener(MouseEvent::MOUSE_UP, [self](Event&) {
                if (auto b = self.lock()) static_cast<TouchButton&>(*b).onMouseUp();
            });
        }
    }
    listening = true;
}

void TouchButton::unlisten(const Hook& removeListeners) {
    if (removeListeners) removeListeners(this);
    if (downId >= 0) removeEventListener(MouseEvent::MOUSE_DOWN, downId);
    if (upStage && upId >= 0) upStage->removeEventListener(MouseEvent::MOUSE_UP, upId);
    // Back to -1, so a second call does not remove the same listeners again.
    downId = upId = -1;
    upStage = nullptr;
    listening = false;
    destroyed = true;
    // Comes last, since the parent may hold the last owner of this button.
    if (parent()) parent()->removeChild(this);
}
