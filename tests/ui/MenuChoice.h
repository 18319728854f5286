#pragma once
// Choosing an option of a menu as the keys would, with the debug trace written meanwhile.
#include <algorithm>
#include <string>
#include <vector>

#include "Game.h"
#include "ui/menu/Menu.h"

inline std::vector<std::string> chooseTraced(Menu& menu, int index) {
    std::vector<std::string> traced;
    auto saved = Game::trace;
    Game::trace = [&](const std::string& line) { traced.push_back(line); };
    menu.select(index);
    menu.stepRight();
    Game::trace = saved;
    return traced;
}

// Whether the trace holds the analytics event of that action.
inline bool sentEvent(const std::vector<std::string>& traced, const std::string& action) {
    return std::any_of(traced.begin(), traced.end(), [&](const std::string& line) {
        return line.find("[game_events_alpha] [" + action + "]") != std::string::npos;
    });
}
