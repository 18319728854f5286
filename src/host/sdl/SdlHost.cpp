/*
 * Connects the game thread to SDL. Input is fetched on demand: pollEvent drains SDL through
 * translate into a queue of host events, with positions mapped by toStage. Frames go the other
 * way, through one streaming texture into the rectangle given by viewport, which toStage also
 * uses, so drawing and pointing agree. Sound runs on SDL's own thread, which reads audio_, so that
 * member changes only under the device lock or while no device is open. Browser processes started
 * by openUrl are collected later, during polling and on destruction.
 */
#include "host/sdl/SdlHost.h"

#include "host/sdl/SdlKeyMap.h"
#include "runtime/HostServices.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// Sound closes first, so no callback can run while the rest is torn down. The texture goes before
// its renderer and the renderer before its window. SDL_Quit comes last, and only when SDL_Init
// succeeded.
SdlHost::~SdlHost() {
    closeAudio();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    reapChildren();
    if (started_) SDL_Quit();
}

// Each step needs the one before it. On failure the pieces already made stay in their members, and
// the destructor releases them.
bool SdlHost::open(const std::string& title, int windowWidth, int windowHeight,
                   std::string* error) {
    auto failed = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    // Touch arrives as touch events; the runtime makes the primary touch a pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // whole-number scaling, no smoothing
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return failed("SDL_Init");
    started_ = true;
    startCounter_ = SDL_GetPerformanceCounter();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowWidth, windowHeight, SDL_WINDOW_RESIZABLE);
    if (!window_) return failed("SDL_CreateWindow");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // Without a driver that suits the window, drawing falls back to SDL's software renderer.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return failed("SDL_CreateRenderer");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 WIDTH, HEIGHT);
    if (!texture_) return failed("SDL_CreateTexture");
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    pending_.push_back(HostEvent::of(HostEvent::FOCUS_IN));
    return true;
}

SdlHost::Viewport SdlHost::viewport() const {
    int ow = WIDTH, oh = HEIGHT;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The smaller whole quotient wins, so the frame fits both ways: an output of 1000 x 700 gives
    // min(3, 2) = 2, a frame of 640 x 480 at (180, 110). Below 320 x 240 the scale stays 1 and the
    // offsets turn negative, which crops the frame evenly on both sides.
    int scale = std::max(1, std::min(ow / WIDTH, oh / HEIGHT));
    return {(ow - WIDTH * scale) / 2, (oh - HEIGHT * scale) / 2, scale};
}

// Goes from window points to output pixels, then undoes the viewport's offset and scale. With a
// 640 x 480 window on a 1280 x 960 output the scale is 4, so point (320, 240) becomes pixel (640,
// 480) and stage (160, 120). Nothing is clamped: a point on the left bar gives a negative x.
void SdlHost::toStage(double wx, double wy, double& sx, double& sy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window points may differ from output pixels on high-density screens.
    double px = wx * ow / std::max(ww, 1);
    double py = wy * oh / std::max(wh, 1);
    Viewport v = viewport();
    sx = (px - v.x) / v.scale;
    sy = (py - v.y) / v.scale;
}

void SdlHost::present(const uint32_t* argb) {
    if (!renderer_) return;
    // The pitch is in bytes, 320 * 4 = 1280 a row. SDL copies the pixels here, so the caller may
    // reuse its buffer afterwards.
    SDL_UpdateTexture(texture_, nullptr, argb, WIDTH * int(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Viewport v = viewport();
    SDL_Rect dst{v.x, v.y, WIDTH * v.scale, HEIGHT * v.scale};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// Queues at most one host event for an SDL event, and none for those the runtime has no use for.
// Closing the last window can bring both a window event and SDL_QUIT, so QUIT may arrive twice.
void SdlHost::translate(const SDL_Event& e) {
    double sx = 0, sy = 0;
    switch (e.type) {
    case SDL_QUIT:
        pending_.push_back(HostEvent::of(HostEvent::QUIT));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            pending_.push_back(HostEvent::of(HostEvent::FOCUS_IN));
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            pending_.push_back(HostEvent::of(HostEvent::FOCUS_OUT));
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            pending_.push_back(HostEvent::of(HostEvent::QUIT));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Esc always leaves full screen, whatever the game makes of the key.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && isFullScreen())
            setFullScreen(false);
        int code = SdlKeyMap::toKeyCode(e.key.keysym.sym);
        // Keys without a code in the table are dropped here, after Esc has had its effect on full
        // screen.
        if (code == 0) break;
        pending_.push_back(
            HostEvent::key(e.type == SDL_KEYDOWN ? HostEvent::KEY_DOWN : HostEvent::KEY_UP, code,
                           e.key.repeat != 0));
        break;
    }
    case SDL_MOUSEMOTION:
        // Mouse events that SDL makes up from touches are skipped, or one finger would count as
        // both a touch and a mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        toStage(e.motion.x, e.motion.y, sx, sy);
        pending_.push_back(HostEvent::pointer(HostEvent::POINTER_MOVE, sx, sy));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        toStage(e.button.x, e.button.y, sx, sy);
        pending_.push_back(HostEvent::pointer(
            e.type == SDL_MOUSEBUTTONDOWN ? HostEvent::POINTER_DOWN : HostEvent::POINTER_UP, sx,
            sy));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Scaled to window points first, because toStage expects those: 0.5 across a 640-point
        // window is point 320.
        toStage(e.tfinger.x * ww, e.tfinger.y * wh, sx, sy);
        int type = e.type == SDL_FINGERDOWN ? HostEvent::TOUCH_BEGIN
                   : e.type == SDL_FINGERUP ? HostEvent::TOUCH_END
                                            : HostEvent::TOUCH_MOVE;
        pending_.push_back(HostEvent::touch(type, (long long)e.tfinger.fingerId, sx, sy));
        break;
    }
    default:
        break;
    }
}

bool SdlHost::pollEvent(HostEvent& out) {
    if (pending_.empty()) {
        reapChildren();
        SDL_Event e;
        // One SDL event may translate to nothing, so this keeps reading until something is queued
        // or SDL has no more.
        while (pending_.empty() && started_ && SDL_PollEvent(&e))
            translate(e);
    }
    if (pending_.empty()) return false;
    out = pending_.front();
    pending_.pop_front();
    return true;
}

// Runs on SDL's audio thread. The length is in bytes and a stereo frame takes 4, so 4096 bytes are
// 1024 frames. Without a callback the block must be zeroed, or it would play whatever the buffer
// held.
void SdlHost::audioThunk(void* self, uint8_t* stream, int len) {
    auto* host = static_cast<SdlHost*>(self);
    int frames = len / int(sizeof(int16_t) * AUDIO_CHANNELS);
    if (host->audio_)
        host->audio_(reinterpret_cast<int16_t*>(stream), frames);
    else
        std::memset(stream, 0, size_t(len));
}

bool SdlHost::openAudio(AudioCallback callback) {
    // With the device already running, the callback is swapped under its lock, so the audio thread
    // never calls one that is half replaced.
    if (audioDevice_) {
        SDL_LockAudioDevice(audioDevice_);
        audio_ = std::move(callback);
        SDL_UnlockAudioDevice(audioDevice_);
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        trace(std::string("no sound: ") + SDL_GetError());
        return false;
    }
    // Stored before the device exists, so the first block already finds it and no lock is needed.
    audio_ = std::move(callback);
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = AUDIO_CHANNELS;
    want.samples = 1024;
    want.callback = &SdlHost::audioThunk;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device wants.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDevice_) {
        trace(std::string("no sound: ") + SDL_GetError());
        audio_ = nullptr;
        return false;
    }
    // SDL opens devices paused; pulling starts here.
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
}

void SdlHost::closeAudio() {
    if (!audioDevice_) return;
    SDL_CloseAudioDevice(audioDevice_); // waits for a running callback
    audioDevice_ = 0;
    audio_ = nullptr;
}

bool SdlHost::setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlHost::getClipboardText() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

bool SdlHost::openUrl(const std::string& url) {
    if (!HostServices::isOpenableAddress(url)) return false;
    // An argument vector, never a shell: the address cannot be read as a command.
    std::string prog = "xdg-open";
    // The spawn call wants writable char pointers and a closing null. Success means only that the
    // process started, not that a page opened.
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        trace("cannot start xdg-open for " + url);
        return false;
    }
    children_.push_back(int(pid));
    return true;
}

void SdlHost::reapChildren() {
    // With WNOHANG, waitpid returns 0 while the child still runs, which keeps it listed. An ended
    // child gives its pid and an unknown one -1, and both are removed.
    std::erase_if(children_, [](int pid) { return waitpid(pid_t(pid), nullptr, WNOHANG) != 0; });
}

void SdlHost::setPointerVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlHost::setFullScreen(bool on) {
    if (!window_) return false;
    if (on == isFullScreen()) return true;
    if (on) {
        // Cover the display first: without a window manager (a bare X server) the full-screen
        // request alone is never carried out, and the window would keep its old size while
        // SDL believes it fills the screen.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        trace(std::string("full screen refused: ") + SDL_GetError());
        return false;
    }
    // A saved size exists only once this method has entered full screen. If the window got there
    // some other way first, the width is still 0 and nothing is restored.
    if (!on && windowedW_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    return true;
}

// The window's own flags: they follow the window manager too, not only our requests.
bool SdlHost::isFullScreen() const {
    // The desktop full-screen mode contains this bit as well, so one test covers both modes.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

double SdlHost::milliseconds() {
    if (!started_) return 0;
    return double(SDL_GetPerformanceCounter() - startCounter_) * 1000.0 /
           double(SDL_GetPerformanceFrequency());
}

// For 10 ms left it sleeps 9, then naps 1 ms at a time. SDL_Delay lasts at least as long as asked,
// so once 1 ms or less was left, a single nap passes the mark and no further check is needed.
void SdlHost::waitUntil(double ms) {
    for (;;) {
        double left = ms - milliseconds();
        if (left <= 0) return;
        // Sleep most of the way, then finish in short naps to land close to the mark.
        SDL_Delay(left > 2 ? Uint32(left - 1) : 1);
        if (left <= 1) return;
    }
}

void SdlHost::trace(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}
