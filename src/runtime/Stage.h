#pragma once
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Rectangle.h"
#include <cstdint>
#include <memory>

class BitmapData;

// The root of the display list and the door of input: the host driver feeds it key, pointer,
// touch and focus changes and calls enterFrame once a frame, then render.
//
// Delivery rules:
// - enterFrame: every playing clip advances one frame, then every display object that
//   listens for Event::ENTER_FRAME (on the stage or not) gets it, in the order in which the
//   objects began to listen.
// - keyDown/keyUp: a bubbling KeyboardEvent to `focus` when it is on this stage, else to the
//   stage.
// - pointerDown/Move/Up: a bubbling MouseEvent to the top-most visible object under the point
//   (by bounds), else to the stage; a CLICK follows an up over the object the down hit.
// - touchBegin/Move/End: a bubbling TouchEvent, hit tested the same way. The host sends the
//   primary touch as pointer events as well.
// - activate/deactivate: Event::ACTIVATE / DEACTIVATE to every listening display object.
// Make it with std::make_shared.
class Stage : public DisplayObjectContainer {
  public:
    static constexpr int NORMAL = 0;
    static constexpr int FULL_SCREEN = 1;
    static constexpr int FULL_SCREEN_INTERACTIVE = 2;

    int stageWidth = 640;
    int stageHeight = 480;
    double frameRate = 30;
    // Background colour that render clears to.
    uint32_t color = 0xFF000000;
    // Asked for by the game; the host shows it.
    int displayState = NORMAL;
    // The stage area shown in full screen (empty: the whole stage).
    Rectangle fullScreenSourceRect;
    // The pointer's last stage position and whether its button is held.
    double pointerX = 0;
    double pointerY = 0;
    bool pointerIsDown = false;
    std::weak_ptr<DisplayObject> focus;

    // The clips' tick, then the frame event.
    void enterFrame();
    // The clips' tick alone: every playing clip one frame on.
    void advanceClips();
    void keyDown(uint32_t keyCode, uint32_t charCode = 0, bool repeat = false, bool shift = false,
                 bool ctrl = false, bool alt = false);
    void keyUp(uint32_t keyCode, uint32_t charCode = 0, bool shift = false, bool ctrl = false,
               bool alt = false);
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    void touchBegin(int id, double x, double y, bool primary = false);
    void touchMove(int id, double x, double y, bool primary = false);
    void touchEnd(int id, double x, double y, bool primary = false);
    void activate();
    void deactivate();

    // Clears target to `color` (when clear is set) and draws the whole display list into it.
    void render(BitmapData& target, bool clear = true) const;
    // The top-most visible, mouse-enabled object whose bounds hold the stage point, or null.
    std::shared_ptr<DisplayObject> objectUnder(double x, double y) const;

  private:
    std::weak_ptr<DisplayObject> downTarget_;

    static std::shared_ptr<DisplayObject> hit(const std::shared_ptr<DisplayObject>& o,
                                              const Stage& stage, double x, double y);
    void sendKey(const char* type, uint32_t keyCode, uint32_t charCode, bool repeat, bool shift,
                 bool ctrl, bool alt);
    std::shared_ptr<DisplayObject> sendPointer(const char* type, double x, double y);
    void sendTouch(const char* type, int id, double x, double y, bool primary);
    void broadcast(int kind, const char* type);
};
