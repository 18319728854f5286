#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/SharedPool.h"

class Sound;
class SoundChannel;

// Mixes the playing channels into the host's audio stream, through a limiter on the sum so a
// pile-up of loud sounds never clips. The game thread starts channels;
// the audio callback calls mix(); a mutex guards the voice list between the two, held only
// for the length of one block. Ended channels wait in a queue until the game thread calls
// deliverCompletions() in its next frame. Channels come from a pool made with the mixer, so
// starting a sound in a frame takes nothing from the heap.
class SoundMixer {
  public:
    // How many sounds play at once; a start beyond that gets no channel.
    static constexpr int MAX_CHANNELS = 32;
    // Channels made up front: the playing ones, and those the game still holds once ended
    // (the last one started under each sound's name, the expendable ones).
    static constexpr int POOLED_CHANNELS = 256;

    SoundMixer();

    // The limiter's ceiling (about -1 dBFS): the mix never leaves it. A mix that stays under it
    // passes untouched; above it the gain drops at once and recovers over RELEASE_SECONDS.
    static constexpr float LIMIT = 29000.0f;
    static constexpr float RELEASE_SECONDS = 0.15f;

    // The mixer the runtime's sounds play on.
    static SoundMixer& shared();

    // Gives nullptr when MAX_CHANNELS are playing or the sound is missing.
    std::shared_ptr<SoundChannel> start(std::shared_ptr<const Sound> sound, double startMs,
                                        int loops, double volume);
    // Audio thread: writes `frames` stereo frames into `out`.
    void mix(int16_t* out, int frames);
    // Game thread: runs the completion handlers of the channels that ended since the last call.
    void deliverCompletions();
    // Stops every channel and drops pending completions.
    void stopAll();
    int playingCount();

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<SoundChannel>> voices_;
    std::vector<std::shared_ptr<SoundChannel>> completed_;
    // Game thread only: the completions being delivered, kept for its room.
    std::vector<std::shared_ptr<SoundChannel>> delivering_;
    std::vector<float> accum_;
    // Taken under the lock, which keeps the audio thread from copying a channel meanwhile;
    // only the game thread starts sounds, so one the pool alone holds stays free while taken.
    SharedPool<SoundChannel> pool_;
    // The limiter's gain, 1 when the mix is quiet.
    float gain_ = 1.0f;

    void sweepLocked();
    void limitInto(int16_t* out);
};
