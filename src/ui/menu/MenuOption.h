#pragma once
#include <any>
#include <memory>
#include <string>

class MenuList;

// One entry of a menu list: a label, where it leads (or none, for a leaf that is executed),
// where the menu lands after executing it, and the flags other code switches.
class MenuOption {
  public:
    static constexpr int TRUNK = 0;
    static constexpr int EXIT_MENU = -1;

    std::string name;
    bool active = true;
    std::shared_ptr<MenuList> target;
    bool visited = true;
    int selectionStep = TRUNK;
    std::string help;
    bool recordable = true;
    bool hidden = false;
    std::any userData;
    std::string context;
    bool hotKeyOption = false;

    explicit MenuOption(std::string name, std::shared_ptr<MenuList> target = nullptr,
                        bool active = true)
        : name(std::move(name)), active(active), target(std::move(target)) {}
    virtual ~MenuOption() = default;
};
