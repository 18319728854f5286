#include "Main.h"

#include <map>
#include <vector>

#include "Game.h"
#include "runtime/Event.h"
#include "runtime/MouseEvent.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/TouchEvent.h"
#include "ui/menu/IconButton.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MissileButton.h"

struct Main::Listening {
    // Per button: its own listener ids (type, id), and the stage's touch-end id.
    struct Ids {
        std::vector<std::pair<std::string, int>> own;
        int stageEnd = -1;
    };
    std::map<TouchButton*, Ids> buttons;
};

bool Main::defaultMobile() {
#ifdef VESSAMINE_DESKTOP
    return false;
#else
    return true;
#endif
}

Main::Main(Stage& stage, bool mobile) : stage(stage), listening(std::make_unique<Listening>()) {
    stage.frameRate = 30;
    stage.color = 0xFF000000;
    if (mobile) {
        auto add = [this](TouchButton* b) { addTouchListeners(b); };
        auto remove = [this](TouchButton* b) { removeTouchListeners(b); };
        MenuButton::addListeners = MissileButton::addListeners = IconButton::addListeners = add;
        MenuButton::removeListeners = MissileButton::removeListeners = IconButton::removeListeners =
            remove;
    }
    Game::MOBILE = mobile;
    game = std::make_unique<Game>();
    stage.addChild(game->root); // runs the root's stage set-up
    // The root scales itself by 2 for a 640 x 480 stage. Our stage is the 320 x 240 view
    // and the host's window does the doubling, so the root is fitted to the stage instead.
    game->root->scaleX = game->root->scaleY = stage.stageWidth / double(Game::WIDTH);
    if (mobile) {
        stage.fullScreenSourceRect = Rectangle(0, 0, Game::WIDTH, Game::HEIGHT);
        stage.displayState = Stage::FULL_SCREEN_INTERACTIVE;
    }
}

Main::~Main() {
    game.reset();
    MenuButton::addListeners = MissileButton::addListeners = IconButton::addListeners = nullptr;
    MenuButton::removeListeners = MissileButton::removeListeners = IconButton::removeListeners =
        nullptr;
}

void Main::addTouchListeners(TouchButton* button) {
    auto& ids = listening->buttons[button];
    ids.own.emplace_back(TouchEvent::TOUCH_BEGIN,
                         button->addEventListener(TouchEvent::TOUCH_BEGIN, [button](Event& e) {
                             e.stopPropagation();
                             button->onMouseDown();
                         }));
    // A mouse click on a touch button acts as a touch (desktops have no touch); the
    // pointer press made from a real touch is the same press and is ignored.
    ids.own.emplace_back(MouseEvent::MOUSE_DOWN,
                         button->addEventListener(MouseEvent::MOUSE_DOWN, [button](Event& e) {
                             e.stopPropagation();
                             button->onMouseDown();
                         }));
    std::weak_ptr<DisplayObject> weak = button->weak_from_this();
    auto release = [weak](Event&) {
        if (auto b = weak.lock()) static_cast<TouchButton&>(*b).onMouseUp();
    };
    ids.stageEnd = stage.addEventListener(TouchEvent::TOUCH_END, release);
    ids.own.emplace_back(MouseEvent::MOUSE_UP,
                         stage.addEventListener(MouseEvent::MOUSE_UP, release));
}

void Main::removeTouchListeners(TouchButton* button) {
    auto it = listening->buttons.find(button);
    if (it == listening->buttons.end()) return;
    for (auto& [type, id] : it->second.own) {
        if (type == MouseEvent::MOUSE_UP)
            stage.removeEventListener(type, id);
        else
            button->removeEventListener(type, id);
    }
    if (it->second.stageEnd >= 0)
        stage.removeEventListener(TouchEvent::TOUCH_END, it->second.stageEnd);
    listening->buttons.erase(it);
}
