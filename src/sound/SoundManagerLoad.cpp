// Loading the table's sounds from their WAV files.
#include "sound/SoundManager.h"

#include "runtime/AssetLibrary.h"
#include "runtime/HostServices.h"
#include "runtime/ParallelFor.h"
#include "runtime/Sound.h"
#include "runtime/SoundLibrary.h"
#include "sound/SoundTable.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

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
    const auto& rows = SoundTable::rows();
    const auto fileOf = [&dir](const std::string& cls) {
        return (std::filesystem::path(dir) / (cls + ".wav")).string();
    };
    // The effects are decoded side by side (they are most of a start's reading), then taken in
    // the table's order, so what is reported and kept never depends on the threads.
    struct Decoded {
        std::shared_ptr<Sound> sound;
        std::string why;
    };
    std::vector<Decoded> decoded(rows.size());
    parallelFor(rows.size(), [&](size_t i) {
        if (SoundTable::isMusic(rows[i].name)) return;
        Decoded& d = decoded[i];
        const std::string file = fileOf(SoundTable::assetClass(rows[i].name));
        d.sound = Sound::loadWav(file, &d.why);
        if (d.sound && d.sound->frames() == 0) {
            d.why = file + ": empty";
            d.sound = nullptr;
        }
    });
    int loaded = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SoundTable::Row& row = rows[i];
        const std::string cls = SoundTable::assetClass(row.name);
        if (SoundTable::isMusic(row.name)) {
            // Checked now, decoded when it plays: only one or two tracks sound at a time.
            trackFiles.erase(row.name);
            const std::string file = fileOf(cls);
            std::string why;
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
        if (!decoded[i].sound) {
            notLoaded(row.name, decoded[i].why);
            continue;
        }
        SoundLibrary::add(cls, std::move(decoded[i].sound));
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
    // Any decoded track may be retired in a frame, beside those retired already, and the
    // list must not grow there.
    retiredTracks.reserve(retiredTracks.size() + decodedTracks.size());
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
