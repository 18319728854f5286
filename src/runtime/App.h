#pragma once
#include "runtime/BitmapData.h"
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Host;
class HostEvent;
class Stage;

// The runtime's driver: owns the Stage and runs it on a Host at 30 frames a second. Each frame
// it waits for the frame's time, feeds the host's input to the stage, delivers ended sounds
// and due timers, sends the frame event, draws the stage into the 320 x 240 screen and
// presents it. With the SDL host frames follow real time; with the headless host each step()
// is one frame and the clock moves 1000/30 ms.
class App {
  public:
    static constexpr double FRAME_RATE = 30;
    static constexpr double FRAME_MS = 1000.0 / FRAME_RATE;
    static constexpr int AUDIO_FRAMES_PER_FRAME = 1470; // 44100 / 30

    Host& host;
    std::shared_ptr<Stage> stage;
    // The frame as last drawn, opaque ARGB.
    BitmapData screen;
    // Frames run so far.
    int64_t frameCount = 0;
    // Set by a quit event or quit(); run() returns at the end of that frame.
    bool quitRequested = false;

    // Binds the runtime's clock, services and sound output to the host. One App at a time.
    explicit App(Host& host);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // One frame. Returns false once a quit was asked for.
    bool step();
    // Frames until quit.
    void run();
    void quit() { quitRequested = true; }
    bool audioOpen() const { return audioOpen_; }

    // The App that is running, or null.
    static App* current;

  private:
    // Frame n is due at frameBaseMs_ + n * FRAME_MS (no drift from summing).
    double frameBaseMs_ = 0;
    int64_t framesSinceBase_ = 0;
    bool audioOpen_ = false;
    int lastDisplayState_ = 0;
    // The host's mode as last announced to the stage.
    bool fullScreenShown_ = false;
    std::vector<int16_t> silence_;
    // Host finger ids to the stage's small ids; the primary touch also drives the pointer.
    std::map<long long, int> touches_;
    long long primaryTouch_ = -1;
    bool primaryActive_ = false;
    int nextTouchId_ = 1;

    void dispatch(const HostEvent& e);
    void dispatchTouch(const HostEvent& e);
    void syncDisplayState();
};
