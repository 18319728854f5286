// A frame drawn as named pieces: each piece cut from its own rectangle and shown as a named
// child where it stands, in place of the frame's one picture; bad pieces are reported.
#include "AssetTestFiles.h"
#include "runtime/AssetClass.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "runtime/SpriteSheet.h"
#include <gtest/gtest.h>

namespace {

// A hatch of two frames: whole, then "broken" into a lid and a step at their places.
const char* FIXTURE = R"({ "frames": [
  {"filename": "HatchMC 0", "frame": {"x": 0, "y": 0, "w": 6, "h": 4}, "duration": 33, "origin": {"x": 3, "y": 4}},
  {"filename": "HatchMC 1", "frame": {"x": 6, "y": 0, "w": 6, "h": 4}, "duration": 33, "origin": {"x": 3, "y": 4},
   "parts": [ {"name": "lid", "frame": {"x": 12, "y": 0, "w": 6, "h": 1}, "offset": {"x": 0, "y": 0}},
              {"name": "step", "frame": {"x": 18, "y": 0, "w": 2, "h": 2}, "offset": {"x": 2, "y": 2}} ]}
 ],
 "meta": { "image": "hatch.png", "size": {"w": 32, "h": 8},
  "frameTags": [ {"name": "HatchMC", "from": 0, "to": 1}, {"name": "broken", "from": 1, "to": 1} ],
  "slices": [] } })";

// Takes a sheet through both steps, parsing and then building classes, and leaves a fault from
// either one in error. It asserts nothing, so the good and the bad tests can share it; after a
// fault the list may be empty. The gradient picture is 32x8, as the fixture's meta says.
std::vector<std::shared_ptr<AssetClass>> load(const AssetTestFiles& files, const std::string& json,
                                              std::string& error) {
    files.writeGradient("hatch.png", 32, 8);
    std::vector<std::shared_ptr<AssetClass>> out;
    auto sheet = SpriteSheet::load(files.write("hatch.json", json), error);
    if (sheet) AssetClass::fromSheet(*sheet, out, error);
    return out;
}

TEST(AssetSheetParts, PiecesBecomeNamedChildrenWhereTheyStand) {
    AssetTestFiles files("parts");
    std::string error;
    auto classes = load(files, FIXTURE, error);
    ASSERT_EQ(classes.size(), 1u) << error;
    MovieClip clip(classes[0]->clipData);
    clip.gotoAndStop(1);
    // Frame 1 lists no parts, so it is the baseline: one child, the whole picture.
    ASSERT_EQ(clip.numChildren(), 1) << "a frame without pieces is its one picture";
    ASSERT_TRUE(clip.gotoAndStop("broken"));
    // Two children, not three: the pieces replace the frame's picture and are not laid over it.
    ASSERT_EQ(clip.numChildren(), 2);
    struct Want {
        const char* name;
        double x, y;
        int w, h, sheetX;
    };
    // A piece stands at its offset less the frame's origin (3, 4): the lid at (0, 0) goes to (-3,
    // -4), the step at (2, 2) to (-1, -2).
    const Want wants[] = {{"lid", -3, -4, 6, 1, 12}, {"step", -1, -2, 2, 2, 18}};
    for (int i = 0; i < 2; ++i) {
        const Want& w = wants[i];
        // Children follow the order of the parts list, so index 0 is the lid.
        auto child = std::dynamic_pointer_cast<Bitmap>(clip.getChildAt(i));
        ASSERT_TRUE(child) << w.name;
        EXPECT_EQ(child->name, w.name);
        EXPECT_EQ(child->x, w.x) << w.name;
        EXPECT_EQ(child->y, w.y) << w.name;
        ASSERT_EQ(child->bitmapData->width(), w.w) << w.name;
        ASSERT_EQ(child->bitmapData->height(), w.h) << w.name;
        // Pixel 1 of the step must be the gradient at x 19 of the image, which is 18 + 1. A piece
        // cut from the frame's own rectangle would show another column.
        EXPECT_EQ(child->bitmapData->getPixel32(1, 0), AssetTestFiles::gradient(w.sheetX + 1, 0))
            << "cut from its own rectangle";
    }
}

// Each case breaks the fixture with one text replacement. The piece moved to x 31 is 2 wide and
// ends at 33, past the 32 pixel image. Renaming a key, as with "was" and "offsat", keeps the JSON
// valid, so the fault is found by the sheet checks and not by the parser.
TEST(AssetSheetParts, BadPiecesAreReported) {
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
    } cases[] = {
        {"piece outside the image", "\"x\": 18, \"y\": 0, \"w\": 2",
         "\"x\": 31, \"y\": 0, \"w\": 2", "part step"},
        {"empty piece", "\"w\": 2, \"h\": 2", "\"w\": 0, \"h\": 2", "part with an empty rectangle"},
        {"pieces not a list", "\"parts\": [", "\"parts\": 3, \"was\": [",
         "\"parts\" is not an array"},
        {"piece without a place", "\"offset\": {\"x\": 2, \"y\": 2}", "\"offsat\": {}",
         "missing \"offset\""},
    };
    for (const auto& c : cases) {
        AssetTestFiles files("badparts");
        std::string json = FIXTURE;
        auto at = json.find(c.from);
        // Without this check, a change to the fixture's text could leave a case with nothing to
        // replace.
        ASSERT_NE(at, std::string::npos) << c.what;
        json.replace(at, c.from.size(), c.to);
        std::string error;
        auto classes = load(files, json, error);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
