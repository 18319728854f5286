#pragma once
#include <memory>
#include <vector>

#include "runtime/Sprite.h"

class Game;
class HotKeyMap;

// A menu tree widget with hot keys; its per-frame step polls navigation and hot keys. Not
// built yet: it only opens and closes.
class Menu : public Sprite {
  public:
    static Game* game;
    static int moveDelay;
    static constexpr int LIST_WIDTH = 100;
    static constexpr int HOT_KEY_OFFSET = 5;

    double width = 0;
    double height = 0;
    bool active = false;
    std::vector<std::shared_ptr<HotKeyMap>> hotKeyMaps =
        std::vector<std::shared_ptr<HotKeyMap>>(10);

    Menu(double width = 0, double height = 0) : width(width), height(height) {}
    virtual ~Menu() = default;

    virtual void main() {}
    virtual void update() {}
    virtual void activate() { active = true; }
    virtual void deactivate() { active = false; }
};
