// The GIF writer and the play screen's recorder: files that giflib reads back with their
// version, screen, loop block, delays and colours; the recorder's window, depth and switch;
// and the saves that must offer no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "GifFiles.h"
#include "ScratchDataDir.h"
#include "gfx/GifBuffer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/FileDialog.h"
#include "runtime/GifEncoder.h"
#include "runtime/Sprite.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encodeFrames(GifEncoder& encoder, const std::vector<BitmapData>& frames, int repeat = 0,
                   int delay = GifBuffer::DELAY_MS) {
    encoder.setRepeat(repeat);
    encoder.setDelay(delay);
    if (!encoder.start()) return {};
    for (const auto& f : frames)
        if (!encoder.addFrame(f)) return {};
    return encoder.finish() ? encoder.stream() : Bytes{};
}

Bytes encodeFrames(const std::vector<BitmapData>& frames, int repeat = 0,
                   int delay = GifBuffer::DELAY_MS) {
    GifEncoder encoder;
    return encodeFrames(encoder, frames, repeat, delay);
}

// A picture of exactly `colours` distinct colours, scattered, with assorted alpha.
BitmapData manyColours(int w, int h, int colours) {
    BitmapData img(w, h, true, 0);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t k = uint32_t(i % colours);
        const uint32_t rgb = (k * 2654435761u) >> 8 & 0xFFFFFF;
        img.setPixel32(i % w, i / w, (uint32_t(i * 37) & 0xFF) << 24 | rgb);
    }
    return img;
}

std::vector<uint32_t> rgbOf(const BitmapData& img) {
    std::vector<uint32_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(img.getPixel(x, y));
    return out;
}

} // namespace

TEST(GifEncoder, EachFrameKeepsItsDelayInWholeHundredthsRoundedHalvesUpward) {
    struct Case {
        int milliseconds, hundredths;
    };
    const std::vector<Case> cases = {{35, 4}, {34, 3}, {45, 5},    {5, 1},
                                     {4, 0},  {0, 0},  {1000, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        const ReadGif gif = readGif(
            encodeFrames({BitmapData(4, 3, false, 0), BitmapData(4, 3)}, 0, c.milliseconds));
        ASSERT_TRUE(gif.ok);
        ASSERT_EQ(gif.frames.size(), 2u);
        for (const auto& f : gif.frames)
            EXPECT_EQ(f.delay, c.hundredths);
    }
}

TEST(GifEncoder, TheLoopBlockHoldsTheRepeatCountAndNoneIsWrittenForPlayingOnce) {
    for (int repeat : {0, 3, 65535, -1}) {
        SCOPED_TRACE(repeat);
        const ReadGif gif = readGif(encodeFrames({BitmapData(2, 2)}, repeat));
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.version, "GIF89a");
        EXPECT_EQ(gif.loops, repeat);
    }
}

// Up to 256 colours make the frame's palette as they are; alpha never turns into a
// transparent colour.
TEST(GifEncoder, AFrameOfAtMost256ColoursComesBackExactAndOpaque) {
    for (int colours : {1, 2, 3, 17, 255, 256}) {
        SCOPED_TRACE(colours);
        const BitmapData img = manyColours(40, 30, colours);
        const ReadGif gif = readGif(encodeFrames({img}));
        ASSERT_TRUE(gif.ok);
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_EQ(gif.frames[0].rgb, rgbOf(img));
        EXPECT_EQ(gif.frames[0].transparent, -1);
        EXPECT_LE(gif.frames[0].colours, 256);
    }
}

// The median cut over the frame's own colours: on a sweep through every hue the mean error
// per channel stays under 4.5 and no channel is off by more than 20.
TEST(GifEncoder, ARicherFrameIsReducedTo256ColoursWithinTheStatedError) {
    // A smooth sweep of 19200 colours, far richer than a frame of play.
    BitmapData img(160, 120, false, 0);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            img.setPixel32(x, y,
                           0xFF000000u | uint32_t(x * 255 / 159) << 16 |
                               uint32_t(y * 255 / 119) << 8 | uint32_t((x + y) * 255 / 278));
    const ReadGif gif = readGif(encodeFrames({img}));
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_LE(gif.frames[0].colours, 256);
    const ChannelError error = channelError(rgbOf(img), gif.frames[0].rgb);
    EXPECT_LT(error.mean, 4.5) << "mean error per channel";
    EXPECT_LE(error.worst, 20) << "largest error of one channel";
}

// Once the sink refuses, the step in hand fails and so does everything after it.
TEST(GifEncoder, ARefusedWriteFailsTheFileWhereverItHappens) {
    const std::vector<BitmapData> frames(3, manyColours(40, 30, 200));
    const size_t whole = encodeFrames(frames).size();
    ASSERT_GT(whole, 100u);
    for (size_t limit : {size_t(0), size_t(5), size_t(40), whole / 2, whole - 1}) {
        SCOPED_TRACE(limit);
        ShortSink encoder(limit);
        EXPECT_TRUE(encodeFrames(encoder, frames).empty());
    }
    ShortSink roomy(whole);
    EXPECT_EQ(encodeFrames(roomy, frames).size(), whole);
}

TEST(GifEncoder, AFrameOfAnotherSizeOrAFinishWithoutFramesFails) {
    GifEncoder mixed;
    ASSERT_TRUE(mixed.start());
    EXPECT_TRUE(mixed.addFrame(BitmapData(4, 4)));
    EXPECT_FALSE(mixed.addFrame(BitmapData(5, 4)));
    EXPECT_FALSE(mixed.finish());

    GifEncoder empty;
    ASSERT_TRUE(empty.start());
    EXPECT_FALSE(empty.finish());
    GifEncoder unstarted;
    EXPECT_FALSE(unstarted.addFrame(BitmapData(4, 4)));
}

namespace {

// A recorder over a map picture whose every pixel tells where it is, and a folder the saves
// go into.
class GifBufferTest : public ::testing::Test {
  protected:
    std::optional<ScratchDataDir> scratch;
    std::string outFolder;
    std::shared_ptr<Sprite> canvas = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> map = std::make_shared<BitmapData>(200, 150, true, 0);
    std::unique_ptr<GifBuffer> buffer;

    static uint32_t mapColour(int x, int y) {
        return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | (uint32_t(x ^ y) & 0xFF);
    }

    void SetUp() override {
        scratch.emplace("gif");
        outFolder = scratch->path + "/out";
        FileDialog::headlessFolder = outFolder;
        for (int y = 0; y < map->height(); ++y)
            for (int x = 0; x < map->width(); ++x)
                map->setPixel32(x, y, mapColour(x, y));
        canvas->addChild(std::make_shared<Bitmap>(map));
        buffer = std::make_unique<GifBuffer>(GifBuffer::WIDTH, GifBuffer::HEIGHT,
                                             GifBuffer::DURATION, canvas, nullptr);
    }
    void TearDown() override {
        FileDialog::headlessFolder.clear();
        scratch.reset();
    }

    // Each drawing painted all over in a colour of its own number.
    static uint32_t drawingColour(int n) { return 0xFF000000u | uint32_t(n * 0x010305 + 0x20); }
    void recordDrawings(int from, int to) {
        for (int n = from; n < to; ++n) {
            map->fillRect(map->rect(), drawingColour(n));
            buffer->record(0, 0);
        }
    }

    // The saved file's bytes once the save has landed; empty when no file came.
    Bytes savedFile() {
        for (int i = 0; i < 1000 && FileDialog::pending(); ++i) {
            FileDialog::poll();
            ::usleep(1000);
        }
        std::ifstream in(outFolder + "/anim.gif", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

// The window's map pixels at twice their size, opaque black where the map has nothing.
TEST_F(GifBufferTest, AFrameIsTheWindowDoubledWithoutSmoothingOnOpaqueBlack) {
    map->fillRect(Rectangle(100, 60, 4, 3), 0x00FFFFFF); // clear: black shows through
    buffer->activate();
    struct Case {
        double x, y;
    };
    for (const Case c : {Case{0, 0}, Case{70, 50}, Case{150, 120}, Case{-20, -10}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        buffer->record(c.x, c.y);
        const BitmapData& f = buffer->frame(buffer->frameCount() - 1);
        ASSERT_EQ(f.width(), 160);
        ASSERT_EQ(f.height(), 120);
        int wrong = 0;
        for (int fy = 0; fy < 120; ++fy)
            for (int fx = 0; fx < 160; ++fx) {
                const int mx = int(c.x) + fx / 2, my = int(c.y) + fy / 2;
                const bool onMap = map->inside(mx, my) && map->getPixel32(mx, my) >> 24 == 0xFF;
                const uint32_t want = onMap ? mapColour(mx, my) : GifBuffer::BLACK;
                wrong += f.getPixel32(fx, fy) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GifBufferTest, MoreDrawingsThanTheDepthKeepTheLatestAndTheFileShowsThemInOrder) {
    buffer->activate();
    recordDrawings(0, 100);
    ASSERT_EQ(buffer->frameCount(), 90u);
    for (size_t i = 0; i < 90; ++i)
        ASSERT_EQ(buffer->frame(i).getPixel32(80, 60), drawingColour(10 + int(i))) << i;

    ASSERT_TRUE(buffer->save());
    const ReadGif gif = readGif(savedFile());
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.version, "GIF89a");
    EXPECT_EQ(gif.width, 160);
    EXPECT_EQ(gif.height, 120);
    EXPECT_EQ(gif.loops, 0) << "loops forever";
    ASSERT_EQ(gif.frames.size(), 90u);
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        const auto& f = gif.frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.left, 0);
        EXPECT_EQ(f.top, 0);
        EXPECT_EQ(f.width, 160);
        EXPECT_EQ(f.height, 120);
        EXPECT_EQ(f.delay, 4) << "35 ms kept as 4 hundredths";
        EXPECT_EQ(f.transparent, -1);
        ASSERT_EQ(f.rgb.size(), size_t(160 * 120));
        EXPECT_EQ(f.rgb[0], drawingColour(10 + int(i)) & 0xFFFFFF);
    }
}

TEST_F(GifBufferTest, SwitchingOffDropsTheFramesAndOnAgainStartsFromNone) {
    buffer->activate();
    recordDrawings(0, 5);
    buffer->deactivate();
    EXPECT_FALSE(buffer->active);
    EXPECT_EQ(buffer->frameCount(), 0u);
    recordDrawings(5, 8);
    EXPECT_EQ(buffer->frameCount(), 0u) << "nothing is recorded while off";
    buffer->activate();
    recordDrawings(8, 11);
    ASSERT_TRUE(buffer->save());
    const ReadGif gif = readGif(savedFile());
    ASSERT_EQ(gif.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(gif.frames[i].rgb[0], drawingColour(8 + int(i)) & 0xFFFFFF);
}

// Nothing held, no encoder, a sink that refuses at once, inside a frame or at the trailer:
// no file, a line on the console, no crash.
TEST_F(GifBufferTest, ASaveThatCannotEncodeOffersNoFile) {
    struct Case {
        std::string what;
        int drawings;
        bool makesEncoder;
        double sinkShare; // of the whole file's size
    };
    const std::vector<Case> cases = {
        {"nothing recorded", 0, true, 1},    {"no encoder", 3, false, 1},
        {"refused at once", 3, true, 0},     {"refused in a frame", 3, true, 0.5},
        {"refused at the end", 3, true, -1}, // all but the last byte
    };
    buffer->activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buffer->deactivate();
        buffer->activate();
        for (int n = 0; n < c.drawings; ++n) {
            for (int y = 0; y < map->height(); ++y)
                map->fillRect(Rectangle(0, y, map->width(), 1), drawingColour(n * 150 + y));
            buffer->record(0, 0);
        }
        buffer->makeEncoder = nullptr;
        Bytes whole;
        if (c.drawings) {
            buffer->makeEncoder = [] { return std::make_unique<GifEncoder>(); };
            ASSERT_TRUE(buffer->encode(whole));
        }
        const size_t limit =
            c.sinkShare < 0 ? whole.size() - 1 : size_t(double(whole.size()) * c.sinkShare);
        buffer->makeEncoder = [&c, limit]() -> std::unique_ptr<GifEncoder> {
            if (!c.makesEncoder) return nullptr;
            return std::make_unique<ShortSink>(limit);
        };
        EXPECT_FALSE(buffer->save());
        EXPECT_TRUE(savedFile().empty());
        EXPECT_FALSE(std::filesystem::exists(outFolder));
    }
}
