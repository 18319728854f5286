#include "Library.h"
#include "runtime/AssetClass.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The item art as the game places it: each clip drawn (not the marked stand-in), every frame
// inside the box its placement expects around its registration point (the grip of a weapon,
// the top of the head for a hat, the feet for a swarm, the bottom of a severed head, the tile
// corner for the portal), cut to its drawn pixels so that a dropped item rests on the floor
// rather than on an empty margin, and carrying every frame label its users go to.
namespace {

const std::vector<std::string> POSES = {"idle",  "move0",   "move1", "climb0", "climb1",
                                        "lunge", "quicken", "stun",  "smited"};

struct Art {
    const char* name;
    Rectangle box; // clip coordinates every frame's pixels must lie in
    std::vector<std::string> labels;
    int minFrames = 1;
    // Cut to its drawn pixels; only what never lies on the floor may keep clear margins.
    bool cut = true;
};
void PrintTo(const Art& a, std::ostream* os) {
    *os << a.name;
}

const Rectangle HELD(-6, -6, 12, 12);   // weapons at the hand, hats at the head's top
const Rectangle SMALL(-4, -4, 8, 8);    // hearts, runes, gems, keys
const Rectangle HEAD(-4, -8, 8, 8);     // severed heads standing on their stump
const Rectangle BODY(-6, -16, 12, 16);  // full-body armour round the wearer, from the feet up
const Rectangle MISSILE(-6, -4, 12, 8); // missiles round their middle
const Rectangle TILE(0, 0, 16, 16);     // the portal, from its tile's top-left corner

std::vector<Art> art() {
    std::vector<Art> all;
    for (const char* w : {"KnifeMC", "DaggerMC", "MaceMC", "SwordMC", "ArbalestMC", "SpearMC",
                          "StaffMC", "BombMC", "ArquebusMC", "HammerMC", "GunBladeMC", "ScytheMC",
                          "ChaosWandMC", "LightningMC", "GunLeechMC", "FishbaneMC"})
        all.push_back({w, HELD, {}});
    for (const char* hat : {"FedoraMC", "TopHatMC", "VikingHelmMC", "WizardHatMC"})
        all.push_back({hat, HELD, POSES});
    for (const char* swarm : {"FliesMC", "FirefliesMC", "BeesMC", "KnivesMC"})
        all.push_back({swarm, BODY, POSES});
    for (const char* small : {"HeartMC", "RuneMC", "QuestGemMC", "KeyMC"})
        all.push_back({small, SMALL, {}});
    for (const std::string& head : Library::CHARACTER_HEAD_GFX_CLASSES)
        all.push_back({head.c_str(), HEAD, {}});
    for (const char* m : {"ShortBowArrowMC", "LongBowArrowMC", "ArbalestBoltMC", "ArquebusBulletMC",
                          "GunBladeBulletMC"})
        all.push_back({m, MISSILE, {}});
    all.push_back({"ThrownRuneMC", MISSILE, {}, 4});
    all.push_back({"ChaosMissileMC", MISSILE, {}});
    // Chests stand on the bottom centre of their tile, shut until opened.
    for (const char* chest : {"ChestMC", "ChestColMC"})
        all.push_back({chest, Rectangle(-8, -16, 16, 16), {"closed", "open"}, 2});
    // The children of the code-drawn equipment: the followers hold the wearer's label.
    for (const char* w : {"GauntletMC", "ShortBowMC", "LongBowMC", "LeechMC", "PlatedLeechMC"})
        all.push_back({w, HELD, POSES});
    all.push_back({"WhipMC", Rectangle(-6, -6, 16, 12), POSES});
    for (const char* hat : {"TiaraMC", "HaloMC", "SkullMC", "CrownMC", "GogglesMC", "HelmetMC",
                            "IndifferenceMC", "ChaosHelmMC"})
        all.push_back({hat, HELD, POSES});
    all.push_back({"YendorMC", Rectangle(-6, -6, 12, 16), POSES});
    all.push_back({"ChakramMC", HELD, {}, 2});
    all.push_back({"BloodMC", BODY, {}, 2});
    all.push_back({"FezMC", HELD, {}});
    // The portal and its two parts stay in its tile; the banner hangs from the feet.
    all.push_back({"PortalMC", TILE, {}, 2, false});
    all.push_back(
        {"PortalDestMC", TILE, {"dungeon", "overworld", "underworld", "home", "monster"}});
    all.push_back({"PortalDirMC", TILE, {"up", "down"}, 3});
    all.push_back({"EliteMC", Rectangle(-10, -16, 20, 16), {"idle", "climb"}});
    return all;
}

class ItemArt : public testing::TestWithParam<Art> {
  protected:
    static void SetUpTestSuite() {
        lib = new AssetLibrary;
        ASSERT_TRUE(lib->loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"))
            << lib->errorReport();
    }
    static void TearDownTestSuite() {
        delete lib;
        lib = nullptr;
    }
    static AssetLibrary* lib;
};
AssetLibrary* ItemArt::lib = nullptr;

TEST_P(ItemArt, IsDrawnInItsBoxCutToItsPixels) {
    const Art& a = GetParam();
    ASSERT_TRUE(lib->has(a.name));
    ASSERT_FALSE(lib->isPlaceholder(a.name));
    auto cls = lib->find(a.name);
    ASSERT_GE(cls->totalFrames(), a.minFrames);
    for (int f = 1; f <= cls->totalFrames(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const AssetClass::Frame& frame = cls->frames[f - 1];
        ASSERT_TRUE(frame.image);
        const Rectangle drawn = frame.image->getColorBoundsRect(0xFF000000, 0, false);
        EXPECT_GT(drawn.width, 0);
        if (a.cut) {
            EXPECT_EQ(drawn.x, 0);
            EXPECT_EQ(drawn.y, 0);
            EXPECT_EQ(drawn.width, frame.image->width());
            EXPECT_EQ(drawn.height, frame.image->height());
        }
        const Rectangle r = cls->bounds(f);
        EXPECT_GE(r.left(), a.box.left());
        EXPECT_GE(r.top(), a.box.top());
        EXPECT_LE(r.right(), a.box.right());
        EXPECT_LE(r.bottom(), a.box.bottom());
    }
}

TEST_P(ItemArt, CarriesTheLabelsItsUsersGoTo) {
    const Art& a = GetParam();
    auto clip = lib->newClip(a.name);
    ASSERT_TRUE(clip);
    for (const std::string& label : a.labels) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(clip->gotoAndStop(label));
        EXPECT_EQ(clip->currentFrameLabel(), label);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ItemArt, testing::ValuesIn(art()),
                         [](const testing::TestParamInfo<Art>& info) {
                             return std::string(info.param.name);
                         });

// Every class the registry's item and head tables name, and its four fixed item clips, is art.
TEST(ItemArtTables, EveryClassTheRegistryNamesIsDrawn) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"));
    std::vector<std::string> named = {Library::HEART_GFX, Library::RUNE_GFX, Library::QUEST_GEM_GFX,
                                      Library::KEY_GFX};
    for (const auto* table : {&Library::WEAPON_GFX_CLASSES, &Library::ARMOUR_GFX_CLASSES,
                              &Library::CHARACTER_HEAD_GFX_CLASSES})
        for (const std::string& c : *table)
            if (c != Library::GENERIC && c != Library::EMPTY) named.push_back(c);
    for (const std::string& c : named) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(lib.has(c));
        EXPECT_FALSE(lib.isPlaceholder(c));
    }
}

// The code hangs the portal's two parts, `dest` and `dir`, at the door's corner; the picture
// of the destination shows through the dark opening and never covers the glowing rim.
TEST(ItemArtPortal, ItsPartsHangAtTheCornerAndTheDestinationFillsOnlyTheOpening) {
    AssetLibrary lib;
    ASSERT_TRUE(lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets"));
    auto door = lib.newClip("PortalMC");
    ASSERT_TRUE(door);
    for (int f = 1; f <= door->totalFrames(); ++f) {
        door->gotoAndStop(f);
        for (const char* part : {"dest", "dir"}) {
            SCOPED_TRACE(std::string(part) + " on frame " + std::to_string(f));
            const Point* p = door->namedPoint(part);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->x, 0);
            EXPECT_EQ(p->y, 0);
        }
    }
    auto doorClass = lib.find("PortalMC");
    auto dest = lib.find("PortalDestMC");
    const AssetClass::Frame& d0 = doorClass->frames[0];
    const uint32_t opening = d0.image->getPixel32(8 - d0.x, 8 - d0.y);
    for (int f = 1; f <= dest->totalFrames(); ++f) {
        const AssetClass::Frame& pic = dest->frames[f - 1];
        for (int y = 0; y < pic.image->height(); ++y) {
            for (int x = 0; x < pic.image->width(); ++x) {
                if (!(pic.image->getPixel32(x, y) >> 24)) continue;
                EXPECT_EQ(d0.image->getPixel32(pic.x + x - d0.x, pic.y + y - d0.y), opening)
                    << "frame " << f << " at " << pic.x + x << "," << pic.y + y;
            }
        }
    }
}

} // namespace
