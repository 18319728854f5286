/*
 * Runs the real asset folder through the loaders, so a bad drawing or a stale export fails here
 * and not in the game. Sheets are first loaded one at a time with SpriteSheet, to check raw frame,
 * tag and slice numbers, and then together through AssetLibrary, which is how the font and
 * placeholder tests read them too. Each test fills its own library, so they share no state. The
 * last test hands over to the Python build script and only looks at its exit status.
 */
#include "runtime/AssetLibrary.h"
#include "runtime/SpriteSheet.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// Checks of the committed asset folder: every sheet loads and is consistent, and the
// font the text box needs is complete.
namespace {

// The path comes from a build-time macro, so the tests do not depend on the working directory.
std::string assetDir() {
    return std::string(VESSAMINE_SOURCE_DIR) + "/assets";
}

// 26 letters, 10 digits and 19 signs make the 55 names that the font test counts before it looks
// at a glyph.
std::vector<std::string> glyphNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c)
        names.push_back(std::string("TextBox_") + c);
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string("TextBox_NUMBER_") + c);
    for (const char* s :
         {"APOSTROPHE", "BACKSLASH", "COLON", "COMMA", "EQUALS", "EXCLAMATION", "FORWARDSLASH",
          "HYPHEN", "LEFT_BRACKET", "PLUS", "QUESTION", "RIGHT_BRACKET", "SEMICOLON", "STOP", "AT",
          "UNDERSCORE", "PERCENT", "ASTERISK", "QUOTES"})
        names.push_back(std::string("TextBox_") + s);
    return names;
}

TEST(AssetFolder, EverySheetLoadsWithTagsAndSlicesInside) {
    int sheets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assetDir())) {
        if (entry.path().extension() != ".json") continue;
        ++sheets;
        std::string error;
        auto sheet = SpriteSheet::load(entry.path().string(), error);
        ASSERT_TRUE(sheet) << error;
        const int n = int(sheet->frames.size());
        EXPECT_GT(n, 0) << entry.path();
        // Tag ends are zero-based and inclusive, so with n frames the last legal "to" is n - 1.
        for (const auto& t : sheet->tags) {
            EXPECT_LE(0, t.from) << entry.path() << " " << t.name;
            EXPECT_LE(t.from, t.to) << entry.path() << " " << t.name;
            EXPECT_LT(t.to, n) << entry.path() << " " << t.name;
        }
        for (const auto& s : sheet->slices)
            for (const auto& k : s.keys) {
                // This one is an ASSERT because the next line indexes the frames with k.frame.
                ASSERT_TRUE(k.frame >= 0 && k.frame < n) << entry.path() << " " << s.name;
                const auto& f = sheet->frames[k.frame];
                // A key of zero size marks a point as gone from that frame on, so its position
                // means nothing.
                if (k.w == 0 || k.h == 0) continue;
                // Slices are measured against the source size, not the trimmed rectangle; touching
                // the right or bottom edge is allowed.
                EXPECT_TRUE(k.x >= 0 && k.y >= 0 && k.x + k.w <= f.sourceW &&
                            k.y + k.h <= f.sourceH)
                    << entry.path() << " " << s.name << " frame " << k.frame;
            }
    }
    EXPECT_GE(sheets, 2); // the font and the placeholders at least

    AssetLibrary lib;
    // Loading the whole folder into one library also catches clashes between sheets, such as a
    // class defined twice, which the loop above cannot see.
    EXPECT_TRUE(lib.loadFolder(assetDir())) << lib.errorReport();
    for (const auto& name : lib.classNames()) {
        auto c = lib.find(name);
        ASSERT_GT(c->totalFrames(), 0) << name;
        // Labels count game frames from 1, unlike the zero-based tags checked above.
        for (const auto& l : c->labels)
            EXPECT_TRUE(l.frame >= 1 && l.frame <= c->totalFrames()) << name << " " << l.name;
    }
}

TEST(AssetFolder, FontHasAll55GlyphsWhiteOnTransparentAtMost7High) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(assetDir())) << lib.errorReport();
    auto names = glyphNames();
    ASSERT_EQ(names.size(), 55u);
    EXPECT_TRUE(lib.require(names)) << lib.errorReport();
    for (const auto& name : names) {
        ASSERT_TRUE(lib.has(name)) << name;
        EXPECT_FALSE(lib.isPlaceholder(name)) << name;
        auto g = lib.newBitmapData(name);
        ASSERT_TRUE(g) << name;
        EXPECT_LE(g->height(), 7) << name;
        // one height for every glyph: the text box has no baseline of its own
        EXPECT_EQ(g->height(), 7) << name;
        int ink = 0;
        bool leftInk = false, rightInk = false;
        for (int y = 0; y < g->height(); ++y)
            for (int x = 0; x < g->width(); ++x) {
                // Pixels are ARGB with alpha in the top byte, so a fully transparent pixel passes
                // whatever its colour bits hold.
                uint32_t p = g->getPixel32(x, y);
                EXPECT_TRUE(p == 0xFFFFFFFFu || (p >> 24) == 0)
                    << name << " pixel " << x << "," << y << " is " << std::hex << p;
                if (p == 0xFFFFFFFFu) {
                    ++ink;
                    // The comparison binds before the |=, and a glyph one pixel wide sets both
                    // flags from the same pixel.
                    leftInk |= x == 0;
                    rightInk |= x == g->width() - 1;
                }
            }
        EXPECT_GT(ink, 0) << name;
        // the width is the advance: no blank columns at either side
        EXPECT_TRUE(leftInk && rightInk) << name;
    }
}

TEST(AssetFolder, UnknownClassesCanFallBackToTheMarkedPlaceholder) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(assetDir())) << lib.errorReport();
    ASSERT_TRUE(lib.isPlaceholder(AssetLibrary::PLACEHOLDER));
    auto clip = lib.newClipOrPlaceholder("NeverDrawnMC");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "NeverDrawnMC");
    // The 16x16 picture has its origin at the middle of its bottom edge: 8 from the left and 16
    // down.
    EXPECT_EQ(clip->getBounds(nullptr), Rectangle(-8, -16, 16, 16));
    // Falling back to the placeholder must not hide the miss; the name is still remembered as
    // unknown.
    EXPECT_TRUE(lib.unknown().count("NeverDrawnMC"));
    // the placeholder picture is the magenta/black checker, never palette art
    auto pic = lib.newBitmapData(AssetLibrary::PLACEHOLDER);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->getPixel32(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(pic->getPixel32(4, 0), 0xFF000000u);
}

// The committed outputs must match their sources (skipped where python3 is missing).
TEST(AssetFolder, CommittedSheetsMatchTheirSources) {
    // The probe imports zlib as well, so a Python without that module skips the test too.
    if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not available";
    // Single quotes keep a source path with spaces in one shell argument.
    std::string cmd =
        "python3 '" + std::string(VESSAMINE_SOURCE_DIR) + "/tools/build_assets.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run python3 tools/build_assets.py";
}

} // namespace
