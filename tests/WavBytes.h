#pragma once
// The bytes of a small PCM WAV file, made in a test: good ones, and bad ones by changing a
// field, so loaders can be tried without any sound file in the tree.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

struct WavBytes {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    std::vector<int16_t> samples;
    bool extraChunk = false; // an odd-sized chunk before the data, padded to even

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        tag(b, "RIFF");
        put32(b, 0); // the RIFF size is not trusted anyway
        tag(b, "WAVE");
        tag(b, "fmt ");
        put32(b, 16);
        put16(b, format);
        put16(b, channels);
        put32(b, rate);
        put32(b, rate * channels * bits / 8);
        put16(b, uint16_t(channels * bits / 8));
        put16(b, bits);
        if (extraChunk) {
            tag(b, "LIST");
            put32(b, 3);
            b.insert(b.end(), {'a', 'b', 'c', 0});
        }
        tag(b, "data");
        put32(b, uint32_t(samples.size() * 2));
        for (int16_t s : samples)
            put16(b, uint16_t(s));
        return b;
    }

    static void write(const std::filesystem::path& path, const std::vector<uint8_t>& b) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

  private:
    static void put32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    static void put16(std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static void tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
};
