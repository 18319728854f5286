#pragma once
#include <memory>
#include <string>

#include "ui/menu/TouchButton.h"

class HotKeyMap;
class Library;
class Menu;

// The touch button that shoots or throws: replays the actions list's shoot/throw entry from
// the touch. Hidden until a missile is ready, half seen while the rogue cannot shoot yet.
class MissileButton : public TouchButton {
  public:
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    bool disabled = false;
    std::string frame = "up";
    std::shared_ptr<HotKeyMap> path;

    MissileButton() { visible = false; }
    void attach(Stage* stage) { listen(addListeners, stage); }
    void initHotKey(const std::shared_ptr<Menu>& menu);
    // The drawn clip from the library.
    void dress(const Library& library);
    void setDisabled(bool value);
    void hide() { visible = false; }
    void destroy() override { unlisten(removeListeners); }

  protected:
    void pressed_() override;
    void released_() override;

  private:
    std::shared_ptr<MovieClip> clip;
    void setFrame(const std::string& label);
};
