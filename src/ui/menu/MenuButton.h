#pragma once
#include <string>

#include "ui/menu/TouchButton.h"

// The touch button that opens and closes the menu. Its drawn clip is not built yet: the frame
// it would show ("up", "over", or "loop" while it calls for attention) is kept.
class MenuButton : public TouchButton {
  public:
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    bool alerting = false;
    std::string frame = "up";

    void attach(Stage* stage) { listen(addListeners, stage); }
    // Its attention animation on the title.
    void alert() {
        alerting = true;
        frame = "loop";
    }
    void destroy() override { unlisten(removeListeners); }

  protected:
    void pressed_() override;
    void released_() override {
        if (frame == "over") frame = "up";
    }
};
