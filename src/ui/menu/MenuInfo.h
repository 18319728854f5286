#pragma once
#include <functional>

#include "ui/menu/MenuList.h"

// An information page in place of a list: no options, a callback that draws the page into
// the menu's info box.
class MenuInfo : public MenuList {
  public:
    static constexpr int TEXT_BOX_LINES = 15;

    std::function<void()> renderCallback;
    // Drawn again on every idle frame while visible (a live page).
    bool update = false;

    explicit MenuInfo(std::function<void()> renderCallback, bool update = false)
        : renderCallback(std::move(renderCallback)), update(update) {}
};
