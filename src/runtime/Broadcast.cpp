/*
 * Keeps a list of raw object pointers per event kind, while each object stores its own slot in
 * each list, so leaving needs no search. Leaving just blanks the slot; the holes are squeezed out
 * at the start of a later walk, once no walk of that list is running.
 */
#include "runtime/Broadcast.h"
#include "runtime/DisplayObject.h"
#include "runtime/Event.h"
#include <algorithm>

Broadcast::Lists& Broadcast::lists() {
    static Lists* l = new Lists();
    return *l;
}

int Broadcast::kindOf(std::string_view type) {
    if (type == Event::ENTER_FRAME) return ENTER_FRAME;
    if (type == Event::ACTIVATE) return ACTIVATE;
    if (type == Event::DEACTIVATE) return DEACTIVATE;
    return -1;
}

void Broadcast::add(int kind, DisplayObject* o) {
    if (o->broadcastSlot_[kind] >= 0) return;
    o->broadcastSlot_[kind] = int(lists().list[kind].size());
    lists().list[kind].push_back(o);
}

void Broadcast::remove(int kind, DisplayObject* o) {
    int slot = o->broadcastSlot_[kind];
    if (slot < 0) return;
    lists().list[kind][size_t(slot)] = nullptr;
    o->broadcastSlot_[kind] = -1;
}

// Entries move down here, so the slots are rewritten to match. A running walk would lose its
// place, which is why forEach calls this only at walking 0.
void Broadcast::compact(int kind) {
    auto& list = lists().list[kind];
    if (std::find(list.begin(), list.end(), nullptr) == list.end()) return;
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->broadcastSlot_[kind] = int(i);
}

void Broadcast::forEach(int kind, const std::function<void(DisplayObject&)>& fn) {
    if (lists().walking[kind] == 0) compact(kind);
    ++lists().walking[kind];
    // Objects appended by fn land at n or beyond. The list is indexed afresh each round, as an
    // append may move its storage.
    size_t n = lists().list[kind].size();
    for (size_t i = 0; i < n; ++i) {
        DisplayObject* o = lists().list[kind][i];
        if (!o) continue;
        // Hold the object while its listeners run, when it is shared.
        std::shared_ptr<DisplayObject> keep = o->weak_from_this().lock();
        fn(*o);
    }
    --lists().walking[kind];
}

int Broadcast::count(int kind) {
    return int(std::count_if(lists().list[kind].begin(), lists().list[kind].end(),
                             [](DisplayObject* o) { return o != nullptr; }));
}
