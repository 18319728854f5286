#pragma once
#include <set>
#include <string>
#include <vector>

class Stage;

// The one keyboard: which keys are held, the remappable key table, a log of the last ten
// presses and the short labels of key codes. Everything else polls it.
class Key {
  public:
    // letters (character codes of the capitals)
    static constexpr int A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73,
                         J = 74, K = 75, L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82,
                         S = 83, T = 84, U = 85, V = 86, W = 87, X = 88, Y = 89, Z = 90;
    static constexpr int NUMBER_0 = 48, NUMBER_1 = 49, NUMBER_2 = 50, NUMBER_3 = 51, NUMBER_4 = 52,
                         NUMBER_5 = 53, NUMBER_6 = 54, NUMBER_7 = 55, NUMBER_8 = 56, NUMBER_9 = 57;
    static constexpr int NUMPAD_0 = 96, NUMPAD_9 = 105, NUMPAD_ADD = 107, NUMPAD_SUBTRACT = 109;
    static constexpr int BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17,
                         CAPS_LOCK = 20, ESCAPE = 27, SPACE = 32, PAGE_UP = 33, PAGE_DOWN = 34,
                         END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40,
                         INSERT = 45, DELETE = 46, SEMICOLON = 186, EQUAL = 187, COMMA = 188,
                         MINUS = 189, PERIOD = 190, SLASH = 191, QUOTE = 222;

    static constexpr int KEY_LOG_LENGTH = 10;
    static constexpr int SLOT_TOTAL = 15;
    // Up, up, down, down, left, right, left, right, B, A.
    static inline const std::string CHEAT_CODE = "38,38,40,40,37,39,37,39,66,65";

    // The live key table (15 slots); empty until start-up installs it.
    static std::vector<int> custom;
    static int hotKeyTotal;
    static int keysPressed;
    static bool lockOut;
    static std::vector<int> keyLog;
    static std::string keyLogString;
    static bool initialized;

    // The profile's default table: W S A D, Space, then the ten hot keys.
    static std::vector<int> defaultKeys();

    // Once only: empty log of ten zeros, flag set. The host glue then feeds every key
    // event through onKeyDown/onKeyUp before any other key handler sees it.
    static void init();
    // init, then the key-down, key-up and deactivation listeners on the stage. It must run
    // before any other key listener is attached, so those read a state holding the key.
    static void init(Stage& stage);
    static void onKeyDown(int keyCode);
    static void onKeyUp(int keyCode);
    static void onDeactivate() { clearKeys(); }

    static bool customDown(int index);
    static bool isDown(int keyCode);
    // Whether the log ends with the codes of the pattern, compared code by code.
    static bool matchLog(const std::string& pattern);
    static void clearKeys();
    static std::string keyString(int keyCode);

    // Back to the state before init (tests).
    static void resetForTests();

  private:
    // Sorted; its room is made once, so a key press in play takes nothing from the heap.
    static std::vector<int> held;
    static void rebuildLogString();
};
