#pragma once
#include <memory>

#include "ui/menu/TouchButton.h"

class Menu;

// A touch button replaying a fixed menu path: search or disarm. Not built yet: it keeps its id
// and menu but a press replays nothing.
class IconButton : public TouchButton {
  public:
    static constexpr int SEARCH = 1;
    static constexpr int DISARM = 2;
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    int id = 0;
    std::weak_ptr<Menu> menu;

    void attach(Stage* stage) { listen(addListeners, stage); }
    void setId(int n) { id = n; }
    void initHotKey(const std::shared_ptr<Menu>& m) { menu = m; }
    void destroy() override { unlisten(removeListeners); }
};
