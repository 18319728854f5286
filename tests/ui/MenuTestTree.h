/*
 * Builds one fixed menu tree bottom-up in the constructor, sub-lists before the options that open
 * them, and hands the finished trunk to setTrunk. The nodes stay reachable through shared
 * pointers, so a test can compare or change them directly. Selections are logged by
 * executeSelection, which also flips the toggle or uses up one rune, while the counters record
 * selection changes, page draws and text entries.
 */
#pragma once
// A menu tree for the tests only, reaching every path of the widget: lists of several
// lengths, a toggle, a stack, inactive and new entries, an over-long label, an information
// page, a text-entry list, the change-keys lists and leaves with each kind of selection step.
#include <memory>
#include <string>
#include <vector>

#include "ui/TextBox.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuInfo.h"
#include "ui/menu/MenuInputList.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/MenuOptionStack.h"
#include "ui/menu/ToggleMenuOption.h"

class TestMenu : public Menu {
  public:
    // Trunk positions.
    enum { ACTIONS, TOGGLE, ITEMS, LOCKED, NEW, LONG_LABEL, INFO, SEED, KEYS, INACTIVE_NEW, LONG };

    using Option = std::shared_ptr<MenuOption>;
    using List = std::shared_ptr<MenuList>;

    List trunk, actions, sub, toggleList, items, itemActions, locked, fresh, longList;
    std::shared_ptr<MenuInfo> info;
    std::shared_ptr<MenuInputList> seed;
    std::shared_ptr<ToggleMenuOption> toggle;
    std::shared_ptr<MenuOptionStack> rune;
    // Names in order of execution, repeats included, as they stood when the option was chosen.
    std::vector<std::string> executed;
    int changes = 0;
    int pageDraws = 0;
    int inputs = 0;
    std::string lastInput;

    TestMenu(double w, double h) : Menu(w, h) {
        // Each leaf gets its own help text here, so the loop that fills empty help lines at the
        // end leaves it alone.
        auto leaf = [](const std::string& name, int step) {
            auto o = std::make_shared<MenuOption>(name);
            o->selectionStep = step;
            o->help = "help for " + name;
            return o;
        };
        sub = list({leaf("deep", 2)});
        actions = list({leaf("wait", MenuOption::TRUNK), leaf("exit", MenuOption::EXIT_MENU),
                        leaf("again", 1), std::make_shared<MenuOption>("sub", sub)});
        toggle =
            std::make_shared<ToggleMenuOption>(std::vector<std::string>{"turn off", "turn on"});
        toggle->selectionStep = 1;
        toggleList = list({toggle});
        itemActions = list({leaf("eat", 2)});
        rune = std::make_shared<MenuOptionStack>("rune", itemActions);
        rune->setTotal(2);
        items = list({rune});
        locked = list({leaf("hidden away", 0)});
        auto freshA = leaf("a", 0);
        auto freshB = leaf("b", 0);
        // Only "b" is unvisited, so the list holds a seen and a new entry side by side.
        freshB->visited = false;
        fresh = list({freshA, freshB});
        std::vector<Option> many;
        for (int i = 0; i < 12; ++i)
            many.push_back(leaf("entry " + std::to_string(i), 0));
        longList = list(many);
        // This callback and the one for the seed capture this, so a copied or moved menu would
        // still count into the original object.
        info = std::make_shared<MenuInfo>([this] {
            ++pageDraws;
            infoTextBox->setText("an information page");
        });
        seed = std::make_shared<MenuInputList>("seed", "0-9", 4, [this](MenuInputList& l) {
            ++inputs;
            lastInput = l.input;
            // Renames the option that opens the list to the typed text, so after an entry the
            // trunk no longer shows "seed" there.
            l.option->name = l.input;
        });
        // Has to run before the trunk is built: changeKeysOption is copied into the list below,
        // and the help loop dereferences every trunk option.
        initChangeKeysMenuOption();
        auto lockedOption = std::make_shared<MenuOption>("locked", locked, false);
        auto newOption = std::make_shared<MenuOption>("new entry", fresh);
        newOption->visited = false;
        auto inactiveNew = std::make_shared<MenuOption>("inactive new", nullptr, false);
        inactiveNew->visited = false;
        // The order must match the enum of trunk positions, from ACTIONS at 0 to LONG at 10; an
        // option added here needs its enumerator at the same place.
        trunk = list({std::make_shared<MenuOption>("actions", actions),
                      std::make_shared<MenuOption>("toggle", toggleList),
                      std::make_shared<MenuOption>("items", items), lockedOption, newOption,
                      leaf("a label far too long for one column of the menu", 0),
                      std::make_shared<MenuOption>("info", info),
                      std::make_shared<MenuOption>("seed", seed), changeKeysOption, inactiveNew,
                      std::make_shared<MenuOption>("long", longList)});
        for (auto& option : trunk->options)
            if (option->help.empty()) option->help = "the help line of " + option->name;
        setTrunk(trunk);
    }

    static List list(std::vector<Option> options) {
        return std::make_shared<MenuList>(std::move(options));
    }

    void executeSelection() override {
        auto option = selectedOption();
        executed.push_back(option->name);
        // The toggle has two labels, so 1 - state swaps 0 and 1. It is matched by pointer, "eat"
        // by its name.
        if (option == toggle) toggle->setState(1 - toggle->state());
        if (option->name == "eat") eatRune();
    }
    void changeSelection() override {
        // Counted even when no option is selected; only the help text needs one.
        ++changes;
        if (auto option = selectedOption()) help->setText(option->help);
    }

  private:
    // With the starting total of 2, the first call leaves 1 and the second empties the item list.
    // The selection is clamped after the clearing because its index may point at the entry just
    // removed.
    void eatRune() {
        if (rune->total() > 1) {
            rune->setTotal(rune->total() - 1);
        } else {
            items->options.clear();
            items->clampSelection();
        }
    }
};

// Glyphs of a known size for tests that do not load the game's font.
inline void installMenuTestGlyphs() {
    TextBox::initFrom([](const std::string&) -> TextBox::Glyph {
        return std::make_shared<BitmapData>(5, 7, true, 0xFFFFFFFF);
    });
}
