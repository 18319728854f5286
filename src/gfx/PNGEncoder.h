#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BitmapData;

// Writes a bitmap as a PNG file of our own making: the signature, the header, one text chunk
// per metadata key, the whole image in one zlib-compressed data chunk, and the end.
class PNGEncoder {
  public:
    // The text metadata in the order the chunks are written: key, then value.
    using Meta = std::vector<std::pair<std::string, std::string>>;

    static constexpr size_t KEY_MAX = 79;

    static std::vector<uint8_t> encode(const BitmapData& img, const Meta& meta = {});

    // The PNG standard's CRC-32 over bytes, from its table built on first use.
    static uint32_t crc(const uint8_t* bytes, size_t n);

  private:
    static void writeChunk(std::vector<uint8_t>& out, const char* type,
                           const std::vector<uint8_t>& data);
    static std::vector<uint8_t> header(const BitmapData& img);
    // A text chunk's data; false (the chunk skipped) for an empty key or one of more than
    // KEY_MAX characters.
    static bool text(const std::string& key, const std::string& value, std::vector<uint8_t>& data);
    static std::vector<uint8_t> imageData(const BitmapData& img);
};
