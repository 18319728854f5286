/*
 * Fills and searches one static map of sounds that has no lock of its own, either by single adds
 * or from a folder of WAV files.
 */
#include "runtime/SoundLibrary.h"

#include "runtime/Sound.h"

#include <algorithm>
#include <filesystem>

std::map<std::string, std::shared_ptr<Sound>> SoundLibrary::sounds;

void SoundLibrary::add(const std::string& name, std::shared_ptr<Sound> sound) {
    sounds[name] = std::move(sound);
}

std::shared_ptr<Sound> SoundLibrary::get(const std::string& name) {
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second;
}

int SoundLibrary::loadFolder(const std::string& dir, std::string* errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // With `ec`, a folder that can't be opened gives an empty loop, not an exception. The match is
    // exact, so "A.WAV" is skipped.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".wav")
            files.push_back(entry.path());
    if (ec && errors) *errors += dir + ": " + ec.message() + "\n";
    // Directory order is unspecified; sorting keeps loads and error lines in a stable order.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& f : files) {
        std::string why;
        auto s = Sound::loadWav(f.string(), &why);
        if (!s) {
            if (errors) *errors += why + "\n";
            continue;
        }
        add(f.stem().string(), std::move(s));
        ++added;
    }
    return added;
}
