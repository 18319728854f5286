// The chaos zone's crawlers on made-up backdrops: what a visit does to a pixel word, where a
// crawler turns and jumps, the wrap round the edges, and a backdrop of another size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "gfx/ChaosAutomata.h"
#include "runtime/BitmapData.h"
#include "util/Rng.h"

namespace {

class Crawlers : public ::testing::Test {
  protected:
    Rng source{77};
    std::vector<std::string> traced;

    void SetUp() override {
        ChaosAutomata::uniform = [this] { return source.value(); };
        Game::trace = [this](const std::string& line) { traced.push_back(line); };
        fill(ChaosAutomata::WIDTH, ChaosAutomata::HEIGHT, 0xFF808080);
    }
    void TearDown() override {
        ChaosAutomata::uniform = nullptr;
        Game::trace = nullptr;
        ChaosAutomata::pixels.clear();
        ChaosAutomata::pixelsWidth = ChaosAutomata::WIDTH;
        ChaosAutomata::pixelsHeight = ChaosAutomata::HEIGHT;
    }
    static void fill(int w, int h, uint32_t col) {
        BitmapData b(w, h, true, col);
        ChaosAutomata::readPixels(b);
    }
    static uint32_t& at(int x, int y) {
        return ChaosAutomata::pixels[static_cast<size_t>(x + y * ChaosAutomata::pixelsWidth)];
    }
    static ChaosAutomata placed(bool light, int x, int y, int dir) {
        ChaosAutomata c(light);
        c.x = x;
        c.y = y;
        c.dir = dir;
        c.turns = 0;
        return c;
    }
};

// One visit of one crawler to a pixel word: added, taken or refused (she steps back and
// turns), with carries and borrows between channels as whole-word arithmetic gives them.
TEST_F(Crawlers, OneVisitToAPixelWord) {
    struct Case {
        const char* what;
        bool light;
        uint32_t before;
        uint32_t after;
        bool turned;
    };
    const Case cases[] = {
        {"a light one brightens grey", true, 0xFF808080, 0xFF8F8F8F, false},
        {"a light one darkens what is at the lightest", true, 0xFFC2C2C2, 0xFFB3B3B3, false},
        {"a light one carries blue into green", true, 0xFF0000F8, 0xFF0F1007, false},
        {"a dark one darkens above the darkest", false, 0xFFAAAAAA, 0xFF9B9B9B, false},
        {"a dark one borrows from green", false, 0xFFC0C005, 0xFFB1B0F6, false},
        {"a dark one refuses the darkest itself", false, 0xFF9B9B9B, 0xFF9B9B9B, true},
        {"a dark one refuses a darker pixel", false, 0xFF404040, 0xFF404040, true},
        {"a transparent pixel is below everything", true, 0x00000000, 0x000F0F0F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(ChaosAutomata::WIDTH, ChaosAutomata::HEIGHT, 0xFF000000);
        at(11, 10) = c.before;
        ChaosAutomata crawler = placed(c.light, 10, 10, ChaosAutomata::RIGHT);
        crawler.main();
        EXPECT_EQ(at(11, 10), c.after);
        if (c.turned) {
            EXPECT_EQ(crawler.x, 10) << "back where it came from";
            EXPECT_EQ(crawler.dir, ChaosAutomata::DOWN) << "clockwise from right";
            EXPECT_EQ(crawler.turns, 1);
        } else {
            EXPECT_EQ(crawler.x, 11);
            EXPECT_EQ(crawler.dir, ChaosAutomata::RIGHT);
            EXPECT_EQ(crawler.turns, 0);
        }
    }
}

// Each direction wraps at its edge: off the top to the bottom row, and so on.
TEST_F(Crawlers, WrapRoundEveryEdge) {
    struct Case {
        int x, y, dir, wantX, wantY;
    };
    const int last = ChaosAutomata::WIDTH - 1;
    const Case cases[] = {{5, 0, ChaosAutomata::UP, 5, last},
                          {5, last, ChaosAutomata::DOWN, 5, 0},
                          {0, 5, ChaosAutomata::LEFT, last, 5},
                          {last, 5, ChaosAutomata::RIGHT, 0, 5}};
    for (const Case& c : cases) {
        ChaosAutomata crawler = placed(true, c.x, c.y, c.dir);
        crawler.main();
        EXPECT_EQ(crawler.x, c.wantX) << "dir " << c.dir;
        EXPECT_EQ(crawler.y, c.wantY) << "dir " << c.dir;
        EXPECT_EQ(at(c.wantX, c.wantY), 0xFF8F8F8Fu);
    }
}

// A light crawler never turns: round its row it brightens the dark and darkens the bright,
// so the row settles about the lightest grey.
TEST_F(Crawlers, ALightOneRunsItsRowForEver) {
    ChaosAutomata crawler = placed(true, 0, 40, ChaosAutomata::RIGHT);
    for (int i = 0; i < 20 * ChaosAutomata::WIDTH; ++i)
        crawler.main();
    EXPECT_EQ(crawler.y, 40);
    EXPECT_EQ(crawler.x, 0) << "twenty laps";
    EXPECT_EQ(crawler.turns, 0);
    for (int x = 0; x < ChaosAutomata::WIDTH; ++x) {
        EXPECT_GE(at(x, 40), 0xFFB3B3B3u) << x;
        EXPECT_LE(at(x, 40), ChaosAutomata::LIGHTEST + ChaosAutomata::STEP) << x;
    }
    EXPECT_EQ(at(0, 41), 0xFF808080u) << "nothing off its row";
}

// Boxed in by pixels it cannot darken, a dark crawler turns round and, after its eighth
// turn, jumps to a pixel of its own source.
TEST_F(Crawlers, ADarkOneTurnsThenJumps) {
    fill(ChaosAutomata::WIDTH, ChaosAutomata::HEIGHT, 0xFF505050);
    ChaosAutomata crawler = placed(false, 60, 60, ChaosAutomata::UP);
    const int order[] = {ChaosAutomata::RIGHT, ChaosAutomata::DOWN,  ChaosAutomata::LEFT,
                         ChaosAutomata::UP,    ChaosAutomata::RIGHT, ChaosAutomata::DOWN,
                         ChaosAutomata::LEFT};
    for (int dir : order) {
        crawler.main();
        EXPECT_EQ(crawler.x, 60);
        EXPECT_EQ(crawler.y, 60);
        EXPECT_EQ(crawler.dir, dir);
    }
    EXPECT_EQ(crawler.turns, 7);
    Rng copy = source;
    const int wantX = static_cast<int>(copy.value() * ChaosAutomata::WIDTH);
    const int wantY = static_cast<int>(copy.value() * ChaosAutomata::HEIGHT);
    crawler.main();
    EXPECT_EQ(crawler.turns, 0);
    EXPECT_EQ(crawler.x, wantX);
    EXPECT_EQ(crawler.y, wantY);
    EXPECT_EQ(crawler.dir, ChaosAutomata::UP);
}

// Placement and facing come from the crawlers' own source alone.
TEST_F(Crawlers, MadeFromTheirOwnSource) {
    Rng copy = source;
    ChaosAutomata crawler(false);
    EXPECT_EQ(crawler.x, static_cast<int>(copy.value() * 128));
    EXPECT_EQ(crawler.y, static_cast<int>(copy.value() * 128));
    EXPECT_EQ(crawler.dir, 1 << static_cast<int>(copy.value() * 4));
}

// A backdrop of another size is read whole, with a trace line, and crawlers stay inside it.
TEST_F(Crawlers, AnotherSizeKeepsThemInside) {
    traced.clear();
    fill(40, 24, 0xFFB0B0B0);
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("40 x 24"), std::string::npos) << traced[0];
    EXPECT_EQ(ChaosAutomata::pixels.size(), 40u * 24u);
    std::vector<ChaosAutomata> crawlers;
    for (int i = 0; i < 30; ++i)
        crawlers.emplace_back(i < 15);
    for (int f = 0; f < 500; ++f)
        for (ChaosAutomata& c : crawlers) {
            c.main();
            ASSERT_GE(c.x, 0);
            ASSERT_LT(c.x, 40);
            ASSERT_GE(c.y, 0);
            ASSERT_LT(c.y, 24);
        }
    fill(40, 24, 0xFFB0B0B0);
    EXPECT_EQ(traced.size(), 1u) << "said once for the same backdrop";
    BitmapData wrong(16, 16, true, 0xFF123456);
    ChaosAutomata::pixelsWidth = 40;
    ChaosAutomata::writePixels(wrong);
    EXPECT_EQ(wrong.getPixel32(0, 0), 0xFF123456u) << "never written into another size";
}

} // namespace
