#include "runtime/App.h"

#include "host/Host.h"
#include "runtime/Event.h"
#include "runtime/FileDialog.h"
#include "runtime/HostServices.h"
#include "runtime/RuntimeClock.h"
#include "runtime/SoundMixer.h"
#include "runtime/Stage.h"
#include "runtime/Timer.h"

App* App::current = nullptr;

App::App(Host& h)
    : host(h), stage(std::make_shared<Stage>()),
      screen(Host::WIDTH, Host::HEIGHT, false, 0xFF000000) {
    // The game shows its 320 x 240 view one to one; the host scales the window.
    stage->stageWidth = Host::WIDTH;
    stage->stageHeight = Host::HEIGHT;
    stage->frameRate = FRAME_RATE;
    current = this;
    HostServices::host = &host;
    RuntimeClock::use([this] { return host.milliseconds(); });
    audioOpen_ =
        host.openAudio([](int16_t* out, int frames) { SoundMixer::shared().mix(out, frames); });
    if (!audioOpen_) silence_.resize(size_t(AUDIO_FRAMES_PER_FRAME) * 2);
    frameBaseMs_ = host.milliseconds();
    lastDisplayState_ = stage->displayState;
    fullScreenShown_ = host.isFullScreen();
}

App::~App() {
    host.closeAudio();
    SoundMixer::shared().stopAll();
    if (current == this) current = nullptr;
    if (HostServices::host == &host) HostServices::host = nullptr;
    RuntimeClock::use(nullptr);
}

bool App::step() {
    host.waitUntil(frameBaseMs_ + double(framesSinceBase_) * FRAME_MS);
    double now = host.milliseconds();
    ++framesSinceBase_;
    // After a stall (a slow frame, a dragged window) do not race to catch up.
    if (now - (frameBaseMs_ + double(framesSinceBase_) * FRAME_MS) > 4 * FRAME_MS) {
        frameBaseMs_ = now;
        framesSinceBase_ = 1;
    }

    HostEvent e;
    while (!quitRequested && host.pollEvent(e))
        dispatch(e);

    // Without a sound device the mixer still runs, so sounds end and report it.
    if (!audioOpen_) SoundMixer::shared().mix(silence_.data(), AUDIO_FRAMES_PER_FRAME);
    SoundMixer::shared().deliverCompletions();
    Timer::advanceAll(now);
    FileDialog::poll();

    stage->enterFrame();
    syncDisplayState();
    stage->render(screen);
    host.present(screen.data());
    ++frameCount;
    return !quitRequested;
}

void App::run() {
    while (step()) {
    }
}

void App::dispatch(const HostEvent& e) {
    switch (e.type) {
    case HostEvent::KEY_DOWN:
        stage->keyDown(uint32_t(e.keyCode), 0, e.repeat);
        break;
    case HostEvent::KEY_UP:
        stage->keyUp(uint32_t(e.keyCode));
        break;
    case HostEvent::POINTER_DOWN:
        stage->pointerDown(e.x, e.y);
        break;
    case HostEvent::POINTER_MOVE:
        stage->pointerMove(e.x, e.y);
        break;
    case HostEvent::POINTER_UP:
        stage->pointerUp(e.x, e.y);
        break;
    case HostEvent::TOUCH_BEGIN:
    case HostEvent::TOUCH_MOVE:
    case HostEvent::TOUCH_END:
        dispatchTouch(e);
        break;
    case HostEvent::FOCUS_IN:
        stage->activate();
        break;
    case HostEvent::FOCUS_OUT:
        stage->deactivate();
        break;
    case HostEvent::QUIT:
        quitRequested = true;
        break;
    default:
        break;
    }
}

void App::dispatchTouch(const HostEvent& e) {
    auto it = touches_.find(e.touchId);
    if (e.type == HostEvent::TOUCH_BEGIN) {
        if (it != touches_.end()) return; // a begin twice for one finger: keep the first
        int id = nextTouchId_++;
        touches_[e.touchId] = id;
        // The first finger down while none is down leads until it lifts.
        bool primary = !primaryActive_;
        if (primary) {
            primaryActive_ = true;
            primaryTouch_ = e.touchId;
        }
        stage->touchBegin(id, e.x, e.y, primary);
        if (primary) stage->pointerDown(e.x, e.y);
        return;
    }
    if (it == touches_.end()) return; // a finger that began before we were listening
    int id = it->second;
    bool primary = primaryActive_ && e.touchId == primaryTouch_;
    if (e.type == HostEvent::TOUCH_MOVE) {
        stage->touchMove(id, e.x, e.y, primary);
        if (primary) stage->pointerMove(e.x, e.y);
        return;
    }
    touches_.erase(it);
    stage->touchEnd(id, e.x, e.y, primary);
    if (primary) {
        primaryActive_ = false;
        stage->pointerUp(e.x, e.y);
    }
}

void App::syncDisplayState() {
    // The game asks for full screen through the stage; a refusal puts the stage back.
    if (stage->displayState != lastDisplayState_) {
        if (host.setFullScreen(stage->displayState != Stage::NORMAL))
            lastDisplayState_ = stage->displayState;
        else
            stage->displayState = lastDisplayState_;
    }
    // The mode also changes without the stage (Esc, a menu's own switch, the window manager):
    // whichever way, the stage follows the host and hears of it once.
    const bool on = host.isFullScreen();
    if (on == fullScreenShown_) return;
    fullScreenShown_ = on;
    if ((stage->displayState != Stage::NORMAL) != on)
        stage->displayState = on ? Stage::FULL_SCREEN_INTERACTIVE : Stage::NORMAL;
    lastDisplayState_ = stage->displayState;
    Event e(Event::FULLSCREEN);
    stage->dispatchEvent(e);
}
