#pragma once
#include "runtime/Event.h"
#include <cstdint>

// A key pressed or released; keyCode is from the desktop key-code table.
class KeyboardEvent : public Event {
  public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    uint32_t keyCode = 0;
    // The character typed, 0 when none.
    uint32_t charCode = 0;
    // Set on the automatic repeats of a held key.
    bool repeat = false;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;

    KeyboardEvent(std::string_view type, uint32_t keyCode = 0, uint32_t charCode = 0,
                  bool repeat = false)
        : Event(type, true), keyCode(keyCode), charCode(charCode), repeat(repeat) {}
};
