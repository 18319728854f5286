/*
 * Builds the whole file in one byte vector: encode lays down the signature and hands each block of
 * data to writeChunk, which frames it with its length and checksum. Image rows are gathered
 * unfiltered in memory and compressed in a single call, so memory use grows with the bitmap's
 * area. The only shared state is the checksum table, which is constant once built.
 */
#include "gfx/PNGEncoder.h"

#include <array>
#include <zlib.h>

#include "runtime/BitmapData.h"

namespace {

constexpr std::array<uint8_t, 8> SIGNATURE = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t BIT_DEPTH = 8;
constexpr uint8_t TRUECOLOUR_ALPHA = 6;
constexpr uint8_t NO_FILTER = 0;

// Most significant byte first, the order PNG uses for its integers: 258 goes out as 0, 0, 1, 2.
void put32(std::vector<uint8_t>& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(n >> shift));
}

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            // Works from the low bit up: 128 shifts down to 1 in seven rounds, and the eighth
            // turns it into 0xEDB88320.
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Text chunks hold Latin-1: UTF-8 sequences of the first 256 code points become one byte
// each, anything beyond becomes '?'.
void putLatin1(std::vector<uint8_t>& out, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = uint8_t(s[i]);
        if (c < 0x80) {
            out.push_back(c);
        } else if ((c & 0xE0) == 0xC0 && c <= 0xC3 && i + 1 < s.size()) {
            // An e with an acute accent arrives as 0xC3 0xA9: the first byte's low two bits give
            // 0xC0, the second's low six give 0x29, together 0xE9.
            out.push_back(uint8_t(((c & 0x03) << 6) | (uint8_t(s[++i]) & 0x3F)));
        } else if ((c & 0xC0) != 0x80) {
            // The continuation bytes that follow match no branch and are dropped, so a three-byte
            // character yields a single '?'.
            out.push_back('?');
        }
    }
}

} // namespace

uint32_t PNGEncoder::crc(const uint8_t* bytes, size_t n) {
    const auto& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> PNGEncoder::encode(const BitmapData& img, const Meta& meta) {
    std::vector<uint8_t> out(SIGNATURE.begin(), SIGNATURE.end());
    writeChunk(out, "IHDR", header(img));
    std::vector<uint8_t> data;
    for (const auto& [key, value] : meta)
        if (text(key, value, data)) writeChunk(out, "tEXt", data);
    writeChunk(out, "IDAT", imageData(img));
    writeChunk(out, "IEND", {});
    return out;
}

// Length, type and data, then the CRC over the type and the data just written.
void PNGEncoder::writeChunk(std::vector<uint8_t>& out, const char* type,
                            const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    // Taken after the length is written, which keeps those four bytes out of the checksum.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc(out.data() + start, out.size() - start));
}

std::vector<uint8_t> PNGEncoder::header(const BitmapData& img) {
    std::vector<uint8_t> data;
    put32(data, uint32_t(img.width()));
    put32(data, uint32_t(img.height()));
    // The three zeros are the compression, filter and interlace methods; they bring the header to
    // its fixed 13 bytes.
    data.insert(data.end(), {BIT_DEPTH, TRUECOLOUR_ALPHA, 0, 0, 0});
    return data;
}

// The key is measured in Latin-1 characters, as the file holds it, not in UTF-8 bytes.
bool PNGEncoder::text(const std::string& key, const std::string& value,
                      std::vector<uint8_t>& data) {
    data.clear();
    putLatin1(data, key);
    if (data.empty() || data.size() > KEY_MAX) return false;
    // The zero byte separates key from value. It goes in after the length test, so it does not
    // count toward KEY_MAX.
    data.push_back(0);
    putLatin1(data, value);
    return true;
}

// Each row: the filter byte, then R, G, B, A per pixel; an opaque bitmap is all alpha 255.
std::vector<uint8_t> PNGEncoder::imageData(const BitmapData& img) {
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (1 + size_t(w) * 4));
    for (int y = 0; y < h; ++y) {
        raw.push_back(NO_FILTER);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = img.getPixel32(x, y);
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
            raw.push_back(img.transparent() ? uint8_t(p >> 24) : 0xFF);
        }
    }
    // compressBound gives the worst case; compress then overwrites size with the bytes really
    // used, and the buffer is cut to that.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress(packed.data(), &size, raw.data(), uLong(raw.size())) != Z_OK) return {};
    packed.resize(size);
    return packed;
}
