#include "sound/SoundQueue.h"

#include "runtime/RuntimeRandom.h"
#include "sound/SoundManager.h"

namespace {
// Room for a busy step without growing.
constexpr size_t ROOM = 64;
} // namespace

SoundQueue::SoundQueue() {
    sounds.reserve(ROOM);
    groups.reserve(ROOM);
    delays.reserve(ROOM);
}

void SoundQueue::add(const std::string& name, double volume, int delay) {
    if (delay != 0) {
        delays.set(name, delay); // restarts a countdown already running
        return;
    }
    volume = SoundManager::requestedVolume(volume);
    double* sum = sounds.find(name);
    if (sum && *sum != 0) {
        // The test comes first, so one request may carry the sum past the cap.
        if (*sum < MAX_VOLUME) *sum += volume;
        return;
    }
    sounds.set(name, volume);
}

const std::string& SoundQueue::draw(const std::vector<std::string>& choices) {
    static const std::string none;
    if (choices.empty()) return none;
    size_t i = size_t(RuntimeRandom::random() * double(choices.size()));
    return choices[i < choices.size() ? i : choices.size() - 1];
}

void SoundQueue::addRandom(const std::string& key, const std::vector<std::string>& choices,
                           double volume) {
    const std::string* chosen = groups.find(key);
    if (!chosen || chosen->empty()) {
        groups.set(key, draw(choices));
        chosen = groups.find(key);
    }
    add(*chosen, volume);
}

void SoundQueue::playRandom(const std::vector<std::string>& choices, double volume) {
    SoundManager::playSound(draw(choices), volume);
}

void SoundQueue::play() {
    for (size_t i = 0; i < sounds.size(); ++i)
        SoundManager::playSound(sounds.at(i).name, sounds.at(i).value);
    sounds.clear();
    groups.clear();
    advanceDelays();
}

// A countdown above 0 counts down; one at 0 (or below) is requested for the next step at
// volume 1 and forgotten.
void SoundQueue::advanceDelays() {
    for (size_t i = delays.size(); i-- > 0;) {
        int& left = delays.at(i).value;
        if (left > 0) {
            --left;
            continue;
        }
        add(delays.at(i).name);
        delays.removeAt(i);
    }
}

void SoundQueue::clear() {
    sounds.clear();
    groups.clear();
    delays.clear();
}
