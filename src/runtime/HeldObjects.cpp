/*
 * Each holder remembers the height of the shared stack when it began, indexes from there and cuts
 * the stack back to it at its end.
 */
#include "runtime/HeldObjects.h"
#include "runtime/DisplayObject.h"

std::vector<HeldObjects::Held>& HeldObjects::stack() {
    static auto* s = new std::vector<Held>();
    return *s;
}

HeldObjects::HeldObjects() : base_(stack().size()) {}

HeldObjects::~HeldObjects() {
    auto& s = stack();
    s.erase(s.begin() + long(base_), s.end());
}

void HeldObjects::push(DisplayObject& o) {
    stack().push_back({&o, o.weak_from_this().lock()});
}

size_t HeldObjects::size() const {
    return stack().size() - base_;
}

DisplayObject& HeldObjects::operator[](size_t i) const {
    return *stack()[base_ + i].object;
}
