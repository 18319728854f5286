/*
 * Follows a sheet from JSON text through SpriteSheet to the classes that AssetClass::fromSheet
 * builds from it. Most tests share one fixture, used as it stands for the good cases and altered
 * by text replacement or random damage for the bad ones. The picture is a gradient, so a pixel's
 * colour tells which part of the image it was cut from. Two numberings meet here: sheet frames and
 * tags count from 0, while game frames, labels and points count from 1, with long sheet frames
 * repeated.
 */
#include "AssetTestFiles.h"
#include "runtime/AssetClass.h"
#include "runtime/SpriteSheet.h"
#include <gtest/gtest.h>

namespace {

// A clip of three sheet frames (the middle one held 100 ms = 3 game frames, the last one
// trimmed), a bitmap named by its frame, and a frame that names no class.
const char* FIXTURE = R"({ "frames": [
  {"filename": "WalkerMC 0", "frame": {"x": 0, "y": 0, "w": 4, "h": 6}, "duration": 33, "origin": {"x": 2, "y": 6}},
  {"filename": "WalkerMC 1", "frame": {"x": 4, "y": 0, "w": 4, "h": 6}, "duration": 100, "origin": {"x": 2, "y": 6}},
  {"filename": "WalkerMC 2", "frame": {"x": 8, "y": 0, "w": 5, "h": 6}, "duration": 33, "origin": {"x": 2, "y": 6},
   "trimmed": true, "spriteSourceSize": {"x": 1, "y": 0, "w": 5, "h": 6}, "sourceSize": {"w": 6, "h": 6}},
  {"filename": "StoneB", "frame": {"x": 16, "y": 0, "w": 3, "h": 3}, "duration": 33},
  {"filename": "loose 4", "frame": {"x": 20, "y": 0, "w": 2, "h": 2}, "duration": 33}
 ],
 "meta": { "image": "walker.png", "size": {"w": 32, "h": 8},
  "frameTags": [ {"name": "WalkerMC", "from": 0, "to": 2}, {"name": "move", "from": 1, "to": 2},
                 {"name": "idle", "from": 0, "to": 0} ],
  "slices": [
   {"name": "weapon", "keys": [ {"frame": 0, "bounds": {"x": 3, "y": 2, "w": 1, "h": 1}},
                                {"frame": 1, "bounds": {"x": 1, "y": 1, "w": 1, "h": 1}},
                                {"frame": 2, "bounds": {"x": 0, "y": 0, "w": 0, "h": 0}} ]},
   {"name": "armour", "keys": [ {"frame": 0, "bounds": {"x": 2, "y": 0, "w": 1, "h": 1}} ]},
   {"name": "hand", "keys": [ {"frame": 1, "bounds": {"x": 0, "y": 3, "w": 2, "h": 2}, "pivot": {"x": 1, "y": 1}} ]}
  ] } })";

// Writes the picture and the sheet, then runs both steps. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value; the test goes on with an empty list if loading fails.
std::vector<std::shared_ptr<AssetClass>> loadClasses(const AssetTestFiles& files,
                                                     const std::string& json) {
    files.writeGradient("walker.png", 32, 8);
    std::string error;
    auto sheet = SpriteSheet::load(files.write("walker.json", json), error);
    EXPECT_TRUE(sheet) << error;
    std::vector<std::shared_ptr<AssetClass>> out;
    if (sheet) {
        EXPECT_TRUE(AssetClass::fromSheet(*sheet, out, error)) << error;
    }
    return out;
}

// Returns null when no class has the name. The pointer is borrowed from the list, so the list must
// outlive it.
const AssetClass* byName(const std::vector<std::shared_ptr<AssetClass>>& v, const std::string& n) {
    for (const auto& c : v)
        if (c->name == n) return c.get();
    return nullptr;
}

// Sheet frame 0 is game frame 1, sheet frame 1 fills game frames 2 to 4, and sheet frame 2 is game
// frame 5. The expected labels and points below follow from that.
TEST(AssetSheet, ClipHasTimelineLabelsAndNamedPoints) {
    AssetTestFiles files("clip");
    auto classes = loadClasses(files, FIXTURE);
    ASSERT_EQ(classes.size(), 2u); // "loose 4" is no class
    const AssetClass* walker = byName(classes, "WalkerMC");
    ASSERT_TRUE(walker);
    EXPECT_FALSE(walker->bitmap);
    // 33 ms + 100 ms (three game frames) + 33 ms
    EXPECT_EQ(walker->totalFrames(), 5);
    EXPECT_EQ(walker->frameOfLabel("idle"), 1);
    EXPECT_EQ(walker->frameOfLabel("move"), 2);
    // Frames count from 1, so 0 is free to mean that there is no such label.
    EXPECT_EQ(walker->frameOfLabel("walk"), 0);
    // Three tags give two labels, because the tag WalkerMC names the class itself.
    ASSERT_EQ(walker->labels.size(), 2u);
    EXPECT_EQ(walker->labels[0].name, "idle"); // in frame order, not file order

    // A point is its slice position, plus the pivot if there is one, less the origin (2, 6). The
    // weapon on frame 1 is (3, 2) - (2, 6) = (1, -4), and the hand on frame 3 is (0, 3) + (1, 1) -
    // (2, 6) = (-1, -2). The hand is absent on frame 1 because its first key comes later. Frames 0
    // and 6 lie outside the clip and must give null.
    struct Case {
        int frame;
        const char* point;
        bool present;
        double x, y;
    } cases[] = {
        {1, "weapon", true, 1, -4},  {2, "weapon", true, -1, -5},
        {4, "weapon", true, -1, -5}, {5, "weapon", false, 0, 0}, // a zero-size key removes it
        {1, "armour", true, 0, -6},  {5, "armour", true, 0, -6}, // one key holds to the clip's end
        {1, "hand", false, 0, 0},    {3, "hand", true, -1, -2},  // bounds plus pivot
        {0, "weapon", false, 0, 0},  {6, "armour", false, 0, 0},
    };
    for (const auto& c : cases) {
        const Point* p = walker->point(c.frame, c.point);
        EXPECT_EQ(p != nullptr, c.present) << c.point << " on frame " << c.frame;
        // p is tested again because a failed EXPECT does not stop the loop, and a null point must
        // not be read.
        if (p && c.present) {
            EXPECT_EQ(p->x, c.x) << c.point << " on frame " << c.frame;
            EXPECT_EQ(p->y, c.y) << c.point << " on frame " << c.frame;
        }
    }
}

TEST(AssetSheet, FramesAreCutAndOffsetByOriginAndTrim) {
    AssetTestFiles files("cut");
    auto classes = loadClasses(files, FIXTURE);
    const AssetClass* walker = byName(classes, "WalkerMC");
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->bounds(1), Rectangle(-2, -6, 4, 6));
    // The trim offset 1 less the origin 2 gives the left edge -1.
    EXPECT_EQ(walker->bounds(5), Rectangle(-1, -6, 5, 6)); // trimmed one pixel on the left
    // frames is indexed from 0 while bounds() takes game frames from 1, so frames[4] is game frame
    // 5. It was cut at x 8, so its far corner (4, 5) is (12, 5) in the image.
    EXPECT_EQ(walker->frames[4].image->getPixel32(0, 0), AssetTestFiles::gradient(8, 0));
    EXPECT_EQ(walker->frames[4].image->getPixel32(4, 5), AssetTestFiles::gradient(12, 5));
    // held frames share one image
    EXPECT_EQ(walker->frames[1].image, walker->frames[3].image);

    const AssetClass* stone = byName(classes, "StoneB");
    ASSERT_TRUE(stone);
    // No tag covers this frame, and its name carries no frame number, so it becomes a bitmap class
    // of one frame. With no origin given, its bounds start at (0, 0).
    EXPECT_TRUE(stone->bitmap);
    EXPECT_EQ(stone->totalFrames(), 1);
    EXPECT_EQ(stone->bounds(1), Rectangle(0, 0, 3, 3));
    EXPECT_EQ(stone->frames[0].image->getPixel32(2, 1), AssetTestFiles::gradient(18, 1));
}

// Frames may also be an object keyed by name. Tags refer to frames by position, so the order in
// the file must survive parsing: sorted keys would put AlphaB first, and the ZedMC tag 0..1 would
// then cover the wrong frames.
TEST(AssetSheet, HashFramesKeepFileOrder) {
    AssetTestFiles files("hash");
    const char* json = R"({ "frames": {
        "ZedMC 0": {"frame": {"x": 0, "y": 0, "w": 2, "h": 2}, "duration": 33},
        "ZedMC 1": {"frame": {"x": 2, "y": 0, "w": 2, "h": 2}, "duration": 33},
        "AlphaB":  {"frame": {"x": 4, "y": 0, "w": 1, "h": 1}, "duration": 33,
                    "pivot": {"x": 0.0, "y": 1.0}} },
      "meta": { "image": "walker.png", "frameTags": [{"name": "ZedMC", "from": 0, "to": 1},
                                                     {"name": "go", "from": 1, "to": 1}] } })";
    auto classes = loadClasses(files, json);
    const AssetClass* zed = byName(classes, "ZedMC");
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->totalFrames(), 2);
    EXPECT_EQ(zed->frameOfLabel("go"), 2);
    EXPECT_EQ(zed->frames[1].image->getPixel32(0, 0), AssetTestFiles::gradient(2, 0));
    const AssetClass* alpha = byName(classes, "AlphaB");
    ASSERT_TRUE(alpha);
    // The pivot (0, 1) of a 1x1 source puts the origin at (0, 1), so the top edge is at -1.
    EXPECT_EQ(alpha->bounds(1), Rectangle(0, -1, 1, 1)); // pivot as a fraction of the source
}

TEST(AssetSheet, DurationsBecomeGameFrames) {
    struct Case {
        int ms, frames;
    } cases[] = {{0, 1}, {16, 1}, {33, 1}, {50, 2}, {67, 2}, {100, 3}, {1000, 30}};
    for (auto c : cases)
        EXPECT_EQ(SpriteSheet::gameFrames(c.ms), c.frames) << c.ms;
}

// Each bad sheet fails to load with a message naming the file and the fault.
TEST(AssetSheet, MalformedSheetsAreReportedWithTheirFile) {
    // Each case swaps the first match of one piece of fixture text, so that text must be specific
    // enough to hit the intended spot. The numbers sit just past a limit where they can: a frame
    // at x 31 and 2 wide ends at 33 in a 32 pixel image, and a weapon key at x 4 and 1 wide ends
    // at 5 in a 4 pixel frame. The idle label moved to frame 3 falls on StoneB, outside the clip's
    // frames 0 to 2.
    struct Case {
        const char* what;
        std::string from, to; // a replacement in the fixture
        const char* message;
    } cases[] = {
        {"not JSON", "{ \"frames\"", "{ \"frames\" ]", "not valid JSON"},
        {"no frames", "\"frames\"", "\"framez\"", "missing \"frames\""},
        {"no meta", "\"meta\"", "\"mota\"", "missing \"meta\""},
        {"frame outside the image", "\"x\": 20, \"y\": 0, \"w\": 2",
         "\"x\": 31, \"y\": 0, \"w\": 2", "lies outside the 32x8 image"},
        {"negative frame", "\"x\": 16, \"y\": 0", "\"x\": -1, \"y\": 0", "outside"},
        {"empty frame", "\"w\": 3, \"h\": 3", "\"w\": 0, \"h\": 3", "empty rectangle"},
        {"tag past the last frame", "\"from\": 1, \"to\": 2", "\"from\": 1, \"to\": 5",
         "outside 0..4"},
        {"tag backwards", "\"from\": 1, \"to\": 2", "\"from\": 2, \"to\": 1", "outside"},
        {"slice outside its frame", "\"x\": 3, \"y\": 2, \"w\": 1", "\"x\": 4, \"y\": 2, \"w\": 1",
         "slice weapon key of frame 0: lies outside the 4x6 frame"},
        {"slice pivot outside", "\"pivot\": {\"x\": 1, \"y\": 1}",
         "\"pivot\": {\"x\": 5, \"y\": 1}", "slice hand"},
        {"slice on no frame", "{\"frame\": 2, \"bounds\"", "{\"frame\": 9, \"bounds\"",
         "names no frame"},
        {"label in no class", "{\"name\": \"idle\", \"from\": 0, \"to\": 0}",
         "{\"name\": \"idle\", \"from\": 3, \"to\": 3}", "frame label \"idle\""},
        {"text where a number belongs", "\"x\": 16,", "\"x\": \"16\",", "is not a number"},
        {"fractional position", "\"x\": 16,", "\"x\": 16.5,", "not a whole number"},
        {"rotated frame", "\"duration\": 100,", "\"duration\": 100, \"rotated\": true,",
         "rotated frames are not supported"},
        {"image outside the folder", "\"walker.png\"", "\"../walker.png\"", "must name a file"},
        {"missing image", "\"walker.png\"", "\"gone.png\"", "gone.png: cannot open file"},
        {"two classes on one frame", "{\"name\": \"idle\", \"from\": 0, \"to\": 0}",
         "{\"name\": \"OtherMC\", \"from\": 0, \"to\": 0}", "share frames"},
    };
    for (const auto& c : cases) {
        AssetTestFiles files("bad");
        files.writeGradient("walker.png", 32, 8);
        std::string json = FIXTURE;
        auto at = json.find(c.from);
        // Stops here if the fixture no longer holds the text, since replacing at npos would throw.
        ASSERT_NE(at, std::string::npos) << c.what;
        json.replace(at, c.from.size(), c.to);
        std::string jsonPath = files.write("walker.json", json);
        std::string error;
        auto sheet = SpriteSheet::load(jsonPath, error);
        std::vector<std::shared_ptr<AssetClass>> classes;
        // Some faults show up in load and others only in fromSheet; either may refuse the sheet.
        // The && keeps a null sheet from being used.
        bool ok = sheet && AssetClass::fromSheet(*sheet, classes, error);
        EXPECT_FALSE(ok) << c.what;
        // The JSON path is required even when the fault is in the picture, so the sheet at fault
        // can always be found.
        EXPECT_NE(error.find(jsonPath), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Cut or scrambled JSON must give an error or a valid sheet, never a crash (ASan watches).
TEST(AssetSheet, DamagedJsonNeverCrashes) {
    AssetTestFiles files("damaged");
    // The picture is handed to parse directly, so no PNG has to be written for the hundreds of
    // runs below.
    auto image = std::make_shared<BitmapData>(32, 8, true, 0);
    const std::string good = FIXTURE;
    // A fixed seed gives the same damage on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int failures = 0;
    // Tries the text cut at every fifth length, starting with the empty string.
    for (size_t cut = 0; cut < good.size(); cut += 5) {
        std::string error;
        auto sheet =
            SpriteSheet::parse(good.substr(0, cut), "cut.json", files.dir.string(), error, image);
        if (!sheet) {
            ++failures;
            // rfind with position 0 tests for a prefix: the message must begin with the name given
            // to parse.
            EXPECT_EQ(error.rfind("cut.json", 0), 0u) << error;
        }
    }
    // JSON punctuation and number characters do more harm to the structure than random bytes
    // would. The - 1 below leaves out the string's closing zero.
    const char junk[] = "{}[]\",:-0123456789.e";
    for (int i = 0; i < 400; ++i) {
        std::string text = good;
        for (int k = 0; k < 3; ++k)
            text[next() % text.size()] = junk[next() % (sizeof junk - 1)];
        std::string error;
        auto sheet = SpriteSheet::parse(text, "flip.json", files.dir.string(), error, image);
        std::vector<std::shared_ptr<AssetClass>> classes;
        // Folds a refusal by either step into one null result. A sheet that survives the damage is
        // fine too, so nothing is asked of it.
        if (sheet && !AssetClass::fromSheet(*sheet, classes, error)) sheet = nullptr;
        if (!sheet) {
            EXPECT_FALSE(error.empty());
        }
    }
    // Makes sure the first loop really met refusals; otherwise its checks on the message would
    // never have run.
    EXPECT_GT(failures, 0);
}

TEST(AssetSheet, MissingOrBrokenFilesNameTheFile) {
    AssetTestFiles files("broken");
    std::string error;
    EXPECT_FALSE(SpriteSheet::load(files.path("nothing.json"), error));
    EXPECT_NE(error.find(files.path("nothing.json")), std::string::npos) << error;

    // The bytes start with the true PNG signature, so the file has to be refused for what follows
    // it.
    files.write("walker.png", "\x89PNG\r\n\x1a\n but not really");
    std::string json = files.write("walker.json", FIXTURE);
    error.clear();
    EXPECT_FALSE(SpriteSheet::load(json, error));
    EXPECT_NE(error.find(json), std::string::npos) << error;
    // The error must name both files: the sheet that was asked for and the picture that failed.
    EXPECT_NE(error.find(files.path("walker.png")), std::string::npos) << error;
}

} // namespace
