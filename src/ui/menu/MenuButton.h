#pragma once
#include <memory>
#include <string>

#include "ui/menu/TouchButton.h"

class Library;

// The touch button that opens and closes the menu, showing "up", "over", or "loop" while it
// calls for attention.
class MenuButton : public TouchButton {
  public:
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    bool alerting = false;
    std::string frame = "up";

    void attach(Stage* stage) { listen(addListeners, stage); }
    // The drawn clip from the library, its "loop" played round and round.
    void dress(const Library& library);
    // Its attention animation on the title.
    void alert() {
        alerting = true;
        setFrame("loop");
    }
    void destroy() override { unlisten(removeListeners); }

  protected:
    void pressed_() override;
    void released_() override {
        if (frame == "over") setFrame("up");
    }

  private:
    std::shared_ptr<MovieClip> clip;
    void setFrame(const std::string& label);
};
