#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class DisplayObject;

// Display objects held while listeners run (a bubbling path, the children told that they
// joined or left the stage), so that listeners may detach or drop any of them. All holders
// share one stack that is kept between uses, so holding allocates nothing once it has grown.
// Holders nest: each is a local that takes its own objects off the stack when it ends.
class HeldObjects {
  public:
    HeldObjects();
    ~HeldObjects();
    HeldObjects(const HeldObjects&) = delete;
    HeldObjects& operator=(const HeldObjects&) = delete;

    // Adds o (held when it is shared); only the innermost holder may add.
    void push(DisplayObject& o);
    size_t size() const;
    DisplayObject& operator[](size_t i) const;

  private:
    struct Held {
        DisplayObject* object = nullptr;
        std::shared_ptr<DisplayObject> hold;
    };
    // Never destroyed: objects in statics may dispatch at exit.
    static std::vector<Held>& stack();
    size_t base_;
};
