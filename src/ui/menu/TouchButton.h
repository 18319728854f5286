#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/Sprite.h"

class DisplayObject;
class Game;
class MovieClip;
class Stage;

// The shared base of the on-screen touch buttons: a press, a release and visibility.
// Where the entry object supplies touch hooks, a button listens for touches through them;
// otherwise it listens for the pointer itself.
class TouchButton : public Sprite {
  public:
    using Hook = std::function<void(TouchButton*)>;
    static constexpr double SIZE = 20;

    double width = SIZE;
    double height = SIZE;
    bool pressed = false;
    bool listening = false;
    bool destroyed = false;
    // The frame of the last press: a touch and the pointer press made from it arrive
    // as two events, and count as one.
    int pressFrame = -1;

    TouchButton();
    // The press and release handlers the listeners call.
    void onMouseDown();
    void onMouseUp();
    virtual void destroy() = 0;
    // The drawn picture takes the place of the plain frame; none keeps the frame.
    void dress(const std::shared_ptr<DisplayObject>& picture);

  protected:
    // The dressed clip shown at a label; nothing without one.
    static void showLabel(const std::shared_ptr<MovieClip>& clip, const std::string& label);
    virtual void pressed_() {}
    virtual void released_() {}
    // After make_shared: listen through the hook, or for the pointer on itself and the stage.
    void listen(const Hook& addListeners, Stage* stage);
    void unlisten(const Hook& removeListeners);

  private:
    int downId = -1;
    int upId = -1;
    Stage* upStage = nullptr;
};
