#include "runtime/EventDispatcher.h"
#include <algorithm>

int EventDispatcher::nextId_ = 0;

int EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    bool first = !hasEventListener(type);
    auto e = std::make_shared<Entry>(Entry{++nextId_, type, std::move(listener)});
    entries_.push_back(e);
    if (first) listenersChanged(type, true);
    return e->id;
}

bool EventDispatcher::removeEventListener(const std::string& type, int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->id == id && e->type == type; });
    if (it == entries_.end()) return false;
    (*it)->removed = true;
    entries_.erase(it);
    if (!hasEventListener(type)) listenersChanged(type, false);
    return true;
}

void EventDispatcher::removeAllEventListeners(const std::string& type) {
    bool had = false;
    for (auto& e : entries_) {
        if (e->type == type) {
            e->removed = true;
            had = true;
        }
    }
    std::erase_if(entries_, [&](const auto& e) { return e->type == type; });
    if (had) listenersChanged(type, false);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->type == type; });
}

int EventDispatcher::listenerCount(const std::string& type) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const auto& e) { return e->type == type; }));
}

void EventDispatcher::dispatchEvent(Event& event) {
    if (!event.target) event.target = this;
    callListeners(event);
}

void EventDispatcher::callListeners(Event& event) {
    // A snapshot keeps the loop valid while listeners add and remove listeners; the entries
    // are shared so a listener that removes itself (or destroys this object) stays alive
    // until it returns. Nothing of this object is touched after the first call.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : entries_)
        if (e->type == event.type) snapshot.push_back(e);
    event.currentTarget = this;
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        e->fn(event);
        if (event.immediateStopped) break;
    }
}
