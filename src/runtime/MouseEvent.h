#pragma once
#include "runtime/Event.h"

// A pointer event at a stage position; local coordinates are of the current target.
class MouseEvent : public Event {
  public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";

    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    bool buttonDown = false;

    MouseEvent(std::string_view type, double stageX = 0, double stageY = 0, bool buttonDown = false)
        : Event(type, true), stageX(stageX), stageY(stageY), buttonDown(buttonDown) {}
};
