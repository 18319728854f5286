#pragma once
// Pixel-for-pixel checks against committed pictures. With VESSAMINE_UPDATE_GOLDEN set the
// picture is written instead, to regenerate a fixture after a deliberate change of the look;
// look at the new pictures before committing them. A mismatch leaves the actual picture in
// /tmp for comparison.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"

inline void expectGoldenPicture(const BitmapData& got, const std::string& folder,
                                const std::string& name) {
    const std::string path = folder + "/" + name + ".png";
    std::string error;
    if (const char* update = std::getenv("VESSAMINE_UPDATE_GOLDEN"); update && *update) {
        ASSERT_TRUE(PngFile::write(got, path, error)) << error;
        return;
    }
    auto want = PngFile::read(path, error);
    ASSERT_TRUE(want) << error << " (regenerate with VESSAMINE_UPDATE_GOLDEN=1)";
    if (const int result = got.compare(*want); result != 0) {
        const std::string dump = std::string("/tmp/") + name + ".actual.png";
        PngFile::write(got, dump, error);
        FAIL() << name << " differs from its fixture (compare " << result << "); wrote " << dump;
    }
}
