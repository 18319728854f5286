/*
 * Gives asset tests a scratch folder with text files and PNGs in it. Each PNG pixel encodes its
 * own position, so a loaded picture can be checked against gradient() alone.
 */
#pragma once
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// A scratch folder for asset tests, removed afterwards.
class AssetTestFiles {
  public:
    explicit AssetTestFiles(const std::string& name) {
        dir = std::filesystem::temp_directory_path() /
              ("vessamine_assets_" + name + "_" + std::to_string(::getpid()));
        // Process ids get reused, so a folder left by a crashed run is cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AssetTestFiles() { std::filesystem::remove_all(dir); }

    std::string path(const std::string& file) const { return (dir / file).string(); }
    std::string write(const std::string& file, const std::string& text) const {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the caller opens the path.
        std::ofstream(path(file), std::ios::binary) << text;
        return path(file);
    }
    // A w x h PNG whose pixel (x, y) is 0xFF000000 | (x << 16) | (y << 8) | 0x42.
    std::string writeGradient(const std::string& file, int w, int h) const {
        BitmapData b(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.setPixel32(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x42u);
        std::string error;
        EXPECT_TRUE(PngFile::write(b, path(file), error)) << error;
        return path(file);
    }
    // Values are distinct up to 256 x 256; x = 256 would shift into alpha bits already set and
    // read as x = 0.
    static uint32_t gradient(int x, int y) {
        return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x42u;
    }

    std::filesystem::path dir;
};
