/*
 * Runs the host services entirely in memory. Events leave the script in the order they were
 * pushed, and presented frames, addresses and trace lines are stored for later inspection. Time
 * moves only through waitUntil, which first pulls the audio for the skipped span through
 * pullAudio, so sound and clock advance together.
 */
#include "host/headless/HeadlessHost.h"

#include "runtime/HostServices.h"

#include <cmath>
#include <cstdio>

void HeadlessHost::present(const uint32_t* argb) {
    // The screen is opaque whatever the alpha of the buffer.
    uint32_t* p = lastFrame.data();
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        p[i] = argb[i] | 0xFF000000u;
    ++presentCount;
    if (keepFrames) frames.push_back(lastFrame.clone());
}

bool HeadlessHost::pollEvent(HostEvent& out) {
    if (script.empty()) return false;
    out = script.front();
    script.pop_front();
    return true;
}

bool HeadlessHost::openAudio(AudioCallback callback) {
    if (noAudioDevice) return false;
    audio_ = std::move(callback);
    return bool(audio_);
}

long HeadlessHost::pullAudio(int frames) {
    if (frames <= 0) return record ? long(recording.size()) : -1;
    block_.assign(size_t(frames) * 2, 0);
    if (audio_) audio_(block_.data(), frames);
    // The limit counts stereo frames, hence the division by two. A block that would pass it is
    // dropped whole, though the callback has already run.
    if (!record || recording.size() / 2 + size_t(frames) > recordLimitFrames) return -1;
    long at = long(recording.size());
    recording.insert(recording.end(), block_.begin(), block_.end());
    return at;
}

bool HeadlessHost::setClipboardText(const std::string& text) {
    clipboard = text;
    return true;
}

bool HeadlessHost::openUrl(const std::string& url) {
    if (!HostServices::isOpenableAddress(url)) return false;
    openedUrls.push_back(url);
    return true;
}

bool HeadlessHost::setFullScreen(bool on) {
    if (on && refuseFullScreen) return false;
    fullScreen = on;
    return true;
}

void HeadlessHost::waitUntil(double ms) {
    if (ms <= clockMs) return;
    if (pullOnWait && audio_) {
        // A wait of 1000/30 ms owes 1470 frames, pulled below as 1024 and then 446.
        audioDebt_ += (ms - clockMs) * AUDIO_RATE / 1000.0;
        // Keep fractions of a frame for the next wait; the small epsilon absorbs rounding of
        // 1000/30 so that each frame pulls exactly 1470.
        int whole = int(std::floor(audioDebt_ + 1e-6));
        audioDebt_ -= whole;
        // Pull in device-sized blocks, as a sound card would.
        while (whole > 0) {
            int n = whole < 1024 ? whole : 1024;
            pullAudio(n);
            whole -= n;
        }
    }
    // Moved last: a callback that reads milliseconds() during the pull still sees the time before
    // the wait.
    clockMs = ms;
}

void HeadlessHost::trace(const std::string& line) {
    traces.push_back(line);
    if (echoTrace) std::fprintf(stderr, "%s\n", line.c_str());
}
