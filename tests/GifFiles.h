#pragma once
// GIF files in tests: a file as giflib reads it back (its version, screen, loop count and, per
// frame, its place, stored delay, transparent colour and pixels as 0xRRGGBB), and an encoder
// whose output runs out of room.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "runtime/GifEncoder.h"

// The giflib encoder, whose output stops being taken after `limit` bytes, as on a full disk.
class ShortSink : public GifEncoder {
  public:
    explicit ShortSink(size_t limit) : limit_(limit) {}

  protected:
    bool write(const uint8_t* bytes, size_t n) override {
        if (taken_ + n > limit_) return false;
        taken_ += n;
        return GifEncoder::write(bytes, n);
    }

  private:
    size_t limit_;
    size_t taken_ = 0;
};

struct ReadGif {
    struct Frame {
        int left = 0, top = 0, width = 0, height = 0;
        int delay = -1;       // hundredths of a second; -1 without a control block
        int transparent = -1; // the transparent index, -1 for none
        int colours = 0;      // the size of the colour table the frame uses
        std::vector<uint32_t> rgb;
    };
    bool ok = false;
    std::string version;
    int width = 0, height = 0;
    int loops = -1; // the loop block's count; -1 when there is none
    std::vector<Frame> frames;
};

// How far colours that came back are from those that went in, per channel of 0xRRGGBB.
struct ChannelError {
    double mean = 0;
    int worst = 0;
};
inline ChannelError channelError(const std::vector<uint32_t>& want,
                                 const std::vector<uint32_t>& got) {
    ChannelError e;
    if (want.size() != got.size() || want.empty()) return {1e9, 1 << 30};
    double sum = 0;
    for (size_t i = 0; i < want.size(); ++i)
        for (int shift : {16, 8, 0}) {
            const int d = std::abs(int(want[i] >> shift & 0xFF) - int(got[i] >> shift & 0xFF));
            sum += d;
            e.worst = std::max(e.worst, d);
        }
    e.mean = sum / double(want.size() * 3);
    return e;
}

inline ReadGif readGif(const std::vector<uint8_t>& bytes) {
    ReadGif out;
    if (bytes.size() < 6) return out;
    out.version.assign(bytes.begin(), bytes.begin() + 6);
    struct Source {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &source,
        [](GifFileType* g, GifByteType* to, int n) {
            auto* s = static_cast<Source*>(g->UserData);
            const size_t left = s->bytes->size() - s->at;
            const size_t take = size_t(n) < left ? size_t(n) : left;
            std::memcpy(to, s->bytes->data() + s->at, take);
            s->at += take;
            return int(take);
        },
        &error);
    if (!gif) return out;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int k = 0; k + 1 < image.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = image.ExtensionBlocks[k];
            const ExtensionBlock& next = image.ExtensionBlocks[k + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                next.Bytes[0] == 1)
                out.loops = next.Bytes[1] | next.Bytes[2] << 8;
        }
        ReadGif::Frame f;
        f.left = image.ImageDesc.Left;
        f.top = image.ImageDesc.Top;
        f.width = image.ImageDesc.Width;
        f.height = image.ImageDesc.Height;
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            f.delay = control.DelayTime;
            f.transparent = control.TransparentColor;
        }
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        f.colours = map ? map->ColorCount : 0;
        const size_t n = size_t(f.width) * size_t(f.height);
        for (size_t p = 0; p < n && map; ++p) {
            const int at = image.RasterBits[p];
            const GifColorType c = at < map->ColorCount ? map->Colors[at] : GifColorType{};
            f.rgb.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
        }
        out.frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &error);
    out.ok = true;
    return out;
}
