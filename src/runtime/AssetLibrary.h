#pragma once
#include "runtime/AssetClass.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The library of drawn assets: every sprite sheet of the asset folder, reached by class
// name (`RogueMC`, `BackB1`, `TextBox_A`). Loading reports every bad file at once, so the
// game can refuse to start with a clear message instead of failing later. Classes listed
// on the placeholder sheet stand in until a real sheet defines them.
class AssetLibrary {
  public:
    // The asset folder, found from the running program (see the overload).
    static std::string findAssetDir();
    // The asset folder for a program at `exePath`: `override` when not empty (the
    // development setting $VESSAMINE_ASSET_DIR), else "assets" beside the program, else
    // "../share/vessamine/assets" from the program's folder (the installed tree, which the
    // build tree mirrors). When neither exists, the installed place, so errors name it.
    static std::string findAssetDir(const std::string& override, const std::string& exePath);

    // Loads every *.json sheet of the folder: read side by side, taken in name order. False
    // when anything failed; errors() then names each bad file.
    bool loadFolder(const std::string& dir);
    // Loads one sheet; false (and an error naming it) when it is missing or malformed.
    bool loadSheet(const std::string& jsonPath);
    // Records an error for every name no sheet defines; false when any is missing.
    bool require(const std::vector<std::string>& names);

    const std::vector<std::string>& errors() const { return errors_; }
    // All errors, one a line, for a start-up message.
    std::string errorReport() const;

    bool has(const std::string& name) const { return classes_.count(name) != 0; }
    bool isPlaceholder(const std::string& name) const;
    std::vector<std::string> classNames() const;
    size_t sheetCount() const { return sheets_; }

    // The shared class, or null (reported on stderr once per name, and kept in unknown()).
    std::shared_ptr<const AssetClass> find(const std::string& name) const;
    // A new bitmap holding a copy of the class's first frame, or null when unknown.
    std::shared_ptr<BitmapData> newBitmapData(const std::string& name) const;
    // A new clip of the class (any class: a bitmap class gives a one-frame clip), stopped on
    // frame 1 when it has one frame and playing otherwise; its name is the class name.
    // Null when unknown.
    std::shared_ptr<MovieClip> newClip(const std::string& name) const;
    // As newClip, but an unknown class (still reported) gets the generic placeholder clip
    // (a marked 16x16 picture standing on its bottom centre), named as asked. Never null.
    std::shared_ptr<MovieClip> newClipOrPlaceholder(const std::string& name) const;
    // The class name of the generic placeholder.
    static constexpr const char* PLACEHOLDER = "PlaceholderMC";
    // A new bitmap showing a fresh copy of the class's first frame, placed at that frame's
    // offset; its name is the class name. Null when unknown.
    std::shared_ptr<Bitmap> newBitmap(const std::string& name) const;
    // Names asked for that no sheet defines.
    const std::set<std::string>& unknown() const { return unknown_; }

  private:
    // A sheet read and cut into classes, not yet taken into the library.
    struct ReadSheet {
        std::vector<std::shared_ptr<AssetClass>> made;
        std::string error; // empty when read whole
    };
    // Touches nothing of the library, so sheets may be read at once on several threads.
    static ReadSheet readSheet(const std::string& jsonPath);
    bool takeSheet(const std::string& jsonPath, ReadSheet& read);
    void add(const std::shared_ptr<AssetClass>& c);

    std::map<std::string, std::shared_ptr<const AssetClass>> classes_;
    std::vector<std::string> errors_;
    mutable std::set<std::string> unknown_;
    size_t sheets_ = 0;
};
