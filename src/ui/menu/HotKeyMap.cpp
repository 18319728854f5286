/*
 * Turns a hot key's stored path into steps and back, and replays it by moving the menu itself from
 * its trunk: one selection and one step right per recorded step. Steps run in order, because a
 * step is looked up in whatever list the previous one left current. Replay also rewrites the
 * steps: one read from XML is bound to the live entry it matches, and one whose entry has moved or
 * gone takes the new position or a replacement. A later toXML therefore writes what the last
 * replay found.
 */
#include "ui/menu/HotKeyMap.h"

#include <charconv>
#include <pugixml.hpp>

#include "Game.h"
#include "ui/Key.h"
#include "ui/menu/Menu.h"
#include "ui/menu/MenuList.h"
#include "ui/menu/MenuOption.h"
#include "ui/menu/MenuOptionStack.h"
#include "ui/menu/ToggleMenuOption.h"

namespace {

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

// A decimal integer and nothing else.
bool readSelection(const char* text, int& out) {
    const char* end = text + std::char_traits<char>::length(text);
    // from_chars stops at the first character it cannot use, so "3a" yields 3 but fails the at ==
    // end test, while empty text or a value too large for int comes back as an error. A minus sign
    // is accepted, which is why init tests for negatives itself.
    auto [at, error] = std::from_chars(text, end, out);
    return error == std::errc() && at == end && text != end;
}

// A stack's label without its count: "3 x rune of heal" names "rune of heal".
std::string singleName(const std::string& label) {
    // For "12 x rune of heal" the mark is found at 2, both characters before it are digits, and
    // the name starts at 2 + 3 = 5. A label with anything but digits before the mark is returned
    // whole.
    const auto x = label.find(" x ");
    if (x == std::string::npos || x == 0) return label;
    for (size_t i = 0; i < x; ++i)
        if (label[i] < '0' || label[i] > '9') return label;
    return label.substr(x + 3);
}

std::string recordedName(const HotKeyMap::Step& step) {
    // A live stack knows its bare name. A loaded step holds a plain option whose count exists only
    // as text, so there the label has to be parsed.
    if (auto stack = std::dynamic_pointer_cast<MenuOptionStack>(step.option))
        return stack->singleName;
    return step.loaded ? singleName(step.option->name) : step.option->name;
}

} // namespace

std::string HotKeyMap::storedName(const MenuOption& option) {
    if (auto toggle = dynamic_cast<const ToggleMenuOption*>(&option);
        toggle && !toggle->names.empty())
        return toggle->names[0];
    return option.name;
}

// Reading stops at the first bad branch instead of skipping it, since the steps after it would be
// looked up in the wrong list. The steps read before it stay and can still be replayed.
void HotKeyMap::init(const Amf3Value* xml) {
    steps.clear();
    length = 0;
    if (!xml || !xml->isXml()) return;
    for (pugi::xml_node branch : xml->xml().children("branch")) {
        if (length >= MAX_STEPS) {
            trace("hot key " + std::to_string(key) + ": path longer than the menu, rest skipped");
            return;
        }
        int selection = 0;
        if (!readSelection(branch.attribute("selection").value(), selection) || selection < 0) {
            trace("hot key " + std::to_string(key) + ": unreadable selection \"" +
                  branch.attribute("selection").value() + "\", rest skipped");
            return;
        }
        auto option = std::make_shared<MenuOption>(branch.attribute("name").value());
        const std::string context = branch.attribute("context").value();
        // toXML writes an empty context as "null", and this turns it back.
        option->context = context == "null" ? "" : context;
        steps.push_back({option, selection, true});
        ++length;
    }
}

// The records go through the same XML form as a stored path, so the steps come out loaded and are
// bound to live entries on the first replay. init copies the strings, so the document need not
// outlive this call.
std::shared_ptr<HotKeyMap> HotKeyMap::fixed(Menu* menu, const std::vector<Record>& records) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_child("hotKey");
    for (const Record& r : records) {
        pugi::xml_node branch = root.append_child("branch");
        branch.append_attribute("selection") = r.selection;
        branch.append_attribute("name") = r.name;
        branch.append_attribute("context") = r.context;
    }
    auto map = std::make_shared<HotKeyMap>(0, menu);
    const Amf3Value xml(doc);
    map->init(&xml);
    return map;
}

void HotKeyMap::push(const std::shared_ptr<MenuOption>& option, int selection) {
    steps.push_back({option, selection, false});
    length = int(steps.size());
}

void HotKeyMap::pop() {
    // Popping the last step leaves length 0; it takes one more pop to reach -1.
    if (steps.empty()) {
        length = -1;
        return;
    }
    steps.pop_back();
    length = int(steps.size());
}

void HotKeyMap::execute() {
    if (!menu || menu->branch.empty()) return;
    // The recording is dropped before the first move of the walk. A step that fails later ends the
    // replay and leaves the menu at the list reached so far; nothing is rolled back.
    menu->hotKeyMapRecord = nullptr;
    menu->setTrunk(menu->branch[0]);
    for (Step& step : steps)
        if (!replayStep(step)) return;
}

bool HotKeyMap::isRecorded(const Step& step, const MenuOption& entry) const {
    // A recorded step is tied to one object, so a different entry with the same label does not
    // count. A loaded step has no such object and compares stored label and context.
    if (!step.loaded) return &entry == step.option.get();
    return storedName(entry) == step.option->name && entry.context == step.option->context;
}

// The recorded entry, wherever it stands now, becomes the step's entry and is selected.
void HotKeyMap::findRecorded(Step& step, const MenuList& list) {
    const int n = int(list.options.size());
    // The recorded position is tried first, so that among entries with equal labels the one at
    // that place wins. No selection is needed here, as replayStep selects step.selection
    // afterwards.
    if (step.selection < n && isRecorded(step, *list.options[size_t(step.selection)])) {
        if (step.loaded) step = {list.options[size_t(step.selection)], step.selection, false};
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (!isRecorded(step, *list.options[size_t(i)])) continue;
        step = {list.options[size_t(i)], i, false};
        menu->select(i);
        return;
    }
}

// The same name, any count for a stack; failing that, the same context.
bool HotKeyMap::findReplacement(Step& step, const MenuList& list) {
    // A step recorded on "3 x rune of heal" looks for "rune of heal" and so finds a stack that now
    // reads "2 x rune of heal". If no name fits, a step with context "heart" takes the first entry
    // with that context. An inactive entry can be taken too; replayStep then stops on it.
    const std::string name = recordedName(step);
    const std::string context = step.option->context;
    auto take = [&](int i) {
        step = {list.options[size_t(i)], i, false};
        menu->select(i);
        return true;
    };
    for (int i = 0; i < int(list.options.size()); ++i) {
        const auto& entry = list.options[size_t(i)];
        auto stack = std::dynamic_pointer_cast<MenuOptionStack>(entry);
        if (entry->name == name || (stack && stack->singleName == name)) return take(i);
    }
    // Entries without a context all share the empty one, so matching on it would pick an unrelated
    // entry.
    if (context.empty()) return false;
    for (int i = 0; i < int(list.options.size()); ++i)
        if (list.options[size_t(i)]->context == context) return take(i);
    return false;
}

bool HotKeyMap::replayStep(Step& step) {
    if (!menu->currentMenuList) return false;
    const MenuList& list = *menu->currentMenuList;
    findRecorded(step, list);
    // A loaded step no entry carries any more is as gone as a recorded one.
    const bool gone = step.loaded || !step.option->active;
    if (gone && !findReplacement(step, list)) return false;
    // A recorded entry that is active but not in this list keeps its old position, which can lie
    // past the end here.
    if (step.selection >= int(list.options.size())) return false;
    menu->select(step.selection);
    auto option = menu->selectedOption();
    if (!option || !option->active) return false;
    menu->stepRight();
    return true;
}

Amf3Value HotKeyMap::toXML() const {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_child("hotKey");
    for (const Step& step : steps) {
        pugi::xml_node branch = root.append_child("branch");
        branch.append_attribute("selection") = step.selection;
        // The label written is the one isRecorded compares with after the next load, so both sides
        // have to go through storedName.
        branch.append_attribute("name") =
            (step.loaded ? step.option->name : storedName(*step.option)).c_str();
        branch.append_attribute("context") =
            step.option->context.empty() ? "null" : step.option->context.c_str();
    }
    return Amf3Value(doc);
}

std::vector<std::string>
HotKeyMap::getOptionsHotKeyed(const MenuList& list,
                              const std::vector<std::shared_ptr<HotKeyMap>>& maps) {
    // The result runs parallel to list.options, with an empty string where no hot key ends.
    std::vector<std::string> labels(list.options.size());
    for (size_t i = 0; i < list.options.size(); ++i) {
        const MenuOption& entry = *list.options[i];
        for (size_t j = 0; j < maps.size(); ++j) {
            const auto& map = maps[j];
            if (!map || map->steps.empty()) continue;
            const Step& last = map->steps.back();
            const bool same = last.option.get() == &entry;
            // A loaded step that has not been replayed shares no object with the menu, so position
            // and label together have to identify the entry.
            const bool placed =
                last.selection == int(i) &&
                (last.option->name == entry.name || last.option->name == storedName(entry));
            if (!same && !placed) continue;
            // The index in maps, not the map's own key, picks the key binding: map j belongs to
            // slot HOT_KEY_OFFSET + j.
            const size_t slot = Menu::HOT_KEY_OFFSET + j;
            labels[i] =
                "(" + Key::keyString(slot < Key::custom.size() ? Key::custom[slot] : 0) + ")";
            break;
        }
    }
    return labels;
}
