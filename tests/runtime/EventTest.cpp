/*
 * Checks how events travel: through the listeners of one dispatcher, up the display tree from
 * target to root, and from the Stage to frame, key, touch and pointer listeners. Listeners write
 * to a local log, and the log's order is what gets compared. Several tests add, remove or destroy
 * things while a dispatch is running, which is where the order of listeners and object lifetimes
 * are easiest to break. The last test covers the child lists and parent links that bubbling
 * depends on.
 */
#include "runtime/Bitmap.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/MouseEvent.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TouchEvent.h"
#include <gtest/gtest.h>

namespace {

TEST(EventDispatch, RegistrationOrderAndRemovalDuringDispatch) {
    EventDispatcher d;
    std::vector<int> calls;
    // Captured by reference, because an id is known only after its listener has been registered;
    // the lambdas read it at dispatch time.
    int idA = 0, idC = 0;
    idA = d.addEventListener("x", [&](Event&) {
        calls.push_back(1);
        d.removeEventListener("x", idA); // itself
    });
    d.addEventListener("x", [&](Event&) {
        calls.push_back(2);
        d.removeEventListener("x", idC); // a later one: not called any more
        d.addEventListener("x", [&](Event&) { calls.push_back(4); }); // waits
    });
    idC = d.addEventListener("x", [&](Event&) { calls.push_back(3); });
    d.addEventListener("y", [&](Event&) { calls.push_back(9); });
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    Event again("x");
    d.dispatchEvent(again);
    // Listener 2 adds another 4 on this pass too, but it waits like the first one did, so a single
    // 4 is logged.
    EXPECT_EQ(calls, (std::vector<int>{2, 4}));
    EXPECT_FALSE(d.removeEventListener("x", idA));
    EXPECT_FALSE(d.removeEventListener("y", idC + 100));
}

TEST(EventDispatch, ADispatcherDestroyedByItsListenerStopsAtOnce) {
    auto d = std::make_unique<EventDispatcher>();
    std::vector<int> calls;
    int kept = 7;
    // The vector and the pointer are captured by reference, but kept is a copy stored inside the
    // lambda. Reading it after the reset works only if the running listener is kept alive apart
    // from the dispatcher that owned it.
    d->addEventListener("x", [&, kept](Event&) {
        d.reset();
        calls.push_back(kept); // its own captures outlive the dispatcher
    });
    d->addEventListener("x", [&](Event&) { calls.push_back(2); });
    Event e("x");
    // The dispatcher is gone when this call gets back from the first listener, so the walk must
    // not touch its members again, not even to find the second listener.
    d->dispatchEvent(e);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{7}));
}

// The outer walk calls first, which starts the inner walk: first returns early, second removes
// later. The outer walk then goes on to second and must also skip later, though it was registered
// when that walk began.
TEST(EventDispatch, RemovalInANestedDispatchHoldsForTheOuterOne) {
    EventDispatcher d;
    std::vector<std::string> calls;
    int laterId = 0;
    bool nested = false;
    d.addEventListener("x", [&](Event&) {
        calls.push_back("first");
        // Without this guard each inner dispatch would start another one without end.
        if (nested) return;
        nested = true;
        Event inner("x");
        d.dispatchEvent(inner);
    });
    d.addEventListener("x", [&](Event&) {
        calls.push_back("second");
        d.removeEventListener("x", laterId);
        // The count leaves out a removed listener at once, even while two walks are still under
        // way. On the outer call the removal finds nothing and the count stays at 2.
        EXPECT_EQ(d.listenerCount("x"), 2);
    });
    laterId = d.addEventListener("x", [&](Event&) { calls.push_back("later"); });
    Event outer("x");
    d.dispatchEvent(outer);
    // The inner dispatch removed the last listener before either walk reached it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "second", "second"}));
    EXPECT_FALSE(d.removeEventListener("x", laterId));
    EXPECT_EQ(d.listenerCount("x"), 2);
    calls.clear();
    Event again("x");
    d.dispatchEvent(again);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(EventDispatch, BubblingAndStopping) {
    auto root = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Bitmap>();
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> seen;
    for (auto* o : {static_cast<DisplayObject*>(root.get()), static_cast<DisplayObject*>(mid.get()),
                    static_cast<DisplayObject*>(leaf.get())})
        o->addEventListener("ping", [&seen, o, target = leaf.get()](Event& e) {
            // The leaf is recognised by address; of the other two, root is the one without a
            // parent.
            seen.push_back(o == target ? "leaf" : o->parent() ? "mid" : "root");
            // Target stays the leaf for the whole climb, while currentTarget changes to the object
            // whose listener is running.
            EXPECT_EQ(e.target, target);
            EXPECT_EQ(e.currentTarget, o);
        });
    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf", "mid", "root"}));
    seen.clear();
    Event flat("ping", false);
    leaf->dispatchEvent(flat);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf"}));
    seen.clear();
    // Registered after the recording listener on mid, so "mid" is logged before the event is
    // stopped. Root, further up, is not reached.
    mid->addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    Event stopped("ping", true);
    leaf->dispatchEvent(stopped);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf", "mid"}));
}

TEST(EventFrames, EveryListenerInRegistrationOrderOnOrOffStage) {
    auto stage = std::make_shared<Stage>();
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    // This one is never put on the stage, yet it must receive frame events like the others.
    auto c = std::make_shared<Sprite>();
    stage->addChild(b);
    b->addChild(a); // tree order differs from listening order
    std::vector<char> order;
    a->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('a'); });
    c->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('c'); });
    int bId = b->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('b'); });
    stage->enterFrame();
    // Follows the order in which the objects began listening. A walk of the tree would reach b
    // before its child a and miss c.
    EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'b'}));
    // Stopping and listening again moves an object to the end.
    b->removeEventListener(Event::ENTER_FRAME, bId);
    b->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('B'); });
    order.clear();
    stage->enterFrame();
    EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'B'}));
}

TEST(EventFrames, ObjectsDroppedDuringTheFrameAreNotCalled) {
    auto stage = std::make_shared<Stage>();
    std::vector<char> order;
    auto first = std::make_shared<Sprite>();
    auto second = std::make_shared<Sprite>();
    auto third = std::make_shared<Sprite>();
    first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        order.push_back('1');
        // The test holds the sole reference, so this destroys the object while the stage is still
        // walking its frame listeners. The walk must notice that before it reaches the entry for
        // second.
        second.reset(); // destroyed in the middle of the walk
        // Joining during the walk waits for the next frame.
        third->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('3'); });
    });
    second->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back('2'); });
    stage->enterFrame();
    EXPECT_EQ(order, (std::vector<char>{'1'}));
    order.clear();
    // Has to go before the next frame, or its listener would log '1' again and add one more
    // listener to third.
    first.reset();
    stage->enterFrame();
    EXPECT_EQ(order, (std::vector<char>{'3'}));
}

TEST(EventInput, KeysGoToTheStageWithRepeatFlag) {
    auto stage = std::make_shared<Stage>();
    std::vector<std::string> log;
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        // The cast relies on the stage sending KeyboardEvent objects under the key event names;
        // the listener itself is handed a plain Event.
        auto& k = static_cast<KeyboardEvent&>(e);
        log.push_back("down " + std::to_string(k.keyCode) + (k.repeat ? " r" : ""));
    });
    stage->addEventListener(KeyboardEvent::KEY_UP, [&](Event& e) {
        log.push_back("up " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
    });
    stage->keyDown(65);
    stage->keyDown(65, 0, true);
    stage->keyUp(65);
    EXPECT_EQ(log, (std::vector<std::string>{"down 65", "down 65 r", "up 65"}));
}

TEST(EventInput, TouchHitsTheTopMostObjectAndBubbles) {
    auto stage = std::make_shared<Stage>();
    auto button = std::make_shared<Sprite>();
    button->x = 10;
    button->y = 10;
    auto under = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 20));
    auto over = std::make_shared<Bitmap>(std::make_shared<BitmapData>(5, 5));
    over->x = 2;
    button->addChild(under);
    button->addChild(over);
    // Lies above everything from (0, 0) to (50, 50), so a hit test that ignored visibility would
    // find it at every point used below.
    auto hiddenTop = std::make_shared<Bitmap>(std::make_shared<BitmapData>(50, 50));
    hiddenTop->visible = false;
    stage->addChild(button);
    stage->addChild(hiddenTop);
    std::vector<std::string> log;
    auto record = [&](const std::string& who) {
        return [&log, who](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            // The local position belongs to the event's target, not to the object whose listener
            // runs. A touch at x = 13 on "over", which starts at 10 + 2, is logged as 1 by button
            // and stage too.
            log.push_back(who + " " + std::string(e.type) + " " + std::to_string(int(t.localX)));
        };
    };
    button->addEventListener(TouchEvent::TOUCH_BEGIN, record("button"));
    over->addEventListener(TouchEvent::TOUCH_BEGIN, record("over"));
    under->addEventListener(TouchEvent::TOUCH_END, record("under"));
    stage->addEventListener(TouchEvent::TOUCH_BEGIN, record("stage"));
    struct Case {
        double x, y;
        const char* target;
    } cases[] = {{13, 11, "over"}, {25, 25, "under"}, {31, 31, "stage"}, {5, 5, "stage"}};
    // Where no object is hit, objectUnder returns null; the touch is then sent to the stage
    // itself, as the one at (40, 40) shows.
    for (const auto& c : cases)
        EXPECT_EQ(stage->objectUnder(c.x, c.y).get(),
                  std::string(c.target) == "over"    ? static_cast<DisplayObject*>(over.get())
                  : std::string(c.target) == "under" ? static_cast<DisplayObject*>(under.get())
                                                     : nullptr)
            << c.x << "," << c.y;
    stage->touchBegin(1, 13, 11, true);
    // The end of a touch goes to what lies under its own position, here "under" at 25 - 10 = 15,
    // though touch 1 began on "over".
    stage->touchEnd(1, 25, 12);
    stage->touchBegin(2, 40, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"over touchBegin 1", "button touchBegin 1",
                                             "stage touchBegin 1", "under touchEnd 15",
                                             "stage touchBegin 40"}));
    over->mouseEnabled = false; // passes through to what lies beneath
    EXPECT_EQ(stage->objectUnder(13, 11), under);
}

TEST(EventInput, PointerEventsTrackPositionAndClick) {
    auto stage = std::make_shared<Stage>();
    auto box = std::make_shared<Bitmap>(std::make_shared<BitmapData>(10, 10));
    box->x = 100;
    stage->addChild(box);
    std::vector<std::string> log;
    // One set of listeners on the stage sees everything: events on the box bubble up to it, and
    // those over empty space go to it directly.
    for (const char* t :
         {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::MOUSE_MOVE})
        stage->addEventListener(t, [&log](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            log.push_back(std::string(e.type) + " " + std::to_string(int(m.stageX)));
        });
    stage->pointerDown(105, 5);
    EXPECT_TRUE(stage->pointerIsDown);
    stage->pointerMove(50, 5);
    stage->pointerUp(50, 5); // released elsewhere: no click
    stage->pointerDown(105, 5);
    // Press and release both fall on the box, so a click follows mouseUp. The two positions need
    // not be the same.
    stage->pointerUp(106, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown 105", "mouseMove 50", "mouseUp 50",
                                             "mouseDown 105", "mouseUp 106", "click 106"}));
    // Comes from the last pointer position in the box's own coordinates: 106 - 100.
    EXPECT_DOUBLE_EQ(box->mouseX(), 6);
}

TEST(EventStage, AddedAndRemovedFromStageReachTheSubtree) {
    auto stage = std::make_shared<Stage>();
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    parent->addChild(child);
    int added = 0, removed = 0;
    child->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
        ++added;
        // The link to the stage must be in place before the event goes out, since listeners use
        // it.
        EXPECT_EQ(child->stage(), stage.get());
    });
    child->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++removed; });
    // The child is not added itself; the event has to be passed down from its parent, and exactly
    // once.
    stage->addChild(parent);
    stage->removeChild(parent);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(EventStage, ActivateReachesListeners) {
    auto stage = std::make_shared<Stage>();
    // Not on the stage, so activate and deactivate must reach listeners without going through the
    // display tree.
    auto game = std::make_shared<Sprite>();
    std::vector<std::string> log;
    game->addEventListener(Event::ACTIVATE, [&](Event& e) { log.emplace_back(e.type); });
    game->addEventListener(Event::DEACTIVATE, [&](Event& e) { log.emplace_back(e.type); });
    stage->activate();
    stage->deactivate();
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "deactivate"}));
}

TEST(DisplayListOrder, ChildIndicesAndReparenting) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto c1 = std::make_shared<Sprite>(), c2 = std::make_shared<Sprite>(),
         c3 = std::make_shared<Sprite>();
    c1->name = "one";
    a->addChild(c1);
    a->addChild(c2);
    // The list is now c3, c1, c2, and setChildIndex below turns it into c1, c2, c3.
    a->addChildAt(c3, 0);
    EXPECT_EQ(a->getChildIndex(c3), 0);
    EXPECT_EQ(a->getChildIndex(c2), 2);
    a->setChildIndex(c3, 2);
    EXPECT_EQ(a->getChildAt(2), c3);
    EXPECT_EQ(a->getChildByName("one"), c1);
    EXPECT_EQ(a->getChildByName("none"), nullptr);
    // Taken out before being put back, so the list becomes c2, c3, c1 and holds no duplicate.
    a->addChild(c1); // already a child: moves on top
    EXPECT_EQ(a->getChildAt(2), c1);
    b->addChild(c2); // moves to the other parent
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(c2->parent(), b.get());
    EXPECT_TRUE(a->contains(c1));
    EXPECT_TRUE(a->contains(a.get()));
    EXPECT_FALSE(a->contains(c2));
    // Refused because a already contains c1; a loop of parents would leave bubbling and tree walks
    // without an end.
    EXPECT_EQ(c1->addChild(a), nullptr); // no cycles
    EXPECT_EQ(a->removeChild(c2), nullptr);
    EXPECT_EQ(a->removeChildAt(7), nullptr);
    EXPECT_EQ(a->removeChild(c3), c3);
    EXPECT_EQ(c3->parent(), nullptr);
    // This was the last reference to b, while c2 lives on in the test. The parent link does not
    // keep b alive, so b must clear it on its way out.
    b.reset(); // a dead parent leaves no dangling link
    EXPECT_EQ(c2->parent(), nullptr);
}

} // namespace
