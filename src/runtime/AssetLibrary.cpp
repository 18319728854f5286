/*
 * Finds the asset folder, loads its sheets and hands out clips and bitmaps by class name. Loading
 * has two stages: readSheet parses and cuts one file without touching the library, then takeSheet
 * checks the result against the classes already held and adds it. Failures gather in errors_ while
 * the other sheets go on loading. The new... methods look classes up through find, which notes
 * unknown names, and build fresh objects, so callers never change the shared classes.
 */
#include "runtime/AssetLibrary.h"
#include "runtime/ParallelFor.h"
#include "runtime/SpriteSheet.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string AssetLibrary::findAssetDir() {
    const char* env = std::getenv("VESSAMINE_ASSET_DIR");
    // If the link cannot be read the path stays empty, and the search falls back to folders
    // relative to the working directory.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return findAssetDir(env ? env : "", exe.string());
}

std::string AssetLibrary::findAssetDir(const std::string& override, const std::string& exePath) {
    // Taken without checking that it exists; a wrong setting shows up as an error from loadFolder.
    if (!override.empty()) return override;
    const fs::path bin = fs::path(exePath).parent_path();
    const fs::path beside = bin / "assets";
    // Purely textual: a program in /opt/game/bin gives /opt/game/share/vessamine/assets, with no
    // look at the disk.
    const fs::path installed = (bin / ".." / "share" / "vessamine" / "assets").lexically_normal();
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside.string();
    return installed.string();
}

bool AssetLibrary::loadFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors_.push_back(dir + ": asset folder not found");
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Checked before the empty list, otherwise a folder that cannot be opened would be reported as
    // having no sheets.
    if (ec) {
        errors_.push_back(dir + ": cannot list the asset folder (" + ec.message() + ")");
        return false;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        errors_.push_back(dir + ": no sprite sheets (*.json) in the asset folder");
        return false;
    }
    // Reading the sheets is most of a start; they are taken in name order all the same, so
    // which class wins and the order of errors never depend on the threads.
    std::vector<ReadSheet> read(files.size());
    // Each task writes only its own slot of a vector sized beforehand, so no lock is needed.
    parallelFor(files.size(), [&](size_t i) { read[i] = readSheet(files[i]); });
    bool ok = true;
    // takeSheet stands left of the && so that it still runs after an earlier sheet has failed.
    for (size_t i = 0; i < files.size(); ++i)
        ok = takeSheet(files[i], read[i]) && ok;
    return ok;
}

bool AssetLibrary::loadSheet(const std::string& jsonPath) {
    ReadSheet read = readSheet(jsonPath);
    return takeSheet(jsonPath, read);
}

AssetLibrary::ReadSheet AssetLibrary::readSheet(const std::string& jsonPath) {
    ReadSheet read;
    auto sheet = SpriteSheet::load(jsonPath, read.error);
    if (!sheet || !AssetClass::fromSheet(*sheet, read.made, read.error)) {
        // takeSheet knows a failure only by its error text, so a failed read must never leave it
        // empty.
        if (read.error.empty()) read.error = jsonPath + ": cannot be read";
        read.made.clear();
    }
    return read;
}

bool AssetLibrary::takeSheet(const std::string& jsonPath, ReadSheet& read) {
    if (!read.error.empty()) {
        errors_.push_back(read.error);
        return false;
    }
    const auto& made = read.made;
    // A class in two real sheets is an error; a placeholder yields to a real class.
    for (const auto& c : made) {
        // Every class is checked before the first is added, so a sheet with a clash adds none of
        // its classes.
        auto it = classes_.find(c->name);
        if (it != classes_.end() && !it->second->placeholder && !c->placeholder) {
            errors_.push_back(jsonPath + ": class " + c->name + " is already defined by " +
                              it->second->sheetPath);
            return false;
        }
    }
    for (const auto& c : made)
        add(c);
    ++sheets_;
    return true;
}

void AssetLibrary::add(const std::shared_ptr<AssetClass>& c) {
    auto it = classes_.find(c->name);
    // A real class replaces a placeholder whichever comes first, and of two placeholders the first
    // stays.
    if (it == classes_.end() || (it->second->placeholder && !c->placeholder)) classes_[c->name] = c;
}

bool AssetLibrary::require(const std::vector<std::string>& names) {
    bool ok = true;
    for (const auto& n : names) {
        // Asks has rather than find, so a missing name goes to errors_ and not to unknown_ or
        // stderr. A placeholder counts as present.
        if (has(n)) continue;
        errors_.push_back("missing asset class " + n + " (no sheet defines it)");
        ok = false;
    }
    return ok;
}

std::string AssetLibrary::errorReport() const {
    std::string out;
    for (const auto& e : errors_)
        out += e + "\n";
    return out;
}

bool AssetLibrary::isPlaceholder(const std::string& name) const {
    auto it = classes_.find(name);
    return it != classes_.end() && it->second->placeholder;
}

std::vector<std::string> AssetLibrary::classNames() const {
    std::vector<std::string> out;
    for (const auto& [name, c] : classes_)
        out.push_back(name);
    return out;
}

std::shared_ptr<const AssetClass> AssetLibrary::find(const std::string& name) const {
    auto it = classes_.find(name);
    if (it != classes_.end()) return it->second;
    // insert succeeds only the first time, which keeps the message to one per name. This writes to
    // unknown_ although the method is const, so threads sharing the library need their own
    // locking.
    if (unknown_.insert(name).second)
        std::fprintf(stderr, "asset library: unknown class %s\n", name.c_str());
    return nullptr;
}

std::shared_ptr<BitmapData> AssetLibrary::newBitmapData(const std::string& name) const {
    auto c = find(name);
    if (!c || c->frames.empty()) return nullptr;
    // Cloned because the frame's image is shared; drawing on it directly would change every clip
    // of the class.
    return std::make_shared<BitmapData>(c->frames[0].image->clone());
}

std::shared_ptr<MovieClip> AssetLibrary::newClip(const std::string& name) const {
    auto c = find(name);
    if (!c) return nullptr;
    auto clip = std::make_shared<MovieClip>(c->clipData);
    clip->name = name;
    return clip;
}

std::shared_ptr<MovieClip> AssetLibrary::newClipOrPlaceholder(const std::string& name) const {
    if (auto clip = newClip(name)) return clip;
    // Looked up directly, so a library without the generic class does not report that name as
    // unknown too; the caller then gets an empty clip.
    auto generic = classes_.find(PLACEHOLDER);
    auto clip = generic != classes_.end() ? std::make_shared<MovieClip>(generic->second->clipData)
                                          : std::make_shared<MovieClip>();
    clip->name = name;
    return clip;
}

std::shared_ptr<Bitmap> AssetLibrary::newBitmap(const std::string& name) const {
    auto c = find(name);
    if (!c || c->frames.empty()) return nullptr;
    auto bitmap =
        std::make_shared<Bitmap>(std::make_shared<BitmapData>(c->frames[0].image->clone()));
    // The frame's offset keeps the class origin at the parent's (0, 0), as it is in a clip.
    bitmap->x = c->frames[0].x;
    bitmap->y = c->frames[0].y;
    bitmap->name = name;
    return bitmap;
}
