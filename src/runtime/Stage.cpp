/*
 * Turns the host's input calls into events on the display tree, ticks clips and draws the tree.
 * Pointer and touch input share one path: objectUnder searches the children through hit, the event
 * gets stage and local coordinates, and it goes to the object found or to the stage itself. A
 * press leaves its target in downTarget_, and the next release uses it up to decide on a click.
 * Frame and activation events go through Broadcast instead, without a search of the tree.
 */
#include "runtime/Stage.h"
#include "runtime/BitmapData.h"
#include "runtime/Broadcast.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/MovieClip.h"
#include "runtime/TouchEvent.h"
#include <limits>

// Builds a fresh Event per listener, so state left by one dispatch does not reach the next.
void Stage::broadcast(int kind, const char* type) {
    Broadcast::forEach(kind, [type](DisplayObject& o) {
        Event e(type);
        o.dispatchEvent(e);
    });
}

// Clips move first, so frame listeners see the clips' new frame.
void Stage::enterFrame() {
    advanceClips();
    broadcast(Broadcast::ENTER_FRAME, Event::ENTER_FRAME);
}

void Stage::advanceClips() {
    // The cast has no run-time check: it relies on the CLIPS list holding nothing but MovieClips.
    Broadcast::forEach(Broadcast::CLIPS,
                       [](DisplayObject& o) { static_cast<MovieClip&>(o).advanceFrame(); });
}

void Stage::activate() {
    broadcast(Broadcast::ACTIVATE, Event::ACTIVATE);
}

void Stage::deactivate() {
    broadcast(Broadcast::DEACTIVATE, Event::DEACTIVATE);
}

void Stage::sendKey(const char* type, uint32_t keyCode, uint32_t charCode, bool repeat, bool shift,
                    bool ctrl, bool alt) {
    KeyboardEvent e(type, keyCode, charCode, repeat);
    e.shiftKey = shift;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    // The lock keeps the focused object alive through its listeners; an expired focus gives null
    // and the key goes to the stage.
    std::shared_ptr<DisplayObject> f = focus.lock();
    if (f && f->stage() == this) {
        f->dispatchEvent(e);
    } else {
        auto keep = weak_from_this().lock();
        dispatchEvent(e);
    }
}

void Stage::keyDown(uint32_t keyCode, uint32_t charCode, bool repeat, bool shift, bool ctrl,
                    bool alt) {
    sendKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, repeat, shift, ctrl, alt);
}

void Stage::keyUp(uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl, bool alt) {
    sendKey(KeyboardEvent::KEY_UP, keyCode, charCode, false, shift, ctrl, alt);
}

// Depth first, last child first, because later children are drawn on top. An invisible object
// hides its whole subtree.
std::shared_ptr<DisplayObject> Stage::hit(const std::shared_ptr<DisplayObject>& o,
                                          const Stage& stage, double x, double y) {
    if (!o->visible) return nullptr;
    auto* c = o->asContainer();
    if (c && c->mouseChildren) {
        // Counts down without wrapping: three children are tried as 2, 1, 0, and none at all ends
        // the loop at once.
        for (size_t i = c->children_.size(); i-- > 0;) {
            auto h = hit(c->children_[i], stage, x, y);
            if (h) return h;
        }
        // Tested after the children: a container with the mouse disabled is not hit itself, but
        // its children still can be.
        if (!o->mouseEnabled) return nullptr;
        // The container's own drawing, beneath its children.
        Matrix m = o->concatenatedMatrix();
        // An inside-out box, so the first drawn extent replaces all four limits. The test below
        // leaves out the far edge: from 10 to 20, x = 10 hits and x = 20 misses.
        constexpr double inf = std::numeric_limits<double>::infinity();
        double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
        if (c->accumulateOwn(m, true, x0, y0, x1, y1) && x >= x0 && x < x1 && y >= y0 && y < y1)
            return o;
        return nullptr;
    }
    // Leaves come here, and so do containers with mouseChildren off, which answer as one object.
    if (!o->mouseEnabled) return nullptr;
    return o->getBounds(&stage).contains(x, y) ? o : nullptr;
}

std::shared_ptr<DisplayObject> Stage::objectUnder(double x, double y) const {
    for (size_t i = children_.size(); i-- > 0;) {
        auto h = hit(children_[i], *this, x, y);
        if (h) return h;
    }
    return nullptr;
}

// Stores the position before dispatch so that listeners read the new one. Returns null when the
// stage itself was the target.
std::shared_ptr<DisplayObject> Stage::sendPointer(const char* type, double x, double y) {
    pointerX = x;
    pointerY = y;
    // Holds the stage while listeners run, in case one of them drops the last other reference.
    auto keep = weak_from_this().lock();
    std::shared_ptr<DisplayObject> t = objectUnder(x, y);
    MouseEvent e(type, x, y, pointerIsDown);
    DisplayObject* target = t ? t.get() : this;
    Point local = target->globalToLocal(Point(x, y));
    e.localX = local.x;
    e.localY = local.y;
    target->dispatchEvent(e);
    return t;
}

void Stage::pointerDown(double x, double y) {
    pointerIsDown = true;
    auto t = sendPointer(MouseEvent::MOUSE_DOWN, x, y);
    // Weak, so a press does not keep its object alive. A press on empty stage stores the stage, so
    // a release there clicks it.
    downTarget_ = t ? std::weak_ptr<DisplayObject>(t) : weak_from_this();
}

void Stage::pointerMove(double x, double y) {
    sendPointer(MouseEvent::MOUSE_MOVE, x, y);
}

void Stage::pointerUp(double x, double y) {
    pointerIsDown = false;
    auto t = sendPointer(MouseEvent::MOUSE_UP, x, y);
    auto down = downTarget_.lock();
    // Cleared before the click is sent, so a second release without a press gives no click.
    downTarget_.reset();
    DisplayObject* upTarget = t ? t.get() : this;
    if (down && down.get() == upTarget) {
        MouseEvent click(MouseEvent::CLICK, x, y, false);
        Point local = upTarget->globalToLocal(Point(x, y));
        click.localX = local.x;
        click.localY = local.y;
        upTarget->dispatchEvent(click);
    }
}

// Leaves pointerX, pointerY and pointerIsDown alone; those follow pointer calls.
void Stage::sendTouch(const char* type, int id, double x, double y, bool primary) {
    auto keep = weak_from_this().lock();
    std::shared_ptr<DisplayObject> t = objectUnder(x, y);
    DisplayObject* target = t ? t.get() : this;
    TouchEvent e(type, id, x, y, primary);
    Point local = target->globalToLocal(Point(x, y));
    e.localX = local.x;
    e.localY = local.y;
    target->dispatchEvent(e);
}

void Stage::touchBegin(int id, double x, double y, bool primary) {
    sendTouch(TouchEvent::TOUCH_BEGIN, id, x, y, primary);
}

void Stage::touchMove(int id, double x, double y, bool primary) {
    sendTouch(TouchEvent::TOUCH_MOVE, id, x, y, primary);
}

void Stage::touchEnd(int id, double x, double y, bool primary) {
    sendTouch(TouchEvent::TOUCH_END, id, x, y, primary);
}

// Without clear, the list is drawn over what the target already holds. A 640 by 480 target sets
// the clip's far edges to 640 and 480.
void Stage::render(BitmapData& target, bool clear) const {
    if (clear) target.fillRect(target.rect(), color);
    RenderState s;
    s.target = &target;
    s.clipX1 = target.width();
    s.clipY1 = target.height();
    renderContent(s);
}
