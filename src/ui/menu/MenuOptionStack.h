#pragma once
#include <string>

#include "ui/menu/MenuOption.h"

// An entry for a stack of like items: the single item's label, with the count before it
// when there is more than one.
class MenuOptionStack : public MenuOption {
  public:
    std::string singleName;

    explicit MenuOptionStack(const std::string& name, std::shared_ptr<MenuList> next = nullptr,
                             bool active = true)
        : MenuOption(name, std::move(next), active), singleName(name) {}

    int total() const { return total_; }
    void setTotal(int n) {
        total_ = n;
        updateName();
    }
    void updateName() {
        name = total_ > 1 ? std::to_string(total_) + " x " + singleName : singleName;
    }

  private:
    int total_ = 1;
};
