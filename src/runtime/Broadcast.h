#pragma once
#include <functional>
#include <string_view>
#include <vector>

class DisplayObject;

// The registries of broadcast events: every display object with a listener for the frame,
// activate or deactivate event, and every clip whose timeline may advance, whether or not it
// is on the stage. Each list keeps registration order; objects leave it when they stop
// listening or are destroyed, also in the middle of a walk.
class Broadcast {
  public:
    static constexpr int ENTER_FRAME = 0;
    static constexpr int ACTIVATE = 1;
    static constexpr int DEACTIVATE = 2;
    static constexpr int CLIPS = 3;

    // The kind of an event type, -1 when it is not broadcast.
    static int kindOf(std::string_view type);
    static void add(int kind, DisplayObject* o);
    static void remove(int kind, DisplayObject* o);
    // Calls fn for each object registered when the walk starts, in order, skipping those that
    // leave during it; objects that join during the walk wait for the next one.
    static void forEach(int kind, const std::function<void(DisplayObject&)>& fn);
    static int count(int kind);

  private:
    struct Lists {
        std::vector<DisplayObject*> list[4];
        int walking[4] = {0, 0, 0, 0};
    };
    // Never destroyed: display objects held in statics may die after every other static.
    static Lists& lists();
    static void compact(int kind);
};
