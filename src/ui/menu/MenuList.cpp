/*
 * Builds a column's text from its options, points a whole list at one target, and keeps the
 * remembered selection inside the list.
 */
#include "ui/menu/MenuList.h"

#include <algorithm>

std::string MenuList::optionsToString(const std::string& separator,
                                      const std::vector<std::string>* hotKeyMapStrings) const {
    std::string s;
    for (size_t i = 0; i < options.size(); ++i) {
        // A hidden option still gets its separator, so option i stays on line i.
        if (i) s += separator;
        if (!options[i]->hidden) s += options[i]->name;
        if (hotKeyMapStrings && i < hotKeyMapStrings->size() && !(*hotKeyMapStrings)[i].empty())
            s += " " + (*hotKeyMapStrings)[i];
    }
    return s;
}

void MenuList::changeTargets(const std::shared_ptr<MenuList>& target) {
    for (auto& option : options)
        option->target = target;
}

void MenuList::clampSelection() {
    selection = options.empty() ? 0 : std::clamp(selection, 0, int(options.size()) - 1);
}
