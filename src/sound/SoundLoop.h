#pragma once
#include <memory>
#include <string>

#include "runtime/SoundTransform.h"

class Sound;
class SoundChannel;

// A looping sound or a music track that plays or fades: its channel (none while effects or
// music are off, or when no channel was free), the volume it plays at, and its fade.
class SoundLoop {
  public:
    static constexpr double DEFAULT_FADE_STEP = 0.1;

    std::string name;
    std::shared_ptr<const Sound> sound;
    SoundTransform soundTransform;
    std::shared_ptr<SoundChannel> soundChannel;
    // Volume change per frame: 0 steady, above 0 fading in, below 0 fading out.
    double fadeStep = 0;
    // The volume at which the fade ends.
    double fadeTarget = 0;

    SoundLoop(std::string name, std::shared_ptr<const Sound> sound, SoundTransform soundTransform,
              std::shared_ptr<SoundChannel> soundChannel)
        : name(std::move(name)), sound(std::move(sound)), soundTransform(soundTransform),
          soundChannel(std::move(soundChannel)) {}
};
