#pragma once
#include <memory>

#include "ui/menu/TouchButton.h"

class Menu;

// The touch button that shoots; hidden until a missile is ready. Not built yet: it keeps its
// menu path but nothing shows it.
class MissileButton : public TouchButton {
  public:
    static Game* game;
    static Hook addListeners;
    static Hook removeListeners;
    std::weak_ptr<Menu> menu;

    MissileButton() { visible = false; }
    void attach(Stage* stage) { listen(addListeners, stage); }
    void initHotKey(const std::shared_ptr<Menu>& m) { menu = m; }
    void destroy() override { unlisten(removeListeners); }
};
