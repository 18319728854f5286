#pragma once
// The root in play on level 1 of a fixed run, with debugging switched on, a console, and the
// play generator fixed so the monsters' draws repeat; walks the command tree by labels.
#include <string>
#include <vector>

#include "ConsoleLines.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"

class DebugFixture : public UiGameFixture {
  protected:
    using Path = std::vector<std::string>;
    GameMenu* menu = nullptr;

    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 4242.0;
        UserData::push();
    }
    void SetUp() override {
        UiGameFixture::SetUp();
        stage->activate();
        menu = game->gameMenu.get();
        if (!game->console) game->console = std::make_shared<Console>();
        game->random.r = 99;
        game->setLevel(1, Map::MAIN_DUNGEON);
        menu->addDebugOption();
    }

    // The index of the label in the current list; -1 when it is not there.
    int find(const std::string& label) const {
        const auto& list = *menu->currentMenuList;
        for (int i = 0; i < int(list.options.size()); ++i)
            if (list.options[size_t(i)]->name == label) return i;
        return -1;
    }
    // Each step in turn: a label is chosen (the cursor moved onto it, then right); "^label"
    // only moves the cursor; "<" steps left.
    void steps(const Path& path) {
        for (const auto& step : path) {
            if (step == "<") {
                menu->stepLeft();
                continue;
            }
            const bool onlyMove = step[0] == '^';
            const std::string label = onlyMove ? step.substr(1) : step;
            const int at = find(label);
            ASSERT_GE(at, 0) << "no \"" << label << "\" here";
            menu->select(at);
            if (!onlyMove) menu->stepRight();
        }
    }
    // From the trunk.
    void walk(const Path& path) {
        menu->setTrunk(menu->trunk);
        steps(path);
    }
    int printed(const std::string& text) const { return timesPrinted(*game->console, text); }
};
