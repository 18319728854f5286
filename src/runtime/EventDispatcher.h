#pragma once
#include "runtime/Event.h"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Keeps listeners by event type and calls them in the order they were added.
// A listener removed during a dispatch is not called after its removal; one added during a
// dispatch waits for the next. Listeners are told apart by the id that adding returns.
// A dispatch allocates nothing: it walks the list by index and removals made meanwhile wait
// until the last walk over this object ends.
class EventDispatcher {
  public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Returns the listener's id (never 0).
    int addEventListener(std::string_view type, Listener listener);
    // False when no such listener of that type was registered.
    bool removeEventListener(std::string_view type, int id);
    void removeAllEventListeners(std::string_view type);
    bool hasEventListener(std::string_view type) const;
    int listenerCount(std::string_view type) const;

    // Runs the listeners of this object (and, for display objects, bubbles to the parents).
    virtual void dispatchEvent(Event& event);

  protected:
    // Calls this object's listeners for event.type with this as the current target.
    void callListeners(Event& event);
    // Told when the first listener of a type arrives or the last one leaves.
    virtual void listenersChanged(std::string_view /*type*/, bool /*any*/) {}

  private:
    struct Entry {
        int id;
        std::string type;
        Listener fn;
        bool removed = false;
    };
    // A walk over the listeners in progress. Walks nest (a listener may dispatch again);
    // the object's destructor tells every one that it is gone, so none touches it again.
    struct Walk {
        EventDispatcher* owner;
        Walk* outer;
        bool destroyed = false;
        explicit Walk(EventDispatcher& d) : owner(&d), outer(d.walks_) { d.walks_ = this; }
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    };
    // Shared so that a running listener outlives its removal and this object's end.
    std::vector<std::shared_ptr<Entry>> entries_;
    Walk* walks_ = nullptr;
    bool removedDuringWalk_ = false;
    static int nextId_;

    // Marks the entry removed and takes it out now, or after the walks when there are some.
    void drop(size_t index);
    void compact();
};
