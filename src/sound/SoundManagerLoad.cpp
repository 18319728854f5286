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

int SoundManager::loadSounds(const std::string& dir) {
    int loaded = 0;
    for (const SoundTable::Row& row : SoundTable::rows()) {
        const std::string cls = SoundTable::assetClass(row.name);
        const std::string file = (std::filesystem::path(dir) / (cls + ".wav")).string();
        std::string why;
        auto sound = Sound::loadWav(file, &why);
        if (sound && sound->frames() == 0) {
            why = file + ": empty";
            sound = nullptr;
        }
        if (!sound) {
            HostServices::trace("sound \"" + std::string(row.name) + "\" not loaded: " + why);
            continue;
        }
        SoundLibrary::add(cls, std::move(sound));
        ++loaded;
    }
    return loaded;
}
