#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A named store of named byte values that outlives the process: one folder per store,
// one file per value, under the user's data folder. Writes are atomic (temporary file,
// fsync, rename, fsync of the folder), so a crash leaves either the old value or the new.
class LocalStore {
  public:
    // Results of a read.
    static constexpr int OK = 0;
    static constexpr int MISSING = 1;
    static constexpr int UNREADABLE = 2;

    // Largest value read back; anything bigger is reported unreadable.
    static constexpr size_t MAX_VALUE_BYTES = 64u << 20;

    explicit LocalStore(const std::string& name);

    // VESSAMINE_DATA_DIR when set, else $XDG_DATA_HOME/vessamine, else
    // ~/.local/share/vessamine.
    static std::string dataFolder();

    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }
    std::string pathOf(const std::string& key) const;

    // OK with the bytes, MISSING when no value is stored, UNREADABLE (with error) otherwise,
    // also when the value is larger than maxBytes.
    int read(const std::string& key, std::vector<uint8_t>& out, std::string* error = nullptr,
             size_t maxBytes = MAX_VALUE_BYTES) const;
    // Replaces the value atomically; false with a reason when refused, the old value kept.
    bool write(const std::string& key, const std::vector<uint8_t>& bytes,
               std::string* error = nullptr) const;
    bool remove(const std::string& key) const;
    // Keeps a copy of damaged bytes beside the value as "<key>.bad" ("<key>-1.bad", ... when
    // that exists); returns the path written, or "" when that too was refused. Bytes already
    // kept under one of those names are not copied again: that path is returned.
    std::string keepBad(const std::string& key, const std::vector<uint8_t>& bytes) const;
    // Moves a value that cannot be read out of the way under the same ".bad" names, so a
    // later write does not replace it; returns the new path, or "". A value already kept
    // under one of those names is removed instead, and that path returned.
    std::string moveAside(const std::string& key) const;

    // Test seam: when set, write stops right after the temporary file is complete, as a
    // crash before the rename would, and reports failure.
    static bool crashBeforeRename;

    // Creates a folder and its parents; false when it cannot.
    static bool makeFolders(const std::string& path);
    // Atomic replacement of any file (also used by the file layer).
    // Files are private to the user unless a mode says otherwise.
    static bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string* error, unsigned mode = 0600);
    static int readFile(const std::string& path, std::vector<uint8_t>& out, std::string* error,
                        size_t maxBytes = MAX_VALUE_BYTES);

  private:
    static bool validKey(const std::string& key);
    std::string badPath(const std::string& key) const;
    std::string keptAlready(const std::string& key, const std::vector<uint8_t>& bytes) const;

    std::string name_;
    std::string folder_;
};
