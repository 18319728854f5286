#pragma once
#include "ui/menu/TouchButton.h"

// The touch button that opens and closes the menu. Its attention animation is not built yet.
class MenuButton : public TouchButton {
  public:
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    bool alerting = false;

    void attach(Stage* stage) { listen(addListeners, stage); }
    // Its attention animation on the title.
    void alert() { alerting = true; }
    void destroy() override { unlisten(removeListeners); }

  protected:
    void pressed_() override;
};
