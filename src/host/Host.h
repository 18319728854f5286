#pragma once
#include "host/HostEvent.h"
#include <cstdint>
#include <functional>
#include <string>

// What the runtime needs from the machine it runs on: a screen for one 320 x 240 frame, input,
// a sound device, the clipboard, a browser, the pointer, full screen, a clock and a trace.
// The desktop host (SDL) and the headless host (tests) implement it; nothing else in the
// runtime touches the platform. All calls are made from the game thread, except the audio
// callback, which the host may call from a thread of its own.
class Host {
  public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    static constexpr int AUDIO_RATE = 44100;
    static constexpr int AUDIO_CHANNELS = 2;

    // Fills `frames` stereo frames (2 * frames samples, left first) of signed 16-bit audio.
    // It must not block for long: the host calls it from its audio thread.
    using AudioCallback = std::function<void(int16_t* out, int frames)>;

    virtual ~Host() = default;

    // Shows one frame: WIDTH x HEIGHT pixels, 32-bit ARGB, rows top to bottom. Alpha is
    // ignored. The pixels are copied before the call returns.
    virtual void present(const uint32_t* argb) = 0;

    // Takes the oldest pending event into `out` and returns true, or returns false when none
    // is pending. Never blocks.
    virtual bool pollEvent(HostEvent& out) = 0;

    // Opens the sound output at 44.1 kHz, stereo, signed 16-bit, pulling audio from
    // `callback` in blocks of 512 to 1024 frames. Returns false when there is no sound
    // device; the runtime then runs silent. A second call replaces the callback.
    virtual bool openAudio(AudioCallback callback) = 0;
    // Stops pulling; after it returns the callback is never called again.
    virtual void closeAudio() = 0;

    // Clipboard text. Setting returns false when the clipboard refused it; getting gives an
    // empty text when there is none.
    virtual bool setClipboardText(const std::string& text) = 0;
    virtual std::string getClipboardText() = 0;

    // Opens a web address in the user's browser, without waiting for it. Only http and https
    // addresses and file:// addresses of documents that the game itself supplies; anything
    // else is refused (false).
    virtual bool openUrl(const std::string& url) = 0;

    // Shows or hides the pointer over the window.
    virtual void setPointerVisible(bool visible) = 0;

    // Switches full screen on or off (the frame keeps its aspect, scaled by a whole number,
    // with black bars). Returns false when the switch was refused; the mode is then unchanged.
    virtual bool setFullScreen(bool on) = 0;
    // Whether the screen is full screen now, however it got there: a request above, the
    // player's Esc, the window manager, or a variant that starts full screen.
    virtual bool isFullScreen() const = 0;

    // Milliseconds since the host started; never goes back.
    virtual double milliseconds() = 0;
    // Returns once milliseconds() has reached `ms` (at once when it has already). The real host
    // sleeps; the headless host moves its clock there and pulls that span of audio.
    virtual void waitUntil(double ms) = 0;

    // A developer's trace line; goes to stderr, never to the player.
    virtual void trace(const std::string& line) = 0;
};
