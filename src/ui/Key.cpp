/*
 * Turns key events into state that other code can poll: a sorted list of held codes and a text log
 * of the latest presses. onKeyDown and onKeyUp keep the list and its count in step, and onKeyDown
 * also moves the log on. isDown and customDown search the list unless lockOut is set, and matchLog
 * compares the end of the log. Everything is static, so init runs once and resetForTests is the
 * way back.
 */
#include "ui/Key.h"

#include <algorithm>

#include "runtime/Event.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/Stage.h"

std::vector<int> Key::custom;
int Key::hotKeyTotal = 0;
int Key::keysPressed = 0;
bool Key::lockOut = false;
std::vector<int> Key::keyLog(Key::KEY_LOG_LENGTH, 0);
std::string Key::keyLogString;
bool Key::initialized = false;
std::vector<int> Key::held = [] {
    std::vector<int> keys;
    keys.reserve(32);
    return keys;
}();

std::vector<int> Key::defaultKeys() {
    return {W, S, A, D, SPACE, F, Z, X, C, V, M, NUMBER_1, NUMBER_2, NUMBER_3, NUMBER_4};
}

void Key::init() {
    if (initialized) return;
    keyLog.assign(KEY_LOG_LENGTH, 0);
    rebuildLogString();
    initialized = true;
}

// The shared flag guards both forms of init, so this one attaches its listeners only if neither
// has run before.
void Key::init(Stage& stage) {
    if (initialized) return;
    init();
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) {
        onKeyDown(static_cast<int>(static_cast<KeyboardEvent&>(e).keyCode));
    });
    stage.addEventListener(KeyboardEvent::KEY_UP, [](Event& e) {
        onKeyUp(static_cast<int>(static_cast<KeyboardEvent&>(e).keyCode));
    });
    stage.addEventListener(Event::DEACTIVATE, [](Event&) { onDeactivate(); });
}

void Key::onKeyDown(int keyCode) {
    // lower_bound gives both the answer and the place to insert. With 37 and 65 held, 38 goes
    // between them and the list stays sorted for binary_search.
    auto at = std::lower_bound(held.begin(), held.end(), keyCode);
    if (at == held.end() || *at != keyCode) {
        held.insert(at, keyCode);
        ++keysPressed;
    }
    // Repeats of a held key are logged as presses of their own.
    keyLog.erase(keyLog.begin());
    keyLog.push_back(keyCode);
    rebuildLogString();
}

void Key::onKeyUp(int keyCode) {
    // A key we never saw go down (held before we had the keyboard) changes nothing.
    auto at = std::lower_bound(held.begin(), held.end(), keyCode);
    if (at == held.end() || *at != keyCode) return;
    held.erase(at);
    // The count normally equals the size of held. If it is already zero here the two have drifted
    // apart, and both are reset.
    if (keysPressed > 0)
        --keysPressed;
    else
        clearKeys();
}

// An index outside the table reads as not pressed, which also covers the time before the table is
// installed.
bool Key::customDown(int index) {
    if (lockOut || index < 0 || index >= static_cast<int>(custom.size())) return false;
    return std::binary_search(held.begin(), held.end(), custom[index]);
}

// lockOut hides the keys but does not stop tracking them, so a key still held when the lock ends
// reads as down at once.
bool Key::isDown(int keyCode) {
    return !lockOut && std::binary_search(held.begin(), held.end(), keyCode);
}

// With a log ending in "138", the pattern "38" is refused because a digit stands before the match;
// with ",38" it is accepted. An empty pattern matches.
bool Key::matchLog(const std::string& pattern) {
    if (pattern.size() > keyLogString.size()) return false;
    if (pattern.empty()) return true;
    if (keyLogString.compare(keyLogString.size() - pattern.size(), pattern.size(), pattern) != 0)
        return false;
    // Whole codes only: the match must start at a code's first digit.
    size_t start = keyLogString.size() - pattern.size();
    return start == 0 || keyLogString[start - 1] == ',';
}

void Key::clearKeys() {
    held.clear();
    keysPressed = 0;
}

std::string Key::keyString(int keyCode) {
    switch (keyCode) {
    case BACKSPACE:
        return "bsp";
    case TAB:
        return "tab";
    case ENTER:
        return "ent";
    case SHIFT:
        return "sht";
    case CONTROL:
        return "ctr";
    case CAPS_LOCK:
        return "cpl";
    case ESCAPE:
        return "esc";
    case SPACE:
        return "spc";
    case PAGE_UP:
        return "pgu";
    case PAGE_DOWN:
        return "pgd";
    case END:
        return "end";
    case HOME:
        return "hom";
    case LEFT:
        return "lft";
    case UP:
        return "up";
    case RIGHT:
        return "rgt";
    case DOWN:
        return "dwn";
    case INSERT:
        return "ins";
    case DELETE:
        return "del";
    case NUMPAD_ADD:
        return "n +";
    case NUMPAD_SUBTRACT:
        return "n -";
    case SEMICOLON:
        return ":";
    case EQUAL:
        return "+";
    case COMMA:
        return ",";
    case MINUS:
        return "-";
    case PERIOD:
        return ".";
    case SLASH:
        return "?";
    case QUOTE:
        return "'";
    default:
        break;
    }
    // Code 96 gives "n 0" and 101 gives "n 5".
    if (keyCode >= NUMPAD_0 && keyCode <= NUMPAD_9)
        return "n " + std::string(1, static_cast<char>('0' + keyCode - NUMPAD_0));
    // Remaining codes up to 127 are taken as characters, so 65 gives "A" and 49 gives "1". Others
    // show "?".
    if (keyCode <= 0 || keyCode > 0x7F) return "?";
    return std::string(1, static_cast<char>(keyCode));
}

void Key::resetForTests() {
    custom.clear();
    hotKeyTotal = 0;
    lockOut = false;
    initialized = false;
    clearKeys();
    keyLog.assign(KEY_LOG_LENGTH, 0);
    keyLogString.clear();
}

// Joins the codes with commas and no trailing one, the form matchLog expects; a fresh log reads as
// ten zeros.
void Key::rebuildLogString() {
    keyLogString.clear();
    for (size_t i = 0; i < keyLog.size(); ++i) {
        if (i) keyLogString += ',';
        keyLogString += std::to_string(keyLog[i]);
    }
}
