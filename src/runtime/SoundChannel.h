#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Sound;
class SoundMixer;

// One playing sound: its position, its live volume, stopping it and hearing when it ends.
// The mixer's audio thread advances it; the game thread reads it at any time. The completion
// handler runs on the game thread during the frame after the sound ended.
class SoundChannel {
  public:
    static constexpr int LOOP_FOREVER = 2147483647;

    SoundChannel(std::shared_ptr<const Sound> sound = nullptr, int64_t startFrame = 0,
                 int loops = 1, double volume = 0);

    // Position inside the sound in milliseconds; equals the sound's length once it has ended.
    double position() const;
    // True from the start until the sound ends or is stopped.
    bool isPlaying() const { return playing_.load(); }
    // Stops at once; the completion handler is not called.
    void stop();
    // Volume from 0 to 1; values outside are clamped.
    void setVolume(double volume);
    double volume() const { return volume_.load(); }
    const std::shared_ptr<const Sound>& sound() const { return sound_; }

    // Called once when the sound plays to its end (not after stop). May clear itself.
    std::function<void(SoundChannel&)> onComplete;

  private:
    friend class SoundMixer;
    // A pooled channel made new for another sound.
    void restart(std::shared_ptr<const Sound> sound, int64_t startFrame, int loops, double volume);
    // A pooled channel nobody holds lets go of its sound and its handler.
    void release();

    std::shared_ptr<const Sound> sound_;
    std::atomic<int64_t> frame_;
    std::atomic<float> volume_;
    std::atomic<bool> playing_{true};
    std::atomic<bool> stopped_{false};
    // Audio thread only.
    int64_t startFrame_;
    int loopsLeft_;
};
