/*
 * Writes and reads mono 16-bit PCM WAV files with a fixed 44-byte header. The put helpers append
 * little-endian fields that encode lays down in file order, and the get helpers take them back at
 * fixed offsets. The reader accepts just the layout that encode produces, so a WAV with extra
 * chunks or another format yields nullopt, not a conversion.
 */
#include "WavFile.h"

#include "SynthConstants.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Lowest byte first whatever the machine's own order: 44100 is 0xAC44 and is stored as 44 AC 00
// 00.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}
uint32_t get32(const uint8_t* p) {
    // The bytes are promoted to int, so the top one is made unsigned before the shift to keep it
    // out of the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 that open the data chunk.
constexpr size_t HEADER = 44;

} // namespace

std::vector<uint8_t> WavFile::encode(const std::vector<int16_t>& samples) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(HEADER + data);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field, the first 8 bytes: 44 - 8 = 36.
    put32(b, 36 + data);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, synth::SAMPLE_RATE);
    // Bytes per second, then bytes per frame and bits per sample. All three follow from one
    // channel of two bytes and must change together.
    put32(b, synth::SAMPLE_RATE * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, data);
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

bool WavFile::write(const std::string& path, const std::vector<int16_t>& samples) {
    const std::vector<uint8_t> bytes = encode(samples);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::optional<std::vector<int16_t>> WavFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // The size test comes first, so the tag comparisons and the header reads below stay inside the
    // buffer.
    if (b.size() < HEADER || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0 || std::memcmp(b.data() + 12, "fmt ", 4) != 0 ||
        std::memcmp(b.data() + 36, "data", 4) != 0)
        return std::nullopt;
    // The body of the "fmt " chunk: encoding at 0, channels at 2, sample rate at 4 and bits per
    // sample at 14.
    const uint8_t* f = b.data() + 20;
    if (get16(f) != 1 || get16(f + 2) != 1 || get32(f + 4) != uint32_t(synth::SAMPLE_RATE) ||
        get16(f + 14) != 16)
        return std::nullopt;
    const size_t data = get32(b.data() + 40);
    // The data must fill the rest of the file exactly, so a truncated file or one with trailing
    // bytes is refused.
    if (data % 2 != 0 || data != b.size() - HEADER) return std::nullopt;
    std::vector<int16_t> samples(data / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(get16(b.data() + HEADER + 2 * i));
    return samples;
}

// Mixes in each byte before the multiplication, so the order of bytes affects the result. The
// product wraps modulo 2^64, which is well defined for unsigned types, and empty input returns the
// starting value.
uint64_t WavFile::hash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
