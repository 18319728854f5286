/*
 * Pins the tile ids from three sides: which collision bits an id carries, which id a pipe or a
 * layout cell turns into, and which picture belongs to it. Layout drawings go through fromRows and
 * TileLayerBuilder, and the resulting block ids are compared with the constants of
 * MapTileConverter. The property, pipe and conversion tests need no pictures. The last test fills
 * the converter's static table from a stub source, so it clears preProcessed before and after to
 * stay independent of other tests in the process.
 */
#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/MapTileConverter.h"
#include "level/TileLayerBuilder.h"
#include "phys/Collider.h"

using M = MapTileConverter;

// The rows join up from -5 to 500 without a gap, so a moved boundary shows up at the exact id.
// Negative ids carry no bits, while ids past the table's last entry, 106, count as solid. Of the
// ledge ids 15 to 41, the middle nine add the ladder bit.
TEST(TileProperties, OverTheIdTable) {
    const int ledge = Collider::UP | Collider::LEDGE;
    const int solid = Collider::SOLID | Collider::WALL;
    struct Row {
        int from, to, bits;
    };
    const Row table[] = {{0, 0, 0},       {1, 12, solid},   {13, 13, Collider::LADDER},
                         {14, 14, 0},     {15, 23, ledge},  {24, 32, ledge | Collider::LADDER},
                         {33, 41, ledge}, {42, 106, solid}, {107, 500, solid},
                         {-5, -1, 0}};
    for (const Row& r : table)
        for (int id = r.from; id <= r.to; ++id)
            EXPECT_EQ(M::getMapProperties(id), r.bits) << id;
}

TEST(TileProperties, TextForms) {
    EXPECT_EQ(M::getMapProperties(std::string("13")), Collider::LADDER);
    EXPECT_EQ(M::getMapProperties(std::string("tile15x")), Collider::UP | Collider::LEDGE);
    // The first run of digits decides: 27 is a ladder ledge, whereas 99 would have been solid.
    EXPECT_EQ(M::getMapProperties(std::string("a27b99")),
              Collider::UP | Collider::LEDGE | Collider::LADDER);
    EXPECT_EQ(M::getMapProperties(std::string("0")), 0);
    EXPECT_EQ(M::getMapProperties(std::string("")), 0);
    EXPECT_EQ(M::getMapProperties(std::string("no digits")), 0);
    // A number too large for an int still ends up solid, like other ids beyond the table.
    EXPECT_EQ(M::getMapProperties(std::string("99999999999999999999")),
              Collider::SOLID | Collider::WALL);
}

// Covers the 16 possible sets of four directions: 14 have one fixed answer, and the two straight
// ones choose between two variants by a draw.
TEST(PipeMasks, EveryDirectionSet) {
    Rng general(1);
    const int U = Collider::UP, R = Collider::RIGHT, D = Collider::DOWN, L = Collider::LEFT;
    struct Row {
        int dirs, id;
    };
    const Row fixed[] = {{U | R, M::PIPE_CORNER_UP_RIGHT},
                         {U | L, M::PIPE_CORNER_LEFT_UP},
                         {D | L, M::PIPE_CORNER_LEFT_DOWN},
                         {D | R, M::PIPE_CORNER_RIGHT_DOWN},
                         {U | R | L, M::PIPE_T_RIGHT_UP_LEFT},
                         {D | R | L, M::PIPE_T_LEFT_DOWN_RIGHT},
                         {U | R | D, M::PIPE_T_UP_RIGHT_DOWN},
                         {U | D | L, M::PIPE_T_LEFT_UP_DOWN},
                         {U | R | D | L, M::PIPE_CROSS},
                         {0, 0},
                         {U, 0},
                         {R, 0},
                         {D, 0},
                         {L, 0}};
    for (const Row& r : fixed) {
        // The state is compared around the call because an extra draw here would shift whatever is
        // drawn later from the same generator. No direction and a single direction give 0, also
        // without a draw.
        uint32_t before = general.r;
        EXPECT_EQ(M::getPipeTileIndex(r.dirs, general), r.id) << r.dirs;
        EXPECT_EQ(general.r, before) << "only straight pieces draw";
    }
    bool v1 = false, v2 = false, h1 = false, h2 = false;
    // The generator starts from a fixed seed, so whether 40 rounds meet both variants of both
    // straight pieces is the same on every run.
    for (int i = 0; i < 40; ++i) {
        uint32_t before = general.r;
        int v = M::getPipeTileIndex(U | D, general);
        EXPECT_NE(general.r, before);
        v1 |= v == M::PIPE_VERT1;
        v2 |= v == M::PIPE_VERT2;
        EXPECT_TRUE(v == M::PIPE_VERT1 || v == M::PIPE_VERT2);
        int h = M::getPipeTileIndex(L | R, general);
        h1 |= h == M::PIPE_HORIZ1;
        h2 |= h == M::PIPE_HORIZ2;
        EXPECT_TRUE(h == M::PIPE_HORIZ1 || h == M::PIPE_HORIZ2);
    }
    EXPECT_TRUE(v1 && v2 && h1 && h2);
}

// The ledge shapes of the layout conversion, on small drawings.
TEST(LedgeShapes, WorkedCases) {
    // x is the column and y the row of the cell to look at. The drawings keep a border row above
    // and below because conversion skips the first and last rows.
    struct Case {
        std::vector<std::string> rows;
        int x, y, id;
    };
    // A ledge's shape follows from its two neighbours. In "#---.#" column 1 has rock on its left
    // and starts there, column 2 has ledge on both sides and is a middle, and column 3 has open
    // space on its right and ends. P and S count as rock, G and H as open. The cell below matters
    // too: over a T an open cell becomes a ladder top and a ledge takes its ladder-top form, but
    // over an H an open cell stays empty.
    const Case cases[] = {
        {{"#####", "#-..#", "#####"}, 1, 1, M::LEDGE_START_LEFT_END},
        {{"#####", "P-..#", "#####"}, 1, 1, M::LEDGE_START_LEFT_END},
        {{"#####", "S-..#", "#####"}, 1, 1, M::LEDGE_START_LEFT_END},
        {{"#####", "#---#", "#.T.#", "#####"}, 2, 1, M::LADDER_TOP_LEDGE_MIDDLE},
        {{"######", "#---.#", "######"}, 1, 1, M::LEDGE_START_LEFT},
        {{"######", "#---.#", "######"}, 2, 1, M::LEDGE_MIDDLE},
        {{"######", "#---.#", "######"}, 3, 1, M::LEDGE_END_RIGHT},
        {{"#####", "#.-.#", "#####"}, 2, 1, M::LEDGE},
        {{"#####", "##-##", "#####"}, 2, 1, M::LEDGE_SINGLE},
        {{"#####", "#.-##", "#####"}, 2, 1, M::LEDGE_START_RIGHT_END},
        {{"#####", "#.--#", "#####"}, 2, 1, M::LEDGE_END_LEFT},
        {{"#####", "#--##", "#####"}, 2, 1, M::LEDGE_START_RIGHT},
        {{"#####", "#HT.#", "#####"}, 2, 1, M::LADDER_LEDGE},
        {{"#####", "#GT-#", "#####"}, 2, 1, M::LADDER_LEDGE_END_LEFT},
        {{"#####", "#.T.#", "#.T.#", "#####"}, 2, 1, M::LADDER_LEDGE},
        {{"#####", "#...#", "#.T.#", "#####"}, 2, 1, M::LADDER_TOP},
        {{"#####", "#...#", "#.H.#", "#####"}, 2, 1, M::EMPTY},
        {{"#####", "#.H.#", "#####"}, 2, 1, M::LADDER},
    };
    for (const Case& c : cases) {
        BitmapData b = fromRows(c.rows);
        auto layers = TileLayerBuilder::convertMapBitmap(b);
        EXPECT_EQ(layers.blocks[c.y][c.x], c.id) << c.rows[c.y] << " at " << c.x;
    }
}

// The drawing opens one cell in the top row and one in the bottom row, to show that both stay wall
// whatever the layout says.
TEST(LayoutConversion, RowsPitsSecretsAndReservedCells) {
    std::vector<std::string> rows = {"#.###", "#P.S#", "#G-.#", "##.##"};
    BitmapData b = fromRows(rows);
    std::vector<std::pair<int, int>> pits, secrets;
    auto layers = TileLayerBuilder::convertMapBitmap(
        b,
        [&](int x, int y) {
            pits.push_back({x, y});
        },
        [&](int x, int y) {
            secrets.push_back({x, y});
        });
    // Both callbacks get column first, then row; the secret at (3, 1) would expose a swap.
    // Comparing whole lists also catches a cell reported twice.
    EXPECT_EQ(pits, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(secrets, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(layers.blocks[0][1], M::WALL) << "the top row is never converted";
    EXPECT_EQ(layers.blocks[3][2], M::WALL) << "nor the bottom row";
    // Pit and secret cells become ordinary wall in the blocks, so the callbacks are how a caller
    // learns where they are.
    EXPECT_EQ(layers.blocks[1][1], M::WALL);
    EXPECT_EQ(layers.blocks[1][3], M::WALL);
    EXPECT_EQ(layers.blocks[2][1], M::EMPTY) << "a reserved cell is open floor";
    EXPECT_EQ(layers.blocks[2][2], M::LEDGE) << "and counts as open beside a ledge";
    EXPECT_EQ(b.getPixel32(1, 1), MapBitmap::PIT) << "the layout keeps its codes";
    EXPECT_EQ(b.getPixel32(3, 1), MapBitmap::SECRET);
    for (auto& row : layers.background)
        for (const MapCell& c : row)
            EXPECT_TRUE(c.empty());
    for (auto& row : layers.entities)
        for (const MapCell& c : row)
            EXPECT_TRUE(c.empty());
}

TEST(TileGraphics, InitFillsTheTableOnceFromTheSource) {
    M::preProcessed = false;
    int calls = 0;
    M::GraphicSource source;
    // Answers for ladder, ledge and decor names and refuses the rest, so init must also cope with
    // pictures it cannot get.
    source.picture = [&](const std::string& name, int frame, M::Graphic& out) {
        ++calls;
        if (name == "LadderB") {
            out.bitmap = std::make_shared<BitmapData>(16, 16, true, 0);
            // Paints columns 3 and 4 and leaves the rest transparent, so a pixel at x = 3 tells
            // whether the ladder was laid over something.
            out.bitmap->fillRect(Rectangle(3, 0, 2, 16), 0xFF806040);
            return true;
        }
        if (name.rfind("LedgeMC", 0) == 0) {
            // Made wider than a tile and just 4 pixels high, to show the cut at 16 and the shadow
            // below.
            out.bitmap = std::make_shared<BitmapData>(20, 4, true, 0xFF808080);
            return true;
        }
        if (name.find("DecorMC") != std::string::npos) {
            // The frame number sits in the low bits of the colour, so a pixel tells which frame an
            // id received.
            out.bitmap = std::make_shared<BitmapData>(16, 16, true, 0xFF000000u | frame);
            return true;
        }
        return false;
    };
    source.frameCount = [](const std::string& name) {
        if (name == "PillarDecorMC") return 6;
        if (name == "ChainDecorMC") return 3;
        if (name == "StalagmiteDecorMC") return 8;
        if (name == "CrackDecorMC") return 3;
        if (name == "GrowthDecorMC") return 12;
        return 1;
    };
    M::init(source);
    ASSERT_EQ(M::ID_TO_GRAPHIC.size(), 107u);
    EXPECT_FALSE(M::ID_TO_GRAPHIC[0].bitmap);
    // The stub has no black wall to offer, so this colour comes from init itself.
    EXPECT_EQ(M::ID_TO_GRAPHIC[M::WALL].bitmap->getPixel32(7, 7), 0xFF000000u);
    for (int id = 69; id <= 104; ++id)
        EXPECT_TRUE(M::ID_TO_GRAPHIC[id].bitmap) << id;
    // Pillar frames count from 1 and begin at id 69, which puts frame 4 at 69 + 3 = 72.
    EXPECT_EQ(M::ID_TO_GRAPHIC[72].bitmap->getPixel32(0, 0), 0xFF000004u) << "pillar frame 4";
    for (int id = 15; id <= 41; ++id) {
        const BitmapData& b = *M::ID_TO_GRAPHIC[id].bitmap;
        EXPECT_EQ(b.width(), 16) << "cut to a tile";
        EXPECT_EQ(b.getPixel32(8, 0), 0xFF808080u);
        // Row 5 lies below the ledge's four rows. Alpha 0x1A is 26 of 255, about a tenth.
        EXPECT_EQ(b.getPixel32(8, 5) >> 24, 0x1Au) << "a faint shadow under the ledge";
    }
    EXPECT_EQ(M::ID_TO_GRAPHIC[M::LADDER_LEDGE].bitmap->getPixel32(3, 1), 0xFF806040u)
        << "the ladder lies over ladder ledges";
    EXPECT_EQ(M::ID_TO_GRAPHIC[M::LEDGE].bitmap->getPixel32(3, 1), 0xFF808080u);
    // These ids are checked for a kind text, not for a picture.
    for (int id = 58; id <= 68; ++id)
        EXPECT_FALSE(M::ID_TO_GRAPHIC[id].kind.empty()) << id;
    // The stub counts its calls, so an unchanged count proves that the second init asked for no
    // picture.
    int before = calls;
    M::init(source);
    EXPECT_EQ(calls, before) << "a second init does nothing";
    M::preProcessed = false;
}
