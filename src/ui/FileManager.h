#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/FileDialog.h"

// The game's one door to the user's files: every file written goes out through save,
// and the one file read (a settings file) comes in through load.
class FileManager {
  public:
    using Callback = std::function<void()>;

    static inline const FileDialog::Filter DAT_FILTER = {"DAT", "*.dat;"};

    // The bytes of the file last loaded; empty from the start of a load until it completes.
    static std::optional<std::vector<uint8_t>> data;
    // The name of the file chosen in the last load.
    static std::optional<std::string> name;
    // Where a save went, for the console ("saved to ..."); the root may set it.
    static std::function<void(const std::string&)> report;

    static void save(const std::vector<uint8_t>& bytes, const std::string& defaultFileName);
    static void save(const std::string& text, const std::string& defaultFileName);
    // A file larger than maxBytes fails as a read error would, its bytes never handed on.
    static void load(Callback completionCallBack, Callback selectionCallback = nullptr,
                     std::vector<FileDialog::Filter> fileFilters = {},
                     Callback errorCallback = nullptr,
                     size_t maxBytes = FileDialog::MAX_OPEN_BYTES);

  private:
    static void saved(const FileDialog::Result& r, const std::string& proposedName);
    static uint64_t loadNumber;
};
