#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/Amf3Value.h"

class Menu;
class MenuList;
class MenuOption;

// One hot key's path through the menu tree, from the trunk down to a leaf, replayed as if the
// player walked it. A recorded path holds the menu's own entries and finds them again, or a
// replacement, when the menu has changed; a loaded path holds the stored labels and contexts
// and takes the entry carrying them as its own on replay.
class HotKeyMap {
  public:
    // Deeper than any path of the command tree: a longer stored path is cut here.
    static constexpr int MAX_STEPS = 12;

    struct Step {
        std::shared_ptr<MenuOption> option;
        int selection = 0;
        // A step read from the profile: its option is a copy holding the stored label.
        bool loaded = false;
    };

    int key;
    // The menu owns its hot keys, so it outlives them.
    Menu* menu;
    std::vector<Step> steps;
    // The number of steps; -1 after a pop with nothing left, which ends a recording.
    int length = 0;

    HotKeyMap(int key, Menu* menu) : key(key), menu(menu) {}

    // Empties the path; with a hotKey element, one step per branch child that reads soundly.
    void init(const Amf3Value* xml = nullptr);
    void push(const std::shared_ptr<MenuOption>& option, int selection);
    void pop();
    void execute();
    Amf3Value toXML() const;
    // The label each entry of a list shows for the first hot key that ends on it.
    static std::vector<std::string>
    getOptionsHotKeyed(const MenuList& list, const std::vector<std::shared_ptr<HotKeyMap>>& maps);
    // A path read from fixed records of position, label and context, as the touch buttons
    // replay: slot 0, never stored.
    struct Record {
        int selection;
        const char* name;
        const char* context;
    };
    static std::shared_ptr<HotKeyMap> fixed(Menu* menu, const std::vector<Record>& records);
    // The label an entry is stored under: a toggle's first label, any other entry's label.
    static std::string storedName(const MenuOption& option);

  private:
    bool replayStep(Step& step);
    void findRecorded(Step& step, const MenuList& list);
    bool findReplacement(Step& step, const MenuList& list);
    bool isRecorded(const Step& step, const MenuOption& entry) const;
};
