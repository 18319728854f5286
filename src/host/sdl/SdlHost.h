#pragma once
#include "host/Host.h"
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The desktop host on SDL2: a window showing the 320 x 240 frame scaled by a whole number
// (black bars around it), keyboard, mouse and touch mapped to stage pixels, focus, the sound
// device, the clipboard, the pointer, full screen and the browser. The only SDL user.
class SdlHost : public Host {
  public:
    SdlHost() = default;
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window (windowWidth x windowHeight, resizable). False with a reason in `error`
    // when SDL or the window cannot start. An activation event is queued once the window is
    // up, so the app starts focused even where the window system sends no focus event.
    bool open(const std::string& title, int windowWidth = 640, int windowHeight = 480,
              std::string* error = nullptr);

    void present(const uint32_t* argb) override;
    bool pollEvent(HostEvent& out) override;
    bool openAudio(AudioCallback callback) override;
    void closeAudio() override;
    bool setClipboardText(const std::string& text) override;
    std::string getClipboardText() override;
    bool openUrl(const std::string& url) override;
    void setPointerVisible(bool visible) override;
    bool setFullScreen(bool on) override;
    bool isFullScreen() const override;
    double milliseconds() override;
    void waitUntil(double ms) override;
    void trace(const std::string& line) override;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint32_t audioDevice_ = 0;
    AudioCallback audio_;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    bool started_ = false;
    uint64_t startCounter_ = 0;
    std::deque<HostEvent> pending_;
    std::vector<int> children_; // browser processes not yet reaped

    // The frame's place in the renderer's output: a whole-number scale, centred.
    struct Viewport {
        int x, y, scale;
    };
    Viewport viewport() const;
    // Window coordinates to stage pixels.
    void toStage(double wx, double wy, double& sx, double& sy) const;
    void translate(const SDL_Event& e);
    void reapChildren();
    static void audioThunk(void* self, uint8_t* stream, int len);
};
