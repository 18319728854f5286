#pragma once
#include "host/Host.h"
#include "runtime/BitmapData.h"
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A host without a screen, sound device or browser, for tests: input comes from a script,
// frames are captured as bitmaps, audio is pulled into a recording, and the clock moves only
// when the runtime waits for its next frame (one frame every 1000/30 ms).
class HeadlessHost : public Host {
  public:
    // --- Scripted input: events wait here until the runtime's next frame polls them.
    std::deque<HostEvent> script;
    void push(const HostEvent& e) { script.push_back(e); }
    void keyDown(int keyCode, bool repeat = false) {
        push(HostEvent::key(HostEvent::KEY_DOWN, keyCode, repeat));
    }
    void keyUp(int keyCode) { push(HostEvent::key(HostEvent::KEY_UP, keyCode)); }
    void pointerDown(double x, double y) {
        push(HostEvent::pointer(HostEvent::POINTER_DOWN, x, y));
    }
    void pointerMove(double x, double y) {
        push(HostEvent::pointer(HostEvent::POINTER_MOVE, x, y));
    }
    void pointerUp(double x, double y) { push(HostEvent::pointer(HostEvent::POINTER_UP, x, y)); }
    void touchBegin(long long id, double x, double y) {
        push(HostEvent::touch(HostEvent::TOUCH_BEGIN, id, x, y));
    }
    void touchMove(long long id, double x, double y) {
        push(HostEvent::touch(HostEvent::TOUCH_MOVE, id, x, y));
    }
    void touchEnd(long long id, double x, double y) {
        push(HostEvent::touch(HostEvent::TOUCH_END, id, x, y));
    }
    void focusIn() { push(HostEvent::of(HostEvent::FOCUS_IN)); }
    void focusOut() { push(HostEvent::of(HostEvent::FOCUS_OUT)); }
    void quit() { push(HostEvent::of(HostEvent::QUIT)); }

    // --- Captured frames.
    BitmapData lastFrame{WIDTH, HEIGHT, false, 0xFF000000};
    int presentCount = 0;
    // When set, every presented frame is kept in `frames` as well.
    bool keepFrames = false;
    std::vector<BitmapData> frames;

    // --- Recorded audio: interleaved stereo, as the runtime's callback produced it.
    std::vector<int16_t> recording;
    // When set, waitUntil pulls the audio of the time it skips (1470 frames per 1000/30 ms).
    bool pullOnWait = true;
    // When clear, pulled audio is thrown away instead of kept in `recording`.
    bool record = true;
    // Long game runs stop recording here (one minute) rather than grow without end.
    size_t recordLimitFrames = size_t(AUDIO_RATE) * 60;
    // Pulls `frames` stereo frames from the callback now (silence when audio is closed) and
    // returns where they start in `recording` (or -1 when not recorded).
    long pullAudio(int frames);
    bool audioOpen() const { return bool(audio_); }
    // Makes openAudio fail, as a machine without a sound device would.
    bool noAudioDevice = false;

    // --- The services, as the game left them.
    std::string clipboard;
    std::vector<std::string> openedUrls;
    bool pointerVisible = true;
    bool fullScreen = false;
    // Makes setFullScreen(true) refuse, as a desktop without full screen would.
    bool refuseFullScreen = false;
    std::vector<std::string> traces;
    // Also writes traces to stderr.
    bool echoTrace = false;

    // --- The clock.
    double clockMs = 0;
    void advance(double ms) { waitUntil(clockMs + ms); }

    void present(const uint32_t* argb) override;
    bool pollEvent(HostEvent& out) override;
    bool openAudio(AudioCallback callback) override;
    void closeAudio() override { audio_ = nullptr; }
    bool setClipboardText(const std::string& text) override;
    std::string getClipboardText() override { return clipboard; }
    bool openUrl(const std::string& url) override;
    void setPointerVisible(bool visible) override { pointerVisible = visible; }
    bool setFullScreen(bool on) override;
    bool isFullScreen() const override { return fullScreen; }
    double milliseconds() override { return clockMs; }
    void waitUntil(double ms) override;
    void trace(const std::string& line) override;

  private:
    AudioCallback audio_;
    // One pull's block, kept: a frame's pull allocates nothing.
    std::vector<int16_t> block_;
    // Audio frames owed for clock time already passed (fractions carried over).
    double audioDebt_ = 0;
};
