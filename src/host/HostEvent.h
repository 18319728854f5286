#pragma once

// One input or window event from the host, in the order the host received it.
// Positions are stage pixels (0..320 x 0..240), whatever the window's size.
class HostEvent {
  public:
    static constexpr int NONE = 0;
    static constexpr int KEY_DOWN = 1;     // keyCode, repeat
    static constexpr int KEY_UP = 2;       // keyCode
    static constexpr int POINTER_DOWN = 3; // x, y (mouse button)
    static constexpr int POINTER_MOVE = 4; // x, y
    static constexpr int POINTER_UP = 5;   // x, y
    static constexpr int TOUCH_BEGIN = 6;  // touchId, x, y
    static constexpr int TOUCH_MOVE = 7;   // touchId, x, y
    static constexpr int TOUCH_END = 8;    // touchId, x, y
    static constexpr int FOCUS_IN = 9;     // the app was activated
    static constexpr int FOCUS_OUT = 10;   // the app was deactivated
    static constexpr int QUIT = 11;        // the window was closed

    int type = NONE;
    // A number of the common desktop key-code table (A = 65, arrow left = 37, ...); 0 when
    // the host has no code for the key.
    int keyCode = 0;
    // Key down sent by the keyboard's auto-repeat of a held key.
    bool repeat = false;
    // Identifies one finger from its begin to its end.
    long long touchId = 0;
    double x = 0;
    double y = 0;

    static HostEvent key(int type, int keyCode, bool repeat = false) {
        HostEvent e;
        e.type = type;
        e.keyCode = keyCode;
        e.repeat = repeat;
        return e;
    }
    static HostEvent pointer(int type, double x, double y) {
        HostEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        return e;
    }
    static HostEvent touch(int type, long long id, double x, double y) {
        HostEvent e = pointer(type, x, y);
        e.touchId = id;
        return e;
    }
    static HostEvent of(int type) {
        HostEvent e;
        e.type = type;
        return e;
    }
};
