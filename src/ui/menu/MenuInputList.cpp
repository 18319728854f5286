/*
 * Turns a one-option list into a text field: the option's name shows the prompt after begin(),
 * then the text typed so far. Reaching the limit or calling finish() runs the callback, and
 * further characters are refused until begin() is called again.
 */
#include "ui/menu/MenuInputList.h"

MenuInputList::MenuInputList(const std::string& name, std::string charsAllowed, int charLimit,
                             std::function<void(MenuInputList&)> inputCallback, bool newLineFinish)
    : charsAllowed(std::move(charsAllowed)), charLimit(charLimit), newLineFinish(newLineFinish),
      inputCallback(std::move(inputCallback)) {
    option = std::make_shared<MenuOption>(name);
    option->recordable = false;
    options.push_back(option);
}

void MenuInputList::begin() {
    option->name = promptName;
    input.clear();
    done = false;
}

// A character class of single characters and ranges ("0-9", "a-z0-9_").
bool MenuInputList::allowed(char c) const {
    const std::string& p = charsAllowed;
    for (size_t i = 0; i < p.size(); ++i) {
        // For "a-z0-9_" this tests two ranges, skipping three characters each time, then the
        // single "_". A "-" at either end of the string stands for itself.
        if (i + 2 < p.size() && p[i + 1] == '-') {
            if (c >= p[i] && c <= p[i + 2]) return true;
            i += 2;
        } else if (c == p[i]) {
            return true;
        }
    }
    return false;
}

void MenuInputList::addChar(const std::string& c) {
    if (done || c.size() != 1 || !allowed(c[0])) return;
    input += c;
    option->name = input;
    // Tested after appending, so the character that reaches the limit is part of the input the
    // callback sees.
    if (int(input.size()) >= charLimit) finish();
}

void MenuInputList::removeChar() {
    if (input.empty()) return;
    input.pop_back();
    option->name = input;
}

void MenuInputList::finish() {
    if (done) return;
    if (inputCallback) inputCallback(*this);
    done = true;
}
