// Loading the table's sounds from their WAV files.
#include "sound/SoundManager.h"

#include "runtime/AssetLibrary.h"
#include "runtime/HostServices.h"
#include "runtime/Sound.h"
#include "runtime/SoundLibrary.h"
#include "sound/SoundTable.h"

#include <cstdlib>
#include <filesystem>

std::string SoundManager::findSoundDir() {
    const char* env = std::getenv("VESSAMINE_SOUND_DIR");
    return env && *env ? std::string(env) : AssetLibrary::findAssetDir();
}

namespace {
void notLoaded(const std::string& name, const std::string& why) {
    HostServices::trace("sound \"" + name + "\" not loaded: " + why);
}
} // namespace

int SoundManager::loadSounds(const std::string& dir) {
    int loaded = 0;
    for (const SoundTable::Row& row : SoundTable::rows()) {
        const std::string cls = SoundTable::assetClass(row.name);
        const std::string file = (std::filesystem::path(dir) / (cls + ".wav")).string();
        std::string why;
        if (SoundTable::isMusic(row.name)) {
            // Checked now, decoded when it plays: only one or two tracks sound at a time.
            trackFiles.erase(row.name);
            const int64_t frames = Sound::probeWav(file, &why);
            if (frames == 0) why = file + ": empty";
            if (frames <= 0) {
                notLoaded(row.name, why);
                continue;
            }
            trackFiles[row.name] = TrackFile{file, frames};
            ++loaded;
            continue;
        }
        auto sound = Sound::loadWav(file, &why);
        if (sound && sound->frames() == 0) {
            why = file + ": empty";
            sound = nullptr;
        }
        if (!sound) {
            notLoaded(row.name, why);
            continue;
        }
        SoundLibrary::add(cls, std::move(sound));
        ++loaded;
    }
    return loaded;
}

std::shared_ptr<Sound> SoundManager::decodeTrack(const std::string& name) {
    const TrackFile& track = trackFiles.at(name);
    std::string why;
    auto sound = Sound::loadWav(track.path, &why);
    if (!sound || sound->frames() == 0) {
        // Changed on disk since start-up: it stays out, as at a failed load.
        notLoaded(name, sound ? track.path + ": empty" : why);
        trackFiles.erase(name);
        return nullptr;
    }
    sounds[name] = sound;
    decodedTracks.push_back(name);
    return sound;
}

void SoundManager::releaseIdleTracks() {
    // The mixer may hold a stopped track for one more block; it is freed here, not there.
    std::erase_if(retiredTracks, [](const auto& sound) { return sound.use_count() == 1; });
    for (size_t i = decodedTracks.size(); i-- > 0;) {
        const std::string& name = decodedTracks[i];
        if (name == currentMusic || soundLoops.count(name) || soundChannels.count(name)) continue;
        if (auto it = sounds.find(name); it != sounds.end()) {
            if (it->second.use_count() > 1) retiredTracks.push_back(std::move(it->second));
            sounds.erase(it);
        }
        decodedTracks.erase(decodedTracks.begin() + std::ptrdiff_t(i));
    }
}
