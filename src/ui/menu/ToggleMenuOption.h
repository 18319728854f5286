#pragma once
#include <string>
#include <vector>

#include "ui/menu/MenuOption.h"

// An option whose label follows its state, so it always names what executing it will do.
class ToggleMenuOption : public MenuOption {
  public:
    std::vector<std::string> names;

    explicit ToggleMenuOption(std::vector<std::string> names,
                              std::shared_ptr<MenuList> next = nullptr, bool active = true)
        : MenuOption(names.empty() ? "" : names[0], std::move(next), active),
          names(std::move(names)) {}

    int state() const { return state_; }
    // A state without a label keeps the old one.
    void setState(int n) {
        state_ = n;
        if (n >= 0 && n < int(names.size())) name = names[size_t(n)];
    }

  private:
    int state_ = 0;
};
