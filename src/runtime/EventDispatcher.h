#pragma once
#include "runtime/Event.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps listeners by event type and calls them in the order they were added.
// A listener removed during a dispatch is not called after its removal; one added during a
// dispatch waits for the next. Listeners are told apart by the id that adding returns.
class EventDispatcher {
  public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Returns the listener's id (never 0).
    int addEventListener(const std::string& type, Listener listener);
    // False when no such listener of that type was registered.
    bool removeEventListener(const std::string& type, int id);
    void removeAllEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;
    int listenerCount(const std::string& type) const;

    // Runs the listeners of this object (and, for display objects, bubbles to the parents).
    virtual void dispatchEvent(Event& event);

  protected:
    // Calls this object's listeners for event.type with this as the current target.
    void callListeners(Event& event);
    // Told when the first listener of a type arrives or the last one leaves.
    virtual void listenersChanged(const std::string& /*type*/, bool /*any*/) {}

  private:
    struct Entry {
        int id;
        std::string type;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    static int nextId_;
};
