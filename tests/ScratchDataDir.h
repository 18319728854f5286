#pragma once
// A fresh temporary folder that the game takes as its data folder for one test, so no
// test touches the player's saves or sees another test's. The old setting comes back and
// the folder is removed when it goes.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

class ScratchDataDir {
  public:
    // `sub` places the data folder inside the scratch folder, leaving room beside it.
    explicit ScratchDataDir(const std::string& tag, const std::string& sub = "") {
        std::string tmpl = "/tmp/vessamine-" + tag + "-XXXXXX";
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make " + tmpl);
        path = tmpl;
        if (const char* old = std::getenv(VAR)) old_ = old;
        ::setenv(VAR, (sub.empty() ? path : path + "/" + sub).c_str(), 1);
    }
    ~ScratchDataDir() {
        if (old_)
            ::setenv(VAR, old_->c_str(), 1);
        else
            ::unsetenv(VAR);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    std::string path;

  private:
    static constexpr const char* VAR = "VESSAMINE_DATA_DIR";
    std::optional<std::string> old_;
};
