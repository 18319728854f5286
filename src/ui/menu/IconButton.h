#pragma once
#include <memory>

#include "ui/menu/TouchButton.h"

class HotKeyMap;
class Library;
class Menu;

// A touch button replaying a fixed menu path from the touch: search or disarm trap, with its
// pressed overlay shown while held.
class IconButton : public TouchButton {
  public:
    static constexpr int SEARCH = 1;
    static constexpr int DISARM = 2;
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    int id = 0;
    bool overlayShown = false;
    std::shared_ptr<HotKeyMap> path;

    void attach(Stage* stage) { listen(addListeners, stage); }
    void setId(int n) { id = n; }
    void initHotKey(const std::shared_ptr<Menu>& menu);
    // The icon and its pressed overlay from the library, by the button's id.
    void dress(const Library& library);
    void hide() { visible = false; }
    void destroy() override { unlisten(removeListeners); }

  protected:
    void pressed_() override;
    void released_() override { showOverlay(false); }

  private:
    std::shared_ptr<DisplayObject> overlay;
    void showOverlay(bool shown);
};
