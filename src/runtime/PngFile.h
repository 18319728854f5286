#pragma once
#include "runtime/BitmapData.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Reads and writes PNG images as BitmapData (straight-alpha ARGB) through libpng.
// Failures never throw: the reader returns null and the writer false, with a message
// naming the file in `error`.
class PngFile {
  public:
    // Larger images are refused as malformed rather than allocated.
    static constexpr int MAX_SIDE = 4096;

    static std::shared_ptr<BitmapData> read(const std::string& path, std::string& error);
    static std::shared_ptr<BitmapData> decode(const uint8_t* bytes, size_t size,
                                              const std::string& name, std::string& error);
    static bool write(const BitmapData& bitmap, const std::string& path, std::string& error);
    // Encodes to memory (for screenshots and tests).
    static bool encode(const BitmapData& bitmap, std::string& out, std::string& error);
};
