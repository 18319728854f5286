#include "sound/SoundManager.h"

bool SoundManager::sfx = true;
bool SoundManager::music = true;
std::string SoundManager::currentMusic;
std::map<std::string, double> SoundManager::sounds;
std::map<std::string, std::shared_ptr<SoundLoop>> SoundManager::soundLoops;
std::map<std::string, double> SoundManager::musicTimes;
bool SoundManager::initialized = false;

void SoundManager::init(bool sfxOn, bool musicOn) {
    sfx = sfxOn;
    music = musicOn;
    initialized = true;
}

void SoundManager::playSound(const std::string& name, double volume) {
    if (!sfx || volume <= 0 || !sounds.count(name)) return;
    // Playing through the mixer comes with the sound table.
}

void SoundManager::fadeMusic(const std::string& name, double step, double, bool) {
    if (!sounds.count(name)) return;
    if (!music) {
        if (step > 0)
            currentMusic = name;
        else if (currentMusic == name)
            currentMusic.clear();
        return;
    }
    if (step > 0 && currentMusic == name) return;
    if (step > 0)
        currentMusic = name;
    else if (currentMusic == name)
        currentMusic.clear();
}

void SoundManager::fadeLoopSound(const std::string& name, double, double) {
    if (!sounds.count(name)) return;
}
