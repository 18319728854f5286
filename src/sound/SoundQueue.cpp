#include "sound/SoundQueue.h"

#include <random>

#include "sound/SoundManager.h"

void SoundQueue::add(const std::string& name, double volume, int delay) {
    if (delay > 0) {
        delayed.emplace_back(name, delay);
        return;
    }
    auto it = queued.find(name);
    if (it == queued.end()) {
        queued[name] = volume;
        order.push_back(name);
    } else if (it->second < MAX_SUM) {
        it->second += volume;
    }
}

void SoundQueue::addRandom(const std::string& key, const std::vector<std::string>& names,
                           double volume) {
    if (names.empty()) return;
    auto it = groupChoice.find(key);
    if (it == groupChoice.end()) {
        // Sound variants never replay, so they draw from the unseeded source.
        static std::random_device device;
        std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
        it = groupChoice.emplace(key, names[pick(device)]).first;
    }
    add(it->second, volume);
}

void SoundQueue::play() {
    for (const auto& name : order)
        SoundManager::playSound(name, queued[name]);
    queued.clear();
    order.clear();
    groupChoice.clear();
    std::vector<std::pair<std::string, int>> waiting;
    for (auto& [name, plays] : delayed) {
        if (--plays <= 0)
            add(name, 1);
        else
            waiting.emplace_back(name, plays);
    }
    delayed.swap(waiting);
}
