/*
 * Owns the children in drawing order and keeps each child's parent_ in step with the list. Adding
 * and removing send events partway through the change, and listeners may alter the tree, so the
 * child's place is looked up again after they run. Drawing and measuring recurse: a container's
 * own content first, then the children, with its matrix passed down.
 */
#include "runtime/DisplayObjectContainer.h"
#include "runtime/HeldObjects.h"
#include "runtime/Stage.h"
#include <algorithm>

// Children shared elsewhere can outlive the container and would be left with a dangling raw
// pointer.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_)
        c->parent_ = nullptr;
}

// Tells a subtree that it joined or left the stage; the listeners may change the tree, so
// the children are held first.
void DisplayObjectContainer::notifyStage(DisplayObject& o, const char* type) {
    // Each object gets a new event, because dispatchEvent keeps a target once it is set.
    Event e(type);
    o.dispatchEvent(e);
    if (auto* c = o.asContainer()) {
        HeldObjects kids;
        for (auto& k : c->children_)
            kids.push(*k);
        for (size_t i = 0, n = kids.size(); i < n; ++i)
            notifyStage(kids[i], type);
    }
}

std::shared_ptr<DisplayObject>
DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    int n = numChildren();
    // A child already here gives up its place first: with three children, the top is index 2.
    if (child && child->parent_ == this) --n;
    return addChildAt(std::move(child), n);
}

std::shared_ptr<DisplayObject>
DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    // A container cannot hold itself or an ancestor.
    for (const DisplayObject* a = this; a; a = a->parent_)
        if (a == child.get()) return nullptr;
    // A move within the same container sends no events.
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped after the removal above, whose listeners may have changed this list.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // Listeners of ADDED may have moved the child away, and then this container has nothing to
    // announce.
    if (stage() && child->parent_ == this) notifyStage(*child, Event::ADDED_TO_STAGE);
    return child;
}

void DisplayObjectContainer::detach(size_t index) {
    // The link is cleared first, since the erase may drop the last reference to the child.
    children_[index]->parent_ = nullptr;
    children_.erase(children_.begin() + long(index));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    std::shared_ptr<DisplayObject> child = children_[size_t(index)];
    Event removed(Event::REMOVED, true);
    // Sent while the child is still linked, so the event can bubble and listeners still find its
    // parent and stage.
    child->dispatchEvent(removed);
    if (stage()) notifyStage(*child, Event::REMOVED_FROM_STAGE);
    // The listeners may have moved it already.
    int now = getChildIndex(child.get());
    if (now >= 0) detach(size_t(now));
    return child;
}

void DisplayObjectContainer::removeChildren() {
    // Taken from the end, with the count read again each round, as listeners may change the list.
    while (!children_.empty())
        removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[size_t(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (const auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

bool DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int i = getChildIndex(child);
    if (i < 0) return false;
    auto c = children_[size_t(i)];
    children_.erase(children_.begin() + i);
    // The index counts in the list without the child: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, c);
    return true;
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0) return;
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* o) const {
    for (const DisplayObject* a = o; a; a = a->parent_)
        if (a == this) return true;
    return false;
}

void DisplayObjectContainer::renderContent(const RenderState& state) const {
    renderOwn(state);
    for (const auto& c : children_)
        c->renderTree(state);
}

bool DisplayObjectContainer::accumulateBounds(const Matrix& m, bool strokes, double& x0, double& y0,
                                              double& x1, double& y1) const {
    bool any = accumulateOwn(m, strokes, x0, y0, x1, y1);
    for (const auto& c : children_) {
        Matrix cm = c->localMatrix();
        cm.concat(m);
        // The call stands left of || so that it runs even when any is already true; otherwise
        // later children would not grow the box. Hidden children count too, as visible is not
        // tested.
        any = c->accumulateBounds(cm, strokes, x0, y0, x1, y1) || any;
    }
    return any;
}
