/*
 * Keeps listeners in one list and runs those whose type matches the event. Each call of
 * callListeners puts a Walk on its stack and links it into walks_; while that chain is not empty,
 * removals just mark entries, so the indexes in use stay valid. When the outermost Walk ends, the
 * marked entries are erased.
 */
#include "runtime/EventDispatcher.h"
#include <algorithm>

int EventDispatcher::nextId_ = 0;

EventDispatcher::~EventDispatcher() {
    for (Walk* w = walks_; w; w = w->outer)
        w->destroyed = true;
}

int EventDispatcher::addEventListener(std::string_view type, Listener listener) {
    // Asked before the push; afterwards the new entry would count itself and no first listener
    // would be reported.
    bool first = !hasEventListener(type);
    auto e = std::make_shared<Entry>(Entry{++nextId_, std::string(type), std::move(listener)});
    entries_.push_back(e);
    if (first) listenersChanged(type, true);
    return e->id;
}

EventDispatcher::Walk::~Walk() {
    if (destroyed) return;
    owner->walks_ = outer;
    if (!outer) owner->compact();
}

void EventDispatcher::drop(size_t index) {
    entries_[index]->removed = true;
    if (walks_)
        removedDuringWalk_ = true;
    else
        entries_.erase(entries_.begin() + long(index));
}

void EventDispatcher::compact() {
    if (!removedDuringWalk_) return;
    removedDuringWalk_ = false;
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

bool EventDispatcher::removeEventListener(std::string_view type, int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->removed && e->id == id && e->type == type;
    });
    if (it == entries_.end()) return false;
    drop(size_t(it - entries_.begin()));
    if (!hasEventListener(type)) listenersChanged(type, false);
    return true;
}

void EventDispatcher::removeAllEventListeners(std::string_view type) {
    bool had = false;
    // Runs from the end because drop may erase entry i, which shifts only entries already visited.
    for (size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i]->removed || entries_[i]->type != type) continue;
        drop(i);
        had = true;
    }
    if (had) listenersChanged(type, false);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->removed && e->type == type; });
}

int EventDispatcher::listenerCount(std::string_view type) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const auto& e) { return !e->removed && e->type == type; }));
}

void EventDispatcher::dispatchEvent(Event& event) {
    if (!event.target) event.target = this;
    callListeners(event);
}

void EventDispatcher::callListeners(Event& event) {
    event.currentTarget = this;
    Walk walk(*this);
    // Listeners added from here on wait for the next dispatch.
    const size_t n = entries_.size();
    // The list cannot shrink below n here: with walks_ set, drop marks entries instead of erasing
    // them.
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i]->removed || entries_[i]->type != event.type) continue;
        std::shared_ptr<Entry> running = entries_[i];
        running->fn(event);
        // A listener may have deleted this dispatcher, so destroyed is read from the local walk
        // before the loop touches entries_ again.
        if (walk.destroyed || event.immediateStopped) return;
    }
}
