#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// 44.1 kHz 16-bit mono WAV files: the bytes the synthesiser writes and a strict reader of
// exactly that form, for the checks over the rendered folder.
class WavFile {
  public:
    static std::vector<uint8_t> encode(const std::vector<int16_t>& samples);
    static bool write(const std::string& path, const std::vector<int16_t>& samples);
    // Empty when the file is missing or is not this very format.
    static std::optional<std::vector<int16_t>> read(const std::string& path);
    // FNV-1a over the bytes: what the manifest records.
    static uint64_t hash(const std::vector<uint8_t>& bytes);
};
