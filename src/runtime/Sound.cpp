/*
 * Loads 16-bit PCM sounds from WAV files or bytes in memory and hands them to the mixer to play.
 * Both sources go through one chunk scan that checks the format and finds the samples, through a
 * read function given by the caller. The samples are then copied out, put in the machine's byte
 * order and wrapped by fromSamples. Probing a file stops after the scan, so it gives a length
 * without loading the samples.
 */
#include "runtime/Sound.h"

#include "runtime/SoundChannel.h"
#include "runtime/SoundMixer.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// Built from single bytes, so it gives the same number on any host and needs no alignment.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

} // namespace

std::shared_ptr<Sound> Sound::fromSamples(std::vector<int16_t> interleaved, int channels) {
    auto s = std::make_shared<Sound>();
    s->channels = channels == 1 ? 1 : 2;
    // Clearing the lowest bit drops a last left sample that has no right one: 5 samples become 4.
    if (s->channels == 2) interleaved.resize(interleaved.size() & ~size_t(1));
    s->samples = std::move(interleaved);
    return s;
}

namespace {

// Where a WAV file's samples are, once its chunks have been checked.
struct WavLayout {
    int channels = 0;
    size_t dataAt = 0; // byte offset of the first sample
    size_t count = 0;  // samples, whole frames only
};

// Walks the chunks of `n` bytes of a WAV file, reading only chunk headers and the format chunk
// through `read(at, length, out)`, so a file's samples need not be read to be checked.
template <class Read> bool scanWav(size_t n, Read&& read, WavLayout& layout, std::string* error) {
    uint8_t head[12];
    // The length test must come first, as the header read takes 12 bytes.
    if (n < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF WAVE file");
    int channels = 0;
    bool haveFormat = false, haveData = false;
    size_t dataAt = 0, dataSize = 0;
    // Chunks follow one another, each padded to an even size.
    for (size_t at = 12; at + 8 <= n;) {
        uint8_t c[8];
        if (!read(at, 8, c)) return fail(error, "cannot be read");
        size_t size = le32(c + 4);
        size_t body = at + 8;
        // body is at most n here, so the subtraction cannot wrap. The clamp also keeps the later
        // reads and the step to the next chunk within bounds, whatever size the header claims.
        if (size > n - body) size = n - body; // a truncated last chunk keeps what is there
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) return fail(error, "format chunk too short");
            // Zeroed because a plain format chunk has 16 or 18 bytes and leaves the rest unread.
            uint8_t f[26] = {};
            if (!read(body, size < 26 ? size : 26, f)) return fail(error, "cannot be read");
            uint16_t format = le16(f);
            channels = le16(f + 2);
            uint32_t rate = le32(f + 4);
            uint16_t bits = le16(f + 14);
            // The extensible tag 0xFFFE says the real format is elsewhere: the first two bytes of
            // the sub-format at offset 24, hence the need for 26 bytes.
            if (format == 0xFFFE && size >= 26) format = le16(f + 24); // extensible: sub-format
            if (format != 1) return fail(error, "not PCM");
            if (channels != 1 && channels != 2)
                return fail(error, "needs 1 or 2 channels, has " + std::to_string(channels));
            if (rate != Sound::RATE || bits != 16)
                return fail(error, "needs 44100 Hz 16-bit, has " + std::to_string(rate) + " Hz " +
                                       std::to_string(bits) + "-bit");
            haveFormat = true;
        } else if (std::memcmp(c, "data", 4) == 0 && !haveData) {
            // The first data chunk counts and later ones are skipped. It may come before the
            // format chunk, as the count is worked out after the loop.
            haveData = true;
            dataAt = body;
            dataSize = size;
        }
        // An odd size has one pad byte after it: a 5-byte body at 20 puts the next chunk at 26.
        // The pad may step one past n, which ends the loop.
        at = body + size + (size & 1);
    }
    if (!haveFormat) return fail(error, "no format chunk");
    if (!haveData) return fail(error, "no data chunk");
    layout.channels = channels;
    layout.dataAt = dataAt;
    // Cuts off half samples and incomplete frames. For 11 bytes of stereo, 11 / 2 is 5 samples and
    // 5 % 2 is 1, which leaves 4, or two frames. channels is 1 or 2 by now, so the remainder is
    // defined.
    layout.count = dataSize / 2 - (dataSize / 2) % size_t(channels);
    return true;
}

// Samples are little-endian on disk; on a little-endian machine they are taken as they are.
void fromLittleEndian(std::vector<int16_t>& pcm) {
    if constexpr (std::endian::native != std::endian::little) {
        for (int16_t& v : pcm) {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            // le16 reads both stored bytes before v is overwritten, so the swap can be done in
            // place.
            v = int16_t(le16(p));
        }
    }
}

// An open WAV file, read a piece at a time: the samples go straight into the sound's buffer.
class WavFile {
  public:
    explicit WavFile(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {
        // The size is found by seeking to the end. If that fails it stays 0, and the scan then
        // refuses the file.
        if (file && std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            if (end >= 0) size = size_t(end);
        }
    }
    ~WavFile() {
        if (file) std::fclose(file);
    }
    // Not copyable, as two owners would close the same file twice.
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool open() const { return file != nullptr; }
    // Each read seeks first, so reads can come in any order. A short read counts as failure. The
    // file must be open.
    bool read(size_t at, size_t length, void* out) {
        return std::fseek(file, long(at), SEEK_SET) == 0 &&
               std::fread(out, 1, length, file) == length;
    }
    bool scan(WavLayout& layout, std::string* error) {
        return scanWav(
            size, [this](size_t at, size_t length, void* out) { return read(at, length, out); },
            layout, error);
    }

  private:
    std::FILE* file;
    size_t size = 0;
};

} // namespace

std::shared_ptr<Sound> Sound::loadWav(const std::string& path, std::string* error) {
    WavFile file(path);
    if (!file.open()) {
        fail(error, path + ": cannot be opened");
        return nullptr;
    }
    WavLayout layout;
    std::string why;
    // The reason goes into a local string so the path can be put before it, even when the caller
    // passed no error string.
    if (!file.scan(layout, &why)) {
        fail(error, path + ": " + why);
        return nullptr;
    }
    std::vector<int16_t> pcm(layout.count);
    if (!file.read(layout.dataAt, layout.count * 2, pcm.data())) {
        fail(error, path + ": cannot be read");
        return nullptr;
    }
    fromLittleEndian(pcm);
    return fromSamples(std::move(pcm), layout.channels);
}

int64_t Sound::probeWav(const std::string& path, std::string* error) {
    WavFile file(path);
    if (!file.open()) {
        fail(error, path + ": cannot be opened");
        return -1;
    }
    WavLayout layout;
    std::string why;
    if (!file.scan(layout, &why)) {
        fail(error, path + ": " + why);
        return -1;
    }
    // The count holds whole frames, so the division is exact. The result is in frames: 88200
    // stereo samples give 44100, one second. A file with no samples gives 0, apart from the -1 of
    // a failure.
    return int64_t(layout.count / size_t(layout.channels));
}

std::shared_ptr<Sound> Sound::decodeWav(const std::vector<uint8_t>& bytes, std::string* error) {
    // Does no bounds check of its own: it relies on scanWav asking only for ranges inside the size
    // it was given.
    const auto read = [&bytes](size_t at, size_t length, void* out) {
        std::memcpy(out, bytes.data() + at, length);
        return true;
    };
    WavLayout layout;
    if (!scanWav(bytes.size(), read, layout, error)) return nullptr;
    std::vector<int16_t> pcm(layout.count);
    std::memcpy(pcm.data(), bytes.data() + layout.dataAt, layout.count * 2);
    fromLittleEndian(pcm);
    return fromSamples(std::move(pcm), layout.channels);
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, double volume) const {
    // shared_from_this needs the sound to be owned by a shared_ptr already, as those made by
    // fromSamples are.
    return SoundMixer::shared().start(shared_from_this(), startMs, loops, volume);
}
