#pragma once
#include <map>
#include <memory>
#include <string>

class SoundLoop;

// The registry of named sounds and the music cross-fader. Nothing is registered until
// the sound table and its mixer arrive, so every request of a name is ignored for now.
class SoundManager {
  public:
    static constexpr double DEFAULT_FADE_STEP = 0.1;

    static bool sfx;
    static bool music;
    static std::string currentMusic; // empty: none
    // Registered sounds by name: a track's length in milliseconds.
    static std::map<std::string, double> sounds;
    static std::map<std::string, std::shared_ptr<SoundLoop>> soundLoops;
    static std::map<std::string, double> musicTimes;
    static bool initialized;

    // Reads sfx and music from the stored profile and registers the sound table.
    static void init(bool sfxOn = true, bool musicOn = true);
    static void playSound(const std::string& name, double volume = 1);
    static void fadeMusic(const std::string& name, double step = DEFAULT_FADE_STEP,
                          double start = 0, bool playOnce = false);
    static void fadeLoopSound(const std::string& name, double step = DEFAULT_FADE_STEP,
                              double volume = 1);
};
