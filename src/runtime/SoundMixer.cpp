#include "runtime/SoundMixer.h"

#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"

#include <algorithm>
#include <cmath>

namespace {

// A mono sound plays the same sample to both sides.
void addMono(const int16_t* src, int64_t frames, float gain, float* dst) {
    for (int64_t i = 0; i < frames; ++i) {
        const float v = float(src[i]) * gain;
        dst[2 * i] += v;
        dst[2 * i + 1] += v;
    }
}

void addStereo(const int16_t* src, int64_t frames, float gain, float* dst) {
    for (int64_t i = 0; i < frames * 2; ++i)
        dst[i] += float(src[i]) * gain;
}

} // namespace

SoundMixer::SoundMixer() {
    voices_.reserve(MAX_CHANNELS);
    completed_.reserve(2 * MAX_CHANNELS);
    delivering_.reserve(2 * MAX_CHANNELS);
    pool_.fill(POOLED_CHANNELS);
}

SoundMixer& SoundMixer::shared() {
    static SoundMixer mixer;
    return mixer;
}

void SoundMixer::sweepLocked() {
    std::erase_if(voices_,
                  [](const std::shared_ptr<SoundChannel>& c) { return !c->playing_.load(); });
}

std::shared_ptr<SoundChannel> SoundMixer::start(std::shared_ptr<const Sound> sound, double startMs,
                                                int loops, double volume) {
    if (!sound) return nullptr;
    int64_t startFrame = std::max<int64_t>(0, int64_t(std::floor(startMs * Sound::RATE / 1000.0)));
    std::lock_guard lock(mutex_);
    // Channels stopped since the last block free their place at once.
    sweepLocked();
    if (int(voices_.size()) >= MAX_CHANNELS) return nullptr;
    auto channel = pool_.take();
    channel->restart(std::move(sound), startFrame, loops, volume);
    voices_.push_back(channel);
    return channel;
}

void SoundMixer::mix(int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    accum_.assign(size_t(frames) * 2, 0.0f);
    for (auto& c : voices_) {
        if (!c->playing_.load()) continue;
        const std::vector<int16_t>& pcm = c->sound_->samples;
        const int64_t total = c->sound_->frames();
        const float gain = c->volume_.load();
        const bool mono = c->sound_->channels == 1;
        int64_t pos = c->frame_.load();
        int done = 0;
        bool ended = false;
        // At the end: loop back to the start offset, or end. A start at or past the end (or an
        // empty sound) can never produce a frame, so it ends too.
        auto wrap = [&] {
            if (pos < total) return;
            bool canLoop = c->startFrame_ < total;
            if (canLoop && c->loopsLeft_ == SoundChannel::LOOP_FOREVER) {
                pos = c->startFrame_;
            } else if (canLoop && c->loopsLeft_ > 1) {
                --c->loopsLeft_;
                pos = c->startFrame_;
            } else {
                pos = total;
                ended = true;
            }
        };
        wrap();
        while (done < frames && !ended) {
            int64_t run = std::min<int64_t>(total - pos, frames - done);
            float* dst = accum_.data() + size_t(done) * 2;
            if (mono)
                addMono(pcm.data() + pos, run, gain, dst);
            else
                addStereo(pcm.data() + pos * 2, run, gain, dst);
            pos += run;
            done += int(run);
            // A sound that reaches its very end in this block ends here, not one block later.
            wrap();
        }
        c->frame_.store(pos);
        if (ended) {
            c->playing_.store(false);
            completed_.push_back(c);
        }
    }
    sweepLocked();
    limitInto(out);
}

// A peak limiter on each stereo frame, both sides at one gain so the image holds: the gain
// falls at once to what keeps the louder side at LIMIT and climbs back smoothly.
void SoundMixer::limitInto(int16_t* out) {
    static const float release = 1.0f - std::exp(-1.0f / (RELEASE_SECONDS * float(Sound::RATE)));
    for (size_t i = 0; i + 1 < accum_.size(); i += 2) {
        const float l = accum_[i], r = accum_[i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > LIMIT ? LIMIT / peak : 1.0f;
        if (wanted < gain_)
            gain_ = wanted;
        else if (gain_ < 1.0f)
            gain_ = std::min(1.0f, gain_ + (wanted - gain_) * release + 1e-6f);
        out[i] = int16_t(std::clamp(std::round(l * gain_), -LIMIT, LIMIT));
        out[i + 1] = int16_t(std::clamp(std::round(r * gain_), -LIMIT, LIMIT));
    }
}

void SoundMixer::deliverCompletions() {
    {
        std::lock_guard lock(mutex_);
        delivering_.swap(completed_);
        // Ended channels nobody holds let go of their sounds, so a dropped track is freed.
        pool_.forEachFree([](SoundChannel& c) { c.release(); });
    }
    for (auto& c : delivering_) {
        if (c->stopped_.load() || !c->onComplete) continue;
        auto handler = c->onComplete; // the handler may clear itself
        handler(*c);
    }
    delivering_.clear();
}

void SoundMixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (auto& c : voices_)
        c->stop();
    voices_.clear();
    completed_.clear();
    gain_ = 1.0f;
}

int SoundMixer::playingCount() {
    std::lock_guard lock(mutex_);
    sweepLocked();
    return int(voices_.size());
}
