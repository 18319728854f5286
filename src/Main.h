#pragma once
#include <memory>

class Game;
class Stage;
class TouchButton;

// The app's entry object: picks the variant, gives the touch buttons their touch hooks,
// makes the root object and puts it on the stage.
class Main {
  public:
    std::unique_ptr<Game> game;
    Stage& stage;

    // mobile: the phone variant (the default build) or the desktop one.
    explicit Main(Stage& stage, bool mobile = defaultMobile());
    ~Main();

    static bool defaultMobile();
    // The touch hooks: the button listens for touch-begin on itself and the stage for
    // touch-end; neither keeps the button alive.
    void addTouchListeners(TouchButton* button);
    void removeTouchListeners(TouchButton* button);

  private:
    struct Listening;
    std::unique_ptr<Listening> listening;
};
