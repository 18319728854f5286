// The tile table's pictures from the real asset library, and a way to look at levels:
// with VESSAMINE_LEVEL_PNG_DIR set, a few levels are written there as PNG files, the
// layout bitmap scaled up (<name>_layout.png) and the block layer drawn with the tile
// graphics over the zone's backdrop pieces (<name>_blocks.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "LevelCases.h"
#include "engine/MapTileConverter.h"
#include "geom/Tile.h"
#include "level/TileLayerBuilder.h"
#include "runtime/AssetLibrary.h"
#include "runtime/PngFile.h"

namespace {

using M = MapTileConverter;

// Loads the asset folder on the first call and hands the same library to later callers, so the
// tests of this file share one load. What went wrong in loading is not looked at here; the first
// TileArt test checks it through errors().
const AssetLibrary& library() {
    static AssetLibrary lib;
    static bool loaded = false;
    if (!loaded) {
        lib.loadFolder(std::string(VESSAMINE_SOURCE_DIR) + "/assets");
        loaded = true;
    }
    return lib;
}

// Clears preProcessed first, because init does nothing while that flag is set and the table would
// keep the pictures of an earlier source. Call it before reading ID_TO_GRAPHIC or calling
// drawBlocks.
void initTable() {
    M::preProcessed = false;
    M::init(M::sourceFrom(library()));
}

// Lays src over dst with its corner at (ox, oy), which may be negative or hang over an edge:
// pixels outside dst are skipped. The result is written fully opaque whatever alpha dst had.
void drawOver(BitmapData& dst, const BitmapData& src, int ox, int oy) {
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            uint32_t s = src.getPixel32(x, y);
            uint32_t a = s >> 24;
            if (a == 0 || !dst.inside(x + ox, y + oy)) continue;
            uint32_t d = dst.getPixel32(x + ox, y + oy);
            // Blends one channel, found at bit sh, by the source's alpha. With source 200, alpha
            // 128 and destination 100 it gives (200 * 128 + 100 * 127) / 255 = 150.
            auto mix = [&](int sh) {
                uint32_t sc = (s >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
                return ((sc * a + dc * (255 - a)) / 255) << sh;
            };
            dst.setPixel32(x + ox, y + oy, 0xFF000000u | mix(16) | mix(8) | mix(0));
        }
    }
}

// Needs a grid with at least one row, since the width is read from row 0, and a filled picture
// table. The seed steers the backdrop alone; the tiles come from blocks.
BitmapData drawBlocks(const TileLayerBuilder::TileGrid& blocks, int zone, uint32_t seed) {
    const int h = static_cast<int>(blocks.size()), w = static_cast<int>(blocks[0].size());
    BitmapData out(w * Tile::SCALE, h * Tile::SCALE, true, 0xFF000000);
    // The backdrop repeats 2x2-tile pieces of the zone, chosen here by a fixed generator.
    Rng pick(seed);
    // Caves start at piece 9, sewers at 5 and the other zones at 1. Chaos draws over eight pieces
    // instead of four, so it mixes the first two sets.
    int first = zone == MapBitmap::CAVES ? 9 : zone == MapBitmap::SEWERS ? 5 : 1;
    int count = zone == MapBitmap::CHAOS ? 8 : 4;
    // With an odd number of tiles the last piece hangs over the edge and drawOver drops the rest:
    // three tiles are 48 pixels, so the piece at 32 shows just its left half.
    for (int y = 0; y < h * Tile::SCALE; y += 32)
        for (int x = 0; x < w * Tile::SCALE; x += 32) {
            auto piece =
                library().newBitmapData("BackB" + std::to_string(first + pick.rangeInt(count)));
            // A piece the library cannot give leaves the black fill in place.
            if (piece) drawOver(out, *piece, x, y);
        }
    // Tiles go on after the whole backdrop, or the pieces would cover them.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The id is used as an index directly, so it must lie inside the table. An entry
            // without a picture, such as id 0, lets the backdrop show.
            const M::Graphic& g = M::ID_TO_GRAPHIC[static_cast<size_t>(blocks[r][c].id())];
            if (g.bitmap)
                drawOver(out, *g.bitmap, c * Tile::SCALE + g.offsetX, r * Tile::SCALE + g.offsetY);
        }
    return out;
}

// Enlarges without smoothing so layout codes keep their exact colours: integer division makes
// output columns 0 to 7 read source column 0 when k is 8. k must be at least 1.
BitmapData scaled(const BitmapData& b, int k) {
    BitmapData out(b.width() * k, b.height() * k, true, 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel32(x, y, b.getPixel32(x / k, y / k));
    return out;
}

} // namespace

TEST(TileArt, EveryPictureOfTheTableIsDrawn) {
    const AssetLibrary& lib = library();
    // A failed load stops the test here with the library's own report, ahead of a long run of
    // missing names.
    ASSERT_TRUE(lib.errors().empty()) << lib.errorReport();
    std::vector<std::string> names = {
        "LadderB", "LadderTopB", "StairsUpMC",    "StairsDownMC",  "RatMC",        "SpiderMC",
        "BatMC",   "CogMC",      "RecessDecorMC", "OutletDecorMC", "DrainDecorMC", "SkullDecorMC"};
    for (int i = 1; i <= 9; ++i)
        names.push_back("LedgeMC" + std::to_string(i));
    for (int i = 1; i <= 13; ++i)
        names.push_back("PipeB" + std::to_string(i));
    for (int i = 1; i <= 12; ++i)
        names.push_back("BackB" + std::to_string(i));
    for (auto& n : names) {
        EXPECT_TRUE(lib.has(n)) << n;
        // Being present is not enough, as an entry may be a placeholder.
        EXPECT_FALSE(lib.isPlaceholder(n)) << n;
    }
    // The frame counts matter because decor frames get tile ids of their own. These five clips
    // have 32 frames; with the four other DecorMC names at one frame, that makes 36, as many as
    // ids 69 to 104.
    const std::pair<const char*, int> clips[] = {{"PillarDecorMC", 6},
                                                 {"ChainDecorMC", 3},
                                                 {"StalagmiteDecorMC", 8},
                                                 {"CrackDecorMC", 3},
                                                 {"GrowthDecorMC", 12}};
    for (auto& [n, frames] : clips) {
        auto c = lib.find(n);
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(c->totalFrames(), frames) << n;
    }
    // drawBlocks lays these pieces at a step of 32 pixels, so another size would leave gaps or
    // overlaps.
    for (int i = 1; i <= 12; ++i) {
        auto b = lib.newBitmapData("BackB" + std::to_string(i));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width(), 32);
        EXPECT_EQ(b->height(), 32);
    }

    initTable();
    for (int id : {1, 13, 14})
        EXPECT_TRUE(M::ID_TO_GRAPHIC[static_cast<size_t>(id)].bitmap) << id;
    for (int id = 9; id <= 54; ++id)
        EXPECT_TRUE(M::ID_TO_GRAPHIC[static_cast<size_t>(id)].bitmap) << id;
    for (int id = 69; id <= 106; ++id)
        EXPECT_TRUE(M::ID_TO_GRAPHIC[static_cast<size_t>(id)].bitmap) << id;
    // Lets the next init in this process fill the table from its own source.
    M::preProcessed = false;
}

// The pictures of what assembly places: altars, torches, gates, traps, writings and the
// areas' backdrops, each drawn (no placeholder) with the frames its users step through.
TEST(TileArt, FeaturePicturesAreDrawn) {
    const AssetLibrary& lib = library();
    const std::pair<const char*, int> clips[] = {{"TorchMC", 9},          {"RaiseGateMC", 1},
                                                 {"LockGateMC", 1},       {"PressureGateMC", 1},
                                                 {"ChaosGateMC", 1},      {"DartGunMC", 1},
                                                 {"DartMC", 1},           {"RevealedTrapMC", 1},
                                                 {"MushroomMC", 6},       {"RedWritingUnderMC", 4},
                                                 {"RedWritingOverMC", 4}, {"AltarMC", 8}};
    for (auto& [n, frames] : clips) {
        auto c = lib.find(n);
        ASSERT_TRUE(c) << n;
        EXPECT_FALSE(lib.isPlaceholder(n)) << n;
        EXPECT_EQ(c->totalFrames(), frames) << n;
    }
    // The loop above has already stopped the test if this clip is missing, so the pointer can be
    // used unchecked.
    auto altar = lib.find("AltarMC");
    for (const char* label : {"idle", "active", "empty"})
        EXPECT_GT(altar->frameOfLabel(label), 0) << label;
    for (const char* n : {"OverworldB", "UnderworldB"}) {
        EXPECT_FALSE(lib.isPlaceholder(n)) << n;
        auto b = lib.newBitmapData(n);
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->width(), 320) << n;
        EXPECT_EQ(b->height(), 240) << n;
        // Opaque throughout: the areas show no other backdrop through it.
        for (int y = 0; y < b->height(); y += 7)
            for (int x = 0; x < b->width(); x += 7)
                EXPECT_EQ(b->getPixel32(x, y) >> 24, 0xFFu) << n;
    }
}

// Checks no pixels: it passes when the files could be written, and judging the pictures is left to
// whoever opens them.
TEST(LevelPictures, WrittenWhenAskedFor) {
    const char* dir = std::getenv("VESSAMINE_LEVEL_PNG_DIR");
    if (!dir) GTEST_SKIP() << "set VESSAMINE_LEVEL_PNG_DIR to a folder to get the pictures";
    initTable();
    const LevelCase cases[] = {{11, 3, 0, MapBitmap::DUNGEONS, 4, 2},
                               {12, 5, 0, MapBitmap::SEWERS, 4, 2},
                               {13, 8, 0, MapBitmap::CAVES, 4, 2},
                               {14, 12, 0, MapBitmap::CHAOS, 4, 2},
                               {15, 2, 1, MapBitmap::SEWERS, 2, 2}};
    // Indexed by c.zone, so the names must stay in the order of the zone constants.
    const char* zoneNames[] = {"dungeons", "sewers", "caves", "chaos"};
    // One generator serves every case, because buildCase sets its state to the case's seed; the
    // order of the cases changes no picture.
    Rng random(1);
    for (const LevelCase& c : cases) {
        MapBitmap m = buildCase(c, random);
        // No callbacks are passed, so pits and secrets appear as plain wall in the block picture,
        // while the layout picture still shows their codes.
        auto layers = TileLayerBuilder::convertMapBitmap(m.bitmapData);
        // The first case gives dungeons_seed11_level3, to which the two endings are added.
        std::string name = std::string(dir) + "/" + zoneNames[c.zone] + "_seed" +
                           std::to_string(c.seed) + "_level" + std::to_string(c.level) +
                           (c.type == MapBitmap::ITEM_DUNGEON ? "_pocket" : "");
        std::string error;
        EXPECT_TRUE(PngFile::write(scaled(m.bitmapData, 8), name + "_layout.png", error)) << error;
        EXPECT_TRUE(
            PngFile::write(drawBlocks(layers.blocks, c.zone, c.seed), name + "_blocks.png", error))
            << error;
    }
    M::preProcessed = false;
}
