#pragma once
#include <string_view>

class EventDispatcher;

// Something that happened, delivered to listeners by type; base of the keyboard, pointer and
// touch events.
class Event {
  public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULLSCREEN = "fullScreen";

    // Points at the caller's text, a type constant or anything else that outlives the
    // dispatch: sending an event builds no string.
    std::string_view type;
    bool bubbles = false;
    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    explicit Event(std::string_view type, bool bubbles = false) : type(type), bubbles(bubbles) {}
    virtual ~Event() = default;

    // Stops bubbling after the current object's listeners.
    void stopPropagation() { propagationStopped = true; }
    // Stops at once, skipping the remaining listeners of the current object too.
    void stopImmediatePropagation() {
        propagationStopped = true;
        immediateStopped = true;
    }
    bool propagationStopped = false;
    bool immediateStopped = false;
};
