/*
 * Carries one touch from Stage::sendTouch to the listeners; the constructor takes the stage
 * position, and the sender fills in the local one before dispatch.
 */
#pragma once
#include "runtime/Event.h"

// One finger's touch at a stage position, delivered to the object under it.
class TouchEvent : public Event {
  public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    double stageX = 0;
    double stageY = 0;
    // Stay 0 unless the sender sets them.
    double localX = 0;
    double localY = 0;

    TouchEvent(std::string_view type, int id = 0, double stageX = 0, double stageY = 0,
               bool primary = false)
        : Event(type, true), touchPointID(id), isPrimaryTouchPoint(primary), stageX(stageX),
          stageY(stageY) {}
};
