#include "runtime/AssetClass.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Clips their users step by label: each label must be there and show a picture of its own, or
// a spider going down, a roosting bat, an opened chest or a pressed button would look unchanged.
namespace {

struct Labelled {
    const char* name;
    std::vector<const char*> labels;
    int pictures = 1; // distinct pictures it plays through at least
};

const std::vector<Labelled> CLIPS = {
    {"SpiderMC", {"up", "down"}},       // stopped by the way it goes on its thread
    {"BatMC", {"fly", "idle"}},         // plays from "fly", roosts on "idle"
    {"CogMC", {}, 2},                   // turns as it crawls: more than one picture
    {"ChestMC", {"closed", "open"}},    // shut until the rogue opens it
    {"ChestColMC", {"closed", "open"}}, // the areas' chest
    {"MenuButtonMC", {"up", "over", "loop"}},
    {"MissileButtonMC", {"up", "over"}},
};

TEST(LabelledArt, EachLabelShowsAPictureOfItsOwn) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets")) << lib.errorReport();
    for (const Labelled& l : CLIPS) {
        SCOPED_TRACE(l.name);
        ASSERT_FALSE(lib.isPlaceholder(l.name));
        auto c = lib.find(l.name);
        ASSERT_TRUE(c);
        std::vector<const BitmapData*> seen;
        for (const auto& frame : c->frames) {
            bool known = false;
            for (const BitmapData* s : seen)
                known = known || s->equals(*frame.image);
            if (!known) seen.push_back(frame.image.get());
        }
        EXPECT_GE(static_cast<int>(seen.size()), l.pictures);
        std::vector<int> frames;
        for (const char* label : l.labels) {
            const int f = c->frameOfLabel(label);
            ASSERT_GT(f, 0) << label;
            for (int other : frames)
                EXPECT_FALSE(c->frames[f - 1].image->equals(*c->frames[other - 1].image))
                    << label << " looks like another label";
            frames.push_back(f);
        }
    }
}

} // namespace
