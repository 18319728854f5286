/*
 * Holds the state of one voice that the game thread and the mixer both touch: position, volume and
 * the two flags are atomic, while the sound, the handler and the loop fields are plain.
 */
#include "runtime/SoundChannel.h"

#include "runtime/Sound.h"

#include <algorithm>

namespace {
float clampVolume(double v) {
    return float(std::clamp(v, 0.0, 1.0));
}
} // namespace

SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, int64_t startFrame, int loops,
                           double volume)
    : sound_(std::move(sound)), frame_(startFrame), volume_(clampVolume(volume)),
      startFrame_(startFrame), loopsLeft_(std::max(loops, 1)) {}

void SoundChannel::restart(std::shared_ptr<const Sound> sound, int64_t startFrame, int loops,
                           double volume) {
    // Otherwise the previous sound's handler would run when this one ends.
    onComplete = nullptr;
    sound_ = std::move(sound);
    frame_ = startFrame;
    volume_ = clampVolume(volume);
    playing_ = true;
    stopped_ = false;
    startFrame_ = startFrame;
    // Loops 0 and 1 both play once; 3 plays three times in all.
    loopsLeft_ = std::max(loops, 1);
}

void SoundChannel::release() {
    sound_.reset();
    onComplete = nullptr;
}

double SoundChannel::position() const {
    return double(frame_.load()) * 1000.0 / Sound::RATE;
}

void SoundChannel::stop() {
    // Also silences a channel that has ended but still waits for its handler.
    stopped_ = true;
    playing_ = false;
}

void SoundChannel::setVolume(double volume) {
    volume_ = clampVolume(volume);
}
