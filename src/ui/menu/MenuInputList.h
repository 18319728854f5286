#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/menu/MenuList.h"

// A text-entry list: one option whose label shows the prompt or the text typed so far.
class MenuInputList : public MenuList {
  public:
    std::shared_ptr<MenuOption> option;
    // The characters a typed key may be, as a character class (e.g. "0-9").
    std::string charsAllowed;
    int charLimit;
    bool newLineFinish;
    std::function<void(MenuInputList&)> inputCallback;
    std::string promptName = "enter value";
    std::string input;
    bool done = false;

    MenuInputList(const std::string& name, std::string charsAllowed, int charLimit,
                  std::function<void(MenuInputList&)> inputCallback, bool newLineFinish = true);

    void begin();
    void addChar(const std::string& c);
    void removeChar();
    void finish();

  private:
    bool allowed(char c) const;
};
