// The PNG writer: files that libpng reads back pixel for pixel, with their text chunks, one
// image data chunk and the standard's end chunk.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include "gfx/PNGEncoder.h"
#include "runtime/BitmapData.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One parsed chunk: its four-letter type, its payload without length or CRC, and whether the CRC
// stored in the file matched the computed one.
struct Chunk {
    std::string type;
    Bytes data;
    bool crcOk;
};

// PNG integers are big-endian. Each byte is widened to unsigned before shifting, since 0x80 or
// more shifted by 24 as an int would reach the sign bit. Nothing checks the range here, so callers
// make sure four bytes follow.
uint32_t read32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}

// The chunks after the signature, each checked against a CRC the test computes itself (zlib's
// CRC-32 is the one the PNG standard defines).
std::vector<Chunk> chunks(const Bytes& file) {
    std::vector<Chunk> out;
    // Skips the 8 signature bytes without looking at them.
    size_t at = 8;
    // A chunk has 12 bytes of framing: length, type and CRC, 4 each. A truncated chunk ends the
    // walk silently, so callers notice it only as a missing type or a short total.
    while (at + 12 <= file.size()) {
        const uint32_t n = read32(file, at);
        if (at + 12 + n > file.size()) break;
        Chunk c{std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8),
                Bytes(file.begin() + long(at) + 8, file.begin() + long(at + 8 + n)), false};
        // The CRC covers the type and the data but not the length, so it starts 4 bytes in and
        // spans n + 4 bytes.
        c.crcOk = uint32_t(crc32(0, file.data() + at + 4, uInt(n + 4))) == read32(file, at + 8 + n);
        out.push_back(c);
        at += 12 + n;
    }
    return out;
}

// The pixels as libpng reads them, as straight ARGB; empty when libpng refuses the file.
std::vector<uint32_t> readBack(const Bytes& file, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Set between the two calls because the first one fills in the file's own format. This one
    // asks for 8-bit samples laid out in memory as A, R, G, B, which the loop below packs by hand.
    image.format = PNG_FORMAT_ARGB;
    std::vector<uint32_t> px(size_t(image.width) * image.height);
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    w = int(image.width);
    h = int(image.height);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(bytes[i * 4]) << 24 | uint32_t(bytes[i * 4 + 1]) << 16 |
                uint32_t(bytes[i * 4 + 2]) << 8 | bytes[i * 4 + 3];
    return px;
}

} // namespace

TEST(PNGEncoder, AScreenshotReadsBackWithItsCreator) {
    BitmapData img(640, 480, false, 0xFF000000);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 3)
            img.setPixel32(x, y, 0xFF000000u | uint32_t(x * 31 + y * 17) * 2654435761u >> 8);
    const Bytes file = PNGEncoder::encode(img, {{"creator", "vessamine"}});

    int w = 0, h = 0;
    const auto px = readBack(file, w, h);
    // A refused file leaves w and h at 0, so these stop the test before px is indexed.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(px[size_t(y * 640 + x)], img.getPixel32(x, y)) << x << "," << y;

    const auto list = chunks(file);
    std::vector<std::string> types;
    for (const auto& c : list) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcOk) << c.type;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
    // 7 bytes of key, a zero separator and 9 bytes of text.
    ASSERT_EQ(list[1].data.size(), 17u);
    // The length is passed explicitly because the literal holds a zero byte that would otherwise
    // end the string after the key.
    EXPECT_EQ(std::string(list[1].data.begin(), list[1].data.end()),
              std::string("creator\0vessamine", 17));
    // Width 0x280 = 640 and height 0x1E0 = 480, then 8 bits a sample and colour type 6 (RGBA),
    // used even for this opaque bitmap.
    EXPECT_EQ(list[0].data, (Bytes{0, 0, 2, 0x80, 0, 0, 1, 0xE0, 8, 6, 0, 0, 0}));
    // With no data the end chunk is constant: zero length, type and a fixed CRC.
    const Bytes iend = {0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), file.end() - 12));
}

TEST(PNGEncoder, TransparencyIsKeptStraightAndAnOpaqueBitmapIsFullyOpaque) {
    for (bool transparent : {true, false}) {
        BitmapData img(3, 2, transparent, 0x80336699);
        // White with zero alpha, at index 1 * 3 + 1 = 4 of the pixels read back.
        img.setPixel32(1, 1, 0x00FFFFFF);
        const auto file = PNGEncoder::encode(img);
        int w = 0, h = 0;
        const auto px = readBack(file, w, h);
        ASSERT_EQ(px.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(px[size_t(i)], img.getPixel32(i % 3, i / 3)) << transparent << i;
        if (!transparent) {
            // Pixel 4 was set with zero alpha, which a bitmap without transparency must not let
            // through.
            EXPECT_EQ(px[4] >> 24, 0xFFu);
        }
    }
}

TEST(PNGEncoder, TextChunksFollowTheirKeysRules) {
    // A key may hold 1 to 79 Latin-1 bytes, so these two sit on either side of the limit.
    const std::string longest(79, 'k'), tooLong(80, 'k');
    std::string accented79, accented80; // two UTF-8 bytes a character, one Latin-1 byte
    // The first 79 rounds fill one string and the last puts a single character in the other, which
    // is then prefixed to make 80.
    for (int i = 0; i < 80; ++i)
        (i < 79 ? accented79 : accented80) += "\xc3\xa9";
    accented80 = accented79 + accented80;
    // Pairs valued "none" are those expected to be dropped; the other five must appear in the
    // order given.
    const auto list = chunks(PNGEncoder::encode(BitmapData(1, 1), {{"", "none"},
                                                                   {tooLong, "none"},
                                                                   {longest, "v"},
                                                                   {"empty", ""},
                                                                   {"caf\xc3\xa9", "\xc3\xa9"},
                                                                   {accented80, "none"},
                                                                   {accented79, "kept"},
                                                                   {"pi", "\xcf\x80"}}));
    std::vector<Bytes> texts;
    for (const auto& c : list)
        if (c.type == "tEXt") texts.push_back(c.data);
    ASSERT_EQ(texts.size(), 5u) << "an empty key and keys of 80 characters write nothing";
    EXPECT_EQ(texts[0].size(), 79u + 1 + 1);
    EXPECT_EQ(texts[1], (Bytes{'e', 'm', 'p', 't', 'y', 0}));
    EXPECT_EQ(texts[2], (Bytes{'c', 'a', 'f', 0xE9, 0, 0xE9})) << "Latin-1";
    EXPECT_EQ(texts[3].size(), 79u + 1 + 4) << "79 characters, however many bytes in UTF-8";
    EXPECT_EQ(texts[4], (Bytes{'p', 'i', 0, '?'})) << "beyond Latin-1";
}

// The file is exactly its chunks in order: the signature, IHDR, the text, a single IDAT whose
// zlib stream inflates to the filter byte and R, G, B, A of every pixel, and IEND.
TEST(PNGEncoder, EveryByteOfTheFileIsAccountedFor) {
    BitmapData img(5, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel32(x, y,
                           uint32_t(x * 50) << 24 | uint32_t(x * 40 + y) << 16 |
                               uint32_t(y * 70) << 8 | uint32_t(x ^ y));
    const Bytes file = PNGEncoder::encode(img, {{"creator", "vessamine"}, {"b", "2"}});
    const Bytes signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    ASSERT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));

    const auto list = chunks(file);
    std::vector<std::string> types;
    // Starts at the 8 signature bytes. Since chunks() stops at anything it can't parse, stray
    // bytes at the end leave this sum short of the file size.
    size_t total = 8;
    for (const auto& c : list) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcOk) << c.type;
        total += 12 + c.data.size();
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "IDAT", "IEND"}));
    EXPECT_EQ(total, file.size()) << "nothing before, between or after the chunks";
    EXPECT_EQ(read32(file, 8), 13u);
    EXPECT_EQ(list[0].data, (Bytes{0, 0, 0, 5, 0, 0, 0, 3, 8, 6, 0, 0, 0}));
    EXPECT_EQ(list[2].data, (Bytes{'b', 0, '2'}));
    EXPECT_TRUE(list[4].data.empty());

    const Bytes& packed = list[3].data;
    // A zlib stream has at least a 2-byte header and a 4-byte Adler-32 checksum.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(packed[0] & 0x0F, 8) << "deflate";
    // The two header bytes, read as one big-endian number, must divide by 31: 0x789C, for
    // instance, is 30876 = 31 * 996.
    EXPECT_EQ((packed[0] << 8 | packed[1]) % 31, 0) << "a zlib header";
    // Three rows of 21 bytes make 63; the spare byte lets a stream that is one byte too long show
    // up as a wrong size.
    Bytes raw(3 * (1 + 5 * 4) + 1);
    // Goes in as the buffer's capacity and comes back as the number of bytes inflated.
    uLongf size = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
    ASSERT_EQ(size, 3u * (1 + 5 * 4)) << "the whole image in the one stream";
    for (int y = 0; y < 3; ++y) {
        const uint8_t* row = raw.data() + y * 21;
        EXPECT_EQ(row[0], 0) << "no filter";
        for (int x = 0; x < 5; ++x) {
            const uint32_t p = img.getPixel32(x, y);
            // Filter type 0 stores samples unchanged, so they compare directly once the ARGB pixel
            // is reordered to R, G, B, A.
            EXPECT_EQ((Bytes{row[1 + x * 4], row[2 + x * 4], row[3 + x * 4], row[4 + x * 4]}),
                      (Bytes{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)}))
                << x << "," << y;
        }
    }
}
