/*
 * Drives AssetLibrary with small sheets written to scratch folders, so each rule is tested apart
 * from the real art. Most tests write a gradient picture and one or more JSON sheets, load them,
 * and then ask for classes by name. Load faults gather in errors(), while names asked for and not
 * found gather in unknown(), and the tests keep the two apart. What the library hands out must be
 * independent of what it stores. The last two tests cover the search for the asset folder, first
 * with explicit arguments and then through the environment.
 */
#include "runtime/AssetLibrary.h"
#include "AssetTestFiles.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Builds the smallest useful sheet: one 2x2 frame and no tags, so the frame's filename is itself
// the class name. The arguments are pasted in without escaping, so they must hold no quotes or
// backslashes.
std::string sheetJson(const std::string& image, const std::string& className, bool placeholder) {
    return R"({ "frames": [ {"filename": ")" + className +
           R"(", "frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "duration": 33} ],
               "meta": { "image": ")" +
           image + "\"" + (placeholder ? ", \"placeholder\": true" : "") + " } }";
}

// One good sheet, one with broken JSON and one whose picture is missing. The fixed indexes below
// need the errors to come in file name order, b.json before c.json, whatever order the file system
// lists them in. notes.txt adds no third error because it is not a sheet.
TEST(AssetLibrary, BadSheetsAreAllReportedAndGoodOnesStillLoad) {
    AssetTestFiles files("lib");
    files.writeGradient("a.png", 4, 4);
    files.write("a.json", sheetJson("a.png", "GoodB", false));
    files.write("b.json", "{ \"frames\": [ }");
    files.write("c.json", sheetJson("missing.png", "LostB", false));
    files.write("notes.txt", "not a sheet");
    AssetLibrary lib;
    EXPECT_FALSE(lib.loadFolder(files.dir.string()));
    ASSERT_EQ(lib.errors().size(), 2u) << lib.errorReport();
    EXPECT_NE(lib.errors()[0].find(files.path("b.json")), std::string::npos);
    EXPECT_NE(lib.errors()[1].find(files.path("c.json")), std::string::npos);
    EXPECT_NE(lib.errors()[1].find("missing.png"), std::string::npos);
    EXPECT_TRUE(lib.has("GoodB"));
    EXPECT_FALSE(lib.has("LostB"));
    // Only sheets that loaded are counted, not files tried.
    EXPECT_EQ(lib.sheetCount(), 1u);
}

// Two libraries are used so that the second report cannot contain the error of the first.
TEST(AssetLibrary, MissingOrEmptyFolderIsAnError) {
    AssetTestFiles files("empty");
    AssetLibrary lib;
    EXPECT_FALSE(lib.loadFolder(files.path("nowhere")));
    ASSERT_EQ(lib.errors().size(), 1u);
    EXPECT_NE(lib.errors()[0].find("nowhere"), std::string::npos);
    AssetLibrary lib2;
    EXPECT_FALSE(lib2.loadFolder(files.dir.string()));
    EXPECT_NE(lib2.errorReport().find("no sprite sheets"), std::string::npos);
}

TEST(AssetLibrary, UnknownClassIsNullAndRemembered) {
    AssetTestFiles files("unknown");
    files.writeGradient("a.png", 4, 4);
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadSheet(files.write("a.json", sheetJson("a.png", "GoodB", false))));
    EXPECT_EQ(lib.find("NoSuchMC"), nullptr);
    EXPECT_EQ(lib.newBitmapData("NoSuchB"), nullptr);
    // Both ways of asking leave a record: the lookup of NoSuchMC and the picture request for
    // NoSuchB.
    EXPECT_EQ(lib.unknown().size(), 2u);
    EXPECT_TRUE(lib.unknown().count("NoSuchMC"));
    EXPECT_TRUE(lib.errors().empty()); // asking is not a load error; the caller decides

    // Unlike a plain lookup, require() turns a missing name into an error. GoodB is present, so
    // just one error is added, for TextBox_A.
    EXPECT_FALSE(lib.require({"GoodB", "TextBox_A"}));
    ASSERT_EQ(lib.errors().size(), 1u);
    EXPECT_NE(lib.errors()[0].find("TextBox_A"), std::string::npos);
}

// Two copies are taken and one is changed. The second copy must keep its pixel, and so must a
// third one made afterwards, which shows that the library's stored picture was not touched either.
TEST(AssetLibrary, NewBitmapDataIsAFreshCopy) {
    AssetTestFiles files("copy");
    files.writeGradient("a.png", 4, 4);
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadSheet(files.write("a.json", sheetJson("a.png", "GoodB", false))));
    auto one = lib.newBitmapData("GoodB");
    auto two = lib.newBitmapData("GoodB");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    one->setPixel32(0, 0, 0);
    EXPECT_EQ(two->getPixel32(0, 0), AssetTestFiles::gradient(0, 0));
    EXPECT_EQ(lib.newBitmapData("GoodB")->getPixel32(0, 0), AssetTestFiles::gradient(0, 0));
}

TEST(AssetLibrary, RealClassesWinOverPlaceholdersInEitherOrder) {
    AssetTestFiles files("ph");
    files.writeGradient("a.png", 4, 4);
    std::string real = files.write("real.json", sheetJson("a.png", "RogueB", false));
    std::string ph = files.write("ph.json", sheetJson("a.png", "RogueB", true));
    std::string ph2 = files.write("ph2.json", sheetJson("a.png", "OnlyPlaceholderB", true));
    // Order 0 loads the real sheet first and order 1 the placeholder first. Both loads must
    // succeed, since a placeholder meeting a real class is not a clash.
    for (int order = 0; order < 2; ++order) {
        AssetLibrary lib;
        ASSERT_TRUE(lib.loadSheet(order ? ph : real));
        ASSERT_TRUE(lib.loadSheet(order ? real : ph));
        ASSERT_TRUE(lib.loadSheet(ph2));
        EXPECT_FALSE(lib.isPlaceholder("RogueB")) << order;
        // sheetPath tells which sheet supplied the class; the flag alone would not show that the
        // real picture is the one in use.
        EXPECT_EQ(lib.find("RogueB")->sheetPath, real) << order;
        EXPECT_TRUE(lib.isPlaceholder("OnlyPlaceholderB"));
        EXPECT_TRUE(lib.has("OnlyPlaceholderB"));
    }
}

// Two real sheets with the same class have no winner, so the second load fails. Its single error
// must name both files, so that whoever reads it knows where to look.
TEST(AssetLibrary, AClassInTwoRealSheetsIsAnError) {
    AssetTestFiles files("dup");
    files.writeGradient("a.png", 4, 4);
    std::string first = files.write("first.json", sheetJson("a.png", "TwiceB", false));
    std::string second = files.write("second.json", sheetJson("a.png", "TwiceB", false));
    AssetLibrary lib;
    EXPECT_TRUE(lib.loadSheet(first));
    EXPECT_FALSE(lib.loadSheet(second));
    ASSERT_EQ(lib.errors().size(), 1u);
    EXPECT_NE(lib.errors()[0].find(second), std::string::npos);
    EXPECT_NE(lib.errors()[0].find(first), std::string::npos);
}

// A clip with a held frame, two labels and a point that vanishes on the last frame.
const char* CLIP = R"({ "frames": [
  {"filename": "HopMC 0", "frame": {"x": 0, "y": 0, "w": 2, "h": 3}, "duration": 33, "origin": {"x": 1, "y": 3}},
  {"filename": "HopMC 1", "frame": {"x": 2, "y": 0, "w": 2, "h": 3}, "duration": 67, "origin": {"x": 1, "y": 3}},
  {"filename": "HopMC 2", "frame": {"x": 0, "y": 0, "w": 2, "h": 3}, "duration": 33, "origin": {"x": 1, "y": 2}} ],
 "meta": { "image": "a.png",
  "frameTags": [ {"name": "HopMC", "from": 0, "to": 2}, {"name": "idle", "from": 0, "to": 0},
                 {"name": "jump", "from": 1, "to": 2} ],
  "slices": [ {"name": "weapon", "keys": [ {"frame": 0, "bounds": {"x": 1, "y": 0, "w": 1, "h": 1}},
                                           {"frame": 2, "bounds": {"x": 0, "y": 0, "w": 0, "h": 0}} ]} ] } })";

// At 33, 67 and 33 ms the three sheet frames last 1, 2 and 1 game frames, so the sheet frames
// start at game frames 1, 2 and 4. Every frame number below is a game frame counted from 1.
TEST(AssetLibrary, ClipsHaveTheSheetsLabelsFramesAndPoints) {
    AssetTestFiles files("clip");
    files.writeGradient("a.png", 4, 4);
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadSheet(files.write("hop.json", CLIP))) << lib.errorReport();
    auto clip = lib.newClip("HopMC");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "HopMC");
    EXPECT_EQ(clip->totalFrames(), 4); // the 67 ms frame fills two
    EXPECT_EQ(clip->frameOfLabel("idle"), 1);
    // The tag "jump" starts at sheet frame 1, which is game frame 2.
    EXPECT_EQ(clip->frameOfLabel("jump"), 2);
    ASSERT_TRUE(clip->gotoAndStop("jump"));
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->currentLabel(), "jump");
    const Point* weapon = clip->namedPoint("weapon");
    ASSERT_TRUE(weapon);
    // The key of sheet frame 0 still holds here: its place (1, 0) less the origin (1, 3) gives (0,
    // -3).
    EXPECT_EQ(*weapon, Point(0, -3));
    EXPECT_EQ(clip->getBounds(nullptr), Rectangle(-1, -3, 2, 3));
    // Game frame 4 shows sheet frame 2, whose zero-size key takes the weapon point away.
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->namedPoint("weapon"), nullptr);
    EXPECT_EQ(clip->getBounds(nullptr), Rectangle(-1, -2, 2, 3)); // its own origin

    auto other = lib.newClip("HopMC");
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), clip.get());
    // A new clip starts on frame 1 although the first clip has been moved to frame 4, so the
    // playhead is not shared.
    EXPECT_EQ(other->currentFrame(), 1);
    EXPECT_EQ(lib.newClip("NoSuchMC"), nullptr);
}

TEST(AssetLibrary, BitmapsAreFreshCopiesNamedByClass) {
    AssetTestFiles files("bmp");
    files.writeGradient("a.png", 4, 4);
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadSheet(files.write("a.json", sheetJson("a.png", "GoodB", false))));
    auto a = lib.newBitmap("GoodB");
    auto b = lib.newBitmap("GoodB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "GoodB");
    // Different pointers mean that drawing into one bitmap cannot show up in the other.
    EXPECT_NE(a->bitmapData, b->bitmapData);
    EXPECT_EQ(a->bitmapData->width(), 2);
    EXPECT_EQ(a->bitmapData->getPixel32(1, 1), AssetTestFiles::gradient(1, 1));
    EXPECT_EQ(lib.newBitmap("NoSuchB"), nullptr);
}

// The folders are made in a scratch tree laid out like an install: <root>/bin/vessamine.
TEST(AssetLibrary, AssetFolderIsFoundFromTheProgram) {
    struct Case {
        const char* what;
        std::string override;
        bool beside, installed;
        // Null means that the override itself is the expected answer.
        const char* expected; // below the scratch root
    };
    // The cases run in order of priority: the override, then the folder beside the program, then
    // the installed tree. In the last case neither folder exists and the installed path is still
    // returned, so that a later load error can name a real place.
    const Case cases[] = {
        {"the override wins", "/some/where", true, true, nullptr},
        {"assets beside the program", "", true, true, "bin/assets"},
        {"the installed tree", "", false, true, "share/vessamine/assets"},
        {"nothing found names the installed place", "", false, false, "share/vessamine/assets"},
    };
    for (const auto& c : cases) {
        AssetTestFiles root("find");
        std::filesystem::create_directories(root.dir / "bin");
        if (c.beside) std::filesystem::create_directories(root.dir / "bin/assets");
        if (c.installed) std::filesystem::create_directories(root.dir / "share/vessamine/assets");
        const std::string expected = c.expected ? root.path(c.expected) : c.override;
        // Only the bin folder is made, never the program file, so the search has to work from the
        // path alone.
        EXPECT_EQ(AssetLibrary::findAssetDir(c.override, root.path("bin/vessamine")), expected)
            << c.what;
    }
}

TEST(AssetLibrary, AssetFolderFollowsTheEnvironment) {
    const char* old = std::getenv("VESSAMINE_ASSET_DIR");
    // The value is copied before setenv, which may invalidate the pointer from getenv. After that,
    // old is only tested for null.
    std::string saved = old ? old : "";
    setenv("VESSAMINE_ASSET_DIR", "/some/where", 1);
    EXPECT_EQ(AssetLibrary::findAssetDir(), "/some/where");
    // An empty setting counts as none.
    setenv("VESSAMINE_ASSET_DIR", "", 1);
    // The folder found depends on the machine, so the test asks only that the empty setting is not
    // handed back as the answer.
    EXPECT_NE(AssetLibrary::findAssetDir(), "");
    // The variable belongs to the whole process, so it is put back for later tests. The EXPECT
    // checks above do not return early, so this runs even when one of them fails.
    if (old)
        setenv("VESSAMINE_ASSET_DIR", saved.c_str(), 1);
    else
        unsetenv("VESSAMINE_ASSET_DIR");
}

} // namespace
