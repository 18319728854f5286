#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/menu/MenuOption.h"

// An ordered list of options with a remembered selection, shared by every menu and option
// that reaches it.
class MenuList {
  public:
    std::vector<std::shared_ptr<MenuOption>> options;
    int selection = 0;
    // The options that lead into this list, for a list that switches its own entries.
    std::vector<std::weak_ptr<MenuOption>> pointers;

    explicit MenuList(std::vector<std::shared_ptr<MenuOption>> options = {})
        : options(std::move(options)) {}
    virtual ~MenuList() = default;

    // The column's text: labels (empty when hidden), each followed by its hot-key label.
    std::string optionsToString(const std::string& separator = "\n",
                                const std::vector<std::string>* hotKeyMapStrings = nullptr) const;
    void changeTargets(const std::shared_ptr<MenuList>& target);
    // The remembered selection brought within the options (0 for an empty list).
    void clampSelection();
};
