#include "runtime/Sound.h"

#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"

#include <cstring>
#include <fstream>

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

} // namespace

std::shared_ptr<Sound> Sound::fromSamples(std::vector<int16_t> interleaved, int channels) {
    auto s = std::make_shared<Sound>();
    s->channels = channels == 1 ? 1 : 2;
    if (s->channels == 2) interleaved.resize(interleaved.size() & ~size_t(1));
    s->samples = std::move(interleaved);
    return s;
}

namespace {

// Where a WAV file's samples are, once its chunks have been checked.
struct WavLayout {
    int channels = 0;
    const uint8_t* data = nullptr;
    size_t count = 0; // samples, whole frames only
};

bool scanWav(const std::vector<uint8_t>& bytes, WavLayout& layout, std::string* error) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF WAVE file");
    int channels = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Chunks follow one another, each padded to an even size.
    for (size_t at = 12; at + 8 <= n;) {
        const uint8_t* c = b + at;
        size_t size = le32(c + 4);
        size_t body = at + 8;
        if (size > n - body) size = n - body; // a truncated last chunk keeps what is there
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) return fail(error, "format chunk too short");
            const uint8_t* f = b + body;
            uint16_t format = le16(f);
            channels = le16(f + 2);
            uint32_t rate = le32(f + 4);
            uint16_t bits = le16(f + 14);
            if (format == 0xFFFE && size >= 26) format = le16(f + 24); // extensible: sub-format
            if (format != 1) return fail(error, "not PCM");
            if (channels != 1 && channels != 2)
                return fail(error, "needs 1 or 2 channels, has " + std::to_string(channels));
            if (rate != Sound::RATE || bits != 16)
                return fail(error, "needs 44100 Hz 16-bit, has " + std::to_string(rate) + " Hz " +
                                       std::to_string(bits) + "-bit");
            haveFormat = true;
        } else if (std::memcmp(c, "data", 4) == 0 && !data) {
            data = b + body;
            dataSize = size;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat) return fail(error, "no format chunk");
    if (!data) return fail(error, "no data chunk");
    layout.channels = channels;
    layout.data = data;
    layout.count = dataSize / 2 - (dataSize / 2) % size_t(channels);
    return true;
}

// The whole file in one read: by the character, loading every sound took three times as long.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, path + ": cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    bytes.resize(size > 0 ? size_t(size) : 0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return fail(error, path + ": cannot be read");
    return true;
}

} // namespace

std::shared_ptr<Sound> Sound::loadWav(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error)) return nullptr;
    std::string why;
    auto s = decodeWav(bytes, &why);
    if (!s) fail(error, path + ": " + why);
    return s;
}

int64_t Sound::probeWav(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error)) return -1;
    WavLayout layout;
    std::string why;
    if (!scanWav(bytes, layout, &why)) {
        fail(error, path + ": " + why);
        return -1;
    }
    return int64_t(layout.count / size_t(layout.channels));
}

std::shared_ptr<Sound> Sound::decodeWav(const std::vector<uint8_t>& bytes, std::string* error) {
    WavLayout layout;
    if (!scanWav(bytes, layout, error)) return nullptr;
    std::vector<int16_t> pcm(layout.count);
    for (size_t i = 0; i < layout.count; ++i)
        pcm[i] = int16_t(le16(layout.data + 2 * i));
    return fromSamples(std::move(pcm), layout.channels);
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, double volume) const {
    return SoundMixer::shared().start(shared_from_this(), startMs, loops, volume);
}
