// The registry, one-shots, channel bookkeeping, loops and the switches.
#include "sound/SoundManager.h"

#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"
#include "runtime/SoundLibrary.h"
#include "sound/SoundTable.h"

#include <cmath>

namespace {
// The longest sound name a spare channel entry takes over without growing its key.
constexpr size_t NAME_ROOM = 40;
} // namespace

std::map<std::string, std::shared_ptr<Sound>> SoundManager::sounds;
// Base volume by name, multiplied into each requested volume; a missing name counts as 1.
std::map<std::string, double> SoundManager::volumes;
// The latest channel started under a name. A newer one replaces it here without stopping the
// older.
std::map<std::string, std::shared_ptr<SoundChannel>> SoundManager::soundChannels;
std::map<std::string, std::shared_ptr<SoundLoop>> SoundManager::soundLoops;
std::map<std::string, int> SoundManager::musicTimes;
// Map nodes waiting for reuse, so that adding and removing channel entries need not touch the
// heap.
std::vector<std::map<std::string, std::shared_ptr<SoundChannel>>::node_type>
    SoundManager::spareChannelEntries;
// Low-priority one-shots that reserveChannel may stop. This list and expendableSounds are
// parallel: index i in both is the same play, so add and remove in both together.
std::vector<std::shared_ptr<SoundChannel>> SoundManager::expendableChannels;
std::vector<std::shared_ptr<Sound>> SoundManager::expendableSounds;
std::map<std::string, SoundManager::TrackFile> SoundManager::trackFiles;
std::vector<std::string> SoundManager::decodedTracks;
std::vector<std::shared_ptr<Sound>> SoundManager::retiredTracks;
// The track that loop pausing, the stop-all calls and the channel sweep pass over.
std::string SoundManager::currentMusic;
bool SoundManager::sfx = true;
bool SoundManager::music = true;
bool SoundManager::loopsPaused = false;

// Negative, infinite and NaN volumes become 0; there is no upper limit, so 1.5 stays 1.5.
double SoundManager::requestedVolume(double volume) {
    return std::isfinite(volume) && volume > 0 ? volume : 0;
}

void SoundManager::init(bool sfxOn, bool musicOn) {
    sfx = sfxOn;
    music = musicOn;
    // Once per process: a later root (a new game in the same app) finds them loaded.
    static const int loaded = loadSounds(findSoundDir());
    (void)loaded;
    // Runs on every init, unlike the load above, so table sounds and volumes are registered
    // afresh.
    gameSoundsInit();
}

// A library sound wins over a track file of the same name. A track gets just its volume here and
// is decoded when find first needs it; a row with neither is skipped.
void SoundManager::gameSoundsInit() {
    for (const SoundTable::Row& row : SoundTable::rows())
        if (auto sound = SoundLibrary::get(SoundTable::assetClass(row.name)))
            addSound(std::move(sound), row.name, row.volume);
        else if (trackFiles.count(row.name))
            volumes[row.name] = row.volume;
}

void SoundManager::addSound(std::shared_ptr<Sound> sound, const std::string& name, double volume) {
    if (!sound) return;
    // Replacing a sound must not add another spare entry, so this is noted before the map changes.
    const bool added = !sounds.count(name);
    sounds[name] = std::move(sound);
    volumes[name] = volume;
    std::erase(decodedTracks, name); // the caller's sound stays
    if (!added) return;
    // Room for every name's channel entry, and for the one-shots up to their collection.
    std::map<std::string, std::shared_ptr<SoundChannel>> made;
    // A node can only be taken out of a map, so it is made in a temporary one and extracted.
    made.emplace(name, nullptr);
    spareChannelEntries.reserve(sounds.size() + MAX_EXPENDABLES);
    auto entry = made.extract(made.begin());
    entry.key().reserve(NAME_ROOM); // another name may take it over
    spareChannelEntries.push_back(std::move(entry));
    expendableChannels.reserve(MAX_EXPENDABLES);
    expendableSounds.reserve(MAX_EXPENDABLES);
}

// May decode a whole track on a miss, so it can cost far more than a lookup.
std::shared_ptr<Sound> SoundManager::find(const std::string& name) {
    auto it = sounds.find(name);
    if (it != sounds.end()) return it->second;
    return trackFiles.count(name) ? decodeTrack(name) : nullptr;
}

// Milliseconds, worked out for an undecoded track from its frame count: as many frames as
// Sound::RATE give 1000. An unknown name gives 0.
double SoundManager::length(const std::string& name) {
    if (auto it = sounds.find(name); it != sounds.end()) return it->second->length();
    auto track = trackFiles.find(name);
    return track == trackFiles.end() ? 0 : double(track->second.frames) * 1000.0 / Sound::RATE;
}

double SoundManager::baseVolume(const std::string& name) {
    auto it = volumes.find(name);
    return it == volumes.end() ? 1 : it->second;
}

// No channel counts as finished, so callers need no null check of their own.
bool SoundManager::finished(const std::shared_ptr<SoundChannel>& channel) {
    return !channel || channel->position() >= channel->sound()->length();
}

// Tries once more after reserveChannel has stopped the expendable sounds. The second try can fail
// too, so callers must accept null.
std::shared_ptr<SoundChannel> SoundManager::start(const std::shared_ptr<const Sound>& sound,
                                                  double startMs, int loops, double volume) {
    auto channel = sound->play(startMs, loops, volume);
    if (channel) return channel;
    reserveChannel();
    return sound->play(startMs, loops, volume);
}

// A null channel removes the name's entry, so a failed play leaves no stale channel behind.
void SoundManager::keepChannel(const std::string& name,
                               const std::shared_ptr<SoundChannel>& channel) {
    auto it = soundChannels.find(name);
    if (!channel) {
        if (it != soundChannels.end()) eraseChannelEntry(it);
        return;
    }
    if (it != soundChannels.end()) {
        it->second = channel;
        return;
    }
    if (spareChannelEntries.empty()) {
        // A new entry (a music track's): the spare list makes room for every entry there is,
        // so giving this one back later takes nothing from the heap.
        soundChannels.emplace(name, channel);
        spareChannelEntries.reserve(soundChannels.size());
        return;
    }
    auto entry = std::move(spareChannelEntries.back());
    spareChannelEntries.pop_back();
    // Assigning into the reserved key takes no memory for names of up to NAME_ROOM characters.
    entry.key() = name;
    entry.mapped() = channel;
    // The lookup above found no such name, so the insert succeeds; on a duplicate the node would
    // be lost.
    soundChannels.insert(std::move(entry));
}

// Invalidates `it` but no other iterator, so a loop must fetch the next one before calling this.
void SoundManager::eraseChannelEntry(
    std::map<std::string, std::shared_ptr<SoundChannel>>::iterator it) {
    auto entry = soundChannels.extract(it);
    // Lets go of the channel, so a spare entry does not keep it alive; the old key stays for its
    // storage.
    entry.mapped() = nullptr;
    spareChannelEntries.push_back(std::move(entry));
}

void SoundManager::dropChannel(const std::string& name) {
    auto it = soundChannels.find(name);
    if (it == soundChannels.end()) return;
    if (it->second) it->second->stop();
    eraseChannelEntry(it);
}

void SoundManager::playSound(const std::string& name, double volume, bool highPriority) {
    if (!sfx) return;
    auto sound = find(name);
    if (!sound) return;
    // A base volume of 0.5 and a request of 0.8 play at 0.4.
    const double v = baseVolume(name) * requestedVolume(volume);
    auto channel = sound->play(0, 0, v);
    if (!highPriority) {
        keepChannel(name, channel);
        if (!channel) return; // not heard, and nothing else happens
        // High-priority sounds never enter this list, so reserveChannel cannot stop them.
        expendableChannels.push_back(channel);
        expendableSounds.push_back(sound);
        // When all of them still play, the sweep frees nothing and runs again at the next
        // one-shot.
        if (int(expendableChannels.size()) >= MAX_EXPENDABLES) garbageCollectExpendableChannels();
        return;
    }
    if (!channel) {
        reserveChannel();
        channel = sound->play(0, 0, v);
    }
    keepChannel(name, channel);
}

void SoundManager::garbageCollectExpendableChannels() {
    for (size_t i = expendableChannels.size(); i-- > 0;) {
        if (!finished(expendableChannels[i])) continue;
        expendableChannels.erase(expendableChannels.begin() + std::ptrdiff_t(i));
        expendableSounds.erase(expendableSounds.begin() + std::ptrdiff_t(i));
    }
}

// Stops all one-shots still playing, not just one. Finished ones stay listed until the sweep.
void SoundManager::reserveChannel() {
    // Walking from the end, a removal never skips the entry after it.
    for (size_t i = expendableChannels.size(); i-- > 0;) {
        if (finished(expendableChannels[i])) continue;
        expendableChannels[i]->stop();
        expendableChannels.erase(expendableChannels.begin() + std::ptrdiff_t(i));
        expendableSounds.erase(expendableSounds.begin() + std::ptrdiff_t(i));
    }
}

void SoundManager::garbageCollectChannels() {
    for (auto it = soundChannels.begin(); it != soundChannels.end();) {
        auto next = std::next(it);
        // The current music keeps its entry even when its channel is finished or null.
        if (it->first != currentMusic && finished(it->second)) eraseChannelEntry(it);
        it = next;
    }
}

void SoundManager::loopSound(const std::string& name, double volume) {
    auto sound = find(name);
    // A loop already registered is left as it is, even when the new volume differs.
    if (!sound || soundLoops.count(name)) return;
    const double v = baseVolume(name) * requestedVolume(volume);
    std::shared_ptr<SoundChannel> channel;
    if (sfx && !loopsPaused) channel = start(sound, 0, SoundChannel::LOOP_FOREVER, v);
    if (channel) keepChannel(name, channel);
    // Registered even without a channel, so startLoops can start it later. The stored volume
    // already includes the base volume and must not be multiplied again.
    soundLoops[name] = std::make_shared<SoundLoop>(name, sound, SoundTransform{v}, channel);
}

// With `toggle` set, the effects switch is calling and loopsPaused stays as it was; without it,
// this is a pause that startLoops(false) ends.
void SoundManager::pauseLoops(bool toggle) {
    if (loopsPaused) return;
    for (auto it = soundLoops.begin(); it != soundLoops.end();) {
        SoundLoop& loop = *it->second;
        if (it->first == currentMusic) {
            ++it;
            continue;
        }
        dropChannel(it->first);
        // The name's entry may hold a later one-shot of the same name, so the loop's own channel
        // is stopped separately.
        if (loop.soundChannel) loop.soundChannel->stop();
        loop.soundChannel = nullptr;
        if (loop.fadeStep < 0) {
            it = soundLoops.erase(it); // a fade-out is as good as done
            continue;
        }
        loop.fadeStep = 0; // a fade-in freezes where it stands
        ++it;
    }
    if (!toggle) loopsPaused = true;
}

void SoundManager::startLoops(bool toggle) {
    // Starts loops when a pause ends (false, paused) or effects return outside a pause (true, not
    // paused). Effects switched on during a pause stay silent until it ends.
    if (sfx && toggle != loopsPaused) {
        for (auto& [name, loop] : soundLoops) {
            if (name == currentMusic) continue;
            // A loop still sounding (effects written off directly) is not doubled.
            if (loop->soundChannel) loop->soundChannel->stop();
            loop->soundChannel =
                start(loop->sound, 0, SoundChannel::LOOP_FOREVER, loop->soundTransform.volume);
            keepChannel(name, loop->soundChannel);
        }
    }
    // Cleared even with effects off, so turnOnSfx can start the loops later.
    if (!toggle) loopsPaused = false;
}

void SoundManager::stopSound(const std::string& name) {
    dropChannel(name);
    auto it = soundLoops.find(name);
    // Tracks are released only after a loop was removed; a plain one-shot ends here.
    if (it == soundLoops.end()) return;
    if (it->second->soundChannel) it->second->soundChannel->stop();
    soundLoops.erase(it);
    releaseIdleTracks();
}

void SoundManager::stopAllLoops() {
    // Names are copied first because stopSound erases from the map being walked.
    std::vector<std::string> names;
    for (const auto& entry : soundLoops)
        if (entry.first != currentMusic) names.push_back(entry.first);
    for (const auto& n : names)
        stopSound(n);
}

void SoundManager::stopAllSounds() {
    std::vector<std::string> names;
    for (const auto& entry : soundChannels)
        if (entry.first != currentMusic) names.push_back(entry.first);
    // A loop usually has a channel entry too, so its name can appear twice; the second stopSound
    // finds nothing to do.
    for (const auto& entry : soundLoops)
        if (entry.first != currentMusic) names.push_back(entry.first);
    for (const auto& n : names)
        stopSound(n);
    garbageCollectChannels();
}

void SoundManager::turnOffSfx() {
    sfx = false;
    pauseLoops(true);
}

void SoundManager::turnOnSfx() {
    // Set first, because startLoops does nothing to the loops while sfx is false.
    sfx = true;
    startLoops(true);
}

void SoundManager::toggleSfx() {
    if (sfx)
        turnOffSfx();
    else
        turnOnSfx();
}

void SoundManager::turnOffMusic() {
    stopMusic();
    music = false;
}

void SoundManager::turnOnMusic() {
    music = true;
    // With no track remembered, just the switch changes.
    if (!currentMusic.empty()) playMusic(currentMusic);
}

void SoundManager::toggleMusic() {
    if (music)
        turnOffMusic();
    else
        turnOnMusic();
}
