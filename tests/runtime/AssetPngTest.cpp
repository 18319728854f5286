/*
 * Checks PngFile by writing pictures and reading them back, and by feeding it damaged bytes. Good
 * pictures must return with the same size and the same unpremultiplied pixels. Bad files must give
 * no picture and an error that names the path.
 */
#include "AssetTestFiles.h"
#include "runtime/PngFile.h"
#include <gtest/gtest.h>

namespace {

TEST(AssetPng, RoundTripKeepsStraightAlpha) {
    AssetTestFiles files("png");
    BitmapData b(3, 2, true, 0);
    const uint32_t colours[] = {0xFFFF0000, 0x8000FF00, 0x000000FF,
                                0x01FFFFFF, 0xFF123456, 0x00000000};
    // Fills the 3x2 picture row by row: index 4 lands at x 1, y 1.
    for (int i = 0; i < 6; ++i)
        b.setPixel32(i % 3, i / 3, colours[i]);
    std::string error;
    ASSERT_TRUE(PngFile::write(b, files.path("a.png"), error)) << error;
    auto back = PngFile::read(files.path("a.png"), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int i = 0; i < 6; ++i) {
        uint32_t want = colours[i];
        // fully transparent pixels keep no colour in the simplified encoder
        if ((want >> 24) == 0) {
            EXPECT_EQ(back->getPixel32(i % 3, i / 3) >> 24, 0u) << i;
            continue;
        }
        EXPECT_EQ(back->getPixel32(i % 3, i / 3), want) << std::hex << want;
    }
}

TEST(AssetPng, BadInputIsReportedNotCrashed) {
    AssetTestFiles files("badpng");
    BitmapData b(4, 4, true, 0xFF00FF00);
    std::string good;
    std::string error;
    ASSERT_TRUE(PngFile::encode(b, good, error)) << error;

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, not a picture"},
        {"signature only", good.substr(0, 8)},
        {"truncated", good.substr(0, good.size() / 2)},
        {"corrupt data",
         [&] {
             // The signature and header chunk take the first 33 bytes and the end chunk the last
             // 12, so the damage falls on what lies between them.
             std::string s = good;
             for (size_t i = 40; i < s.size() - 12; ++i)
                 s[i] = char(s[i] ^ 0x5A);
             return s;
         }()},
    };
    for (const auto& c : cases) {
        std::string path = files.write(std::string(c.what) + ".png", c.bytes);
        // Cleared so that a message left from the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(PngFile::read(path, error)) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    }
    error.clear();
    EXPECT_FALSE(PngFile::read(files.path("absent.png"), error));
    EXPECT_NE(error.find("absent.png: cannot open file"), std::string::npos) << error;
}

} // namespace
