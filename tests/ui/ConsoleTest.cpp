// Scrolling, cursor, log and scroll direction of the message console.
#include "ui/Console.h"

#include "runtime/AssetLibrary.h"

#include <gtest/gtest.h>

namespace {
void installGlyphs() {
    TextBox::initFrom(
        [](const std::string&) { return std::make_shared<BitmapData>(5, 7, true, 0xFFFFFFFF); });
}

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { installGlyphs(); }
};
} // namespace

TEST_F(ConsoleTest, ALineScrollsInOverThreeFrames) {
    Console c(-1);
    c.print("hello");
    EXPECT_TRUE(c.scrolling);
    EXPECT_EQ(c.scrollPoint.y, 33);
    std::vector<int> ys;
    for (int i = 0; i < 3; i++) {
        c.main();
        ys.push_back(int(c.scrollPoint.y));
    }
    EXPECT_EQ(ys, (std::vector<int>{29, 25, 22}));
    EXPECT_FALSE(c.scrolling);
    // The line's glyphs now stand in the bottom line: the box's glyph top 3 below 22.
    EXPECT_EQ(c.bitmapData->getPixel32(2, 25), 0xFFF7F7F7u);
    EXPECT_EQ(c.bitmapData->getPixel32(0, 25), Console::BORDER_COL);
    // the cursor stands after the line: width 33 + tracking 2 + 2
    EXPECT_EQ(c.cursorPos.x, 37);
    EXPECT_EQ(c.cursorPos.y, 25);
    EXPECT_EQ(c.bitmapData->getPixel32(37, 25), 0xFFF7F7F7u);
}

TEST_F(ConsoleTest, LinesPrintedTogetherFollowThreeFramesApart) {
    Console c(1);
    c.print("one\ntwo\n");
    EXPECT_EQ(c.lineQueue.size(), 3u); // a final break queues an empty line
    EXPECT_EQ(c.logLines, 3);
    EXPECT_EQ(c.log, "ONE\nTWO\n\n");
    EXPECT_EQ(c.scrollPoint.y, -11);
    int frames = 0;
    while (c.scrolling && frames < 100) {
        c.main();
        frames++;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(c.scrollPoint.y, 0);
    EXPECT_EQ(c.cursorPos.y, 3);
}

TEST_F(ConsoleTest, GetLogOrderFollowsTheDirection) {
    Console up(-1);
    EXPECT_EQ(up.getLog(3), "");
    up.print("first");
    up.print("second");
    EXPECT_EQ(up.getLog(3), "FIRST\nSECOND");
    EXPECT_EQ(up.getLog(1), "SECOND");
    Console down(1);
    down.print("first");
    down.print("second");
    EXPECT_EQ(down.getLog(3), "SECOND\nFIRST");
}

TEST_F(ConsoleTest, ScrollDirectionChangesWhenIdleAndSaysSo) {
    Console c(-1);
    c.toggleScrollDir();
    c.toggleScrollDir();
    for (int i = 0; i < 5; i++)
        c.main();
    EXPECT_EQ(c.logLines, 0); // toggled twice: nothing changes, nothing printed

    c.print("busy");
    c.toggleScrollDir();
    c.main(); // still scrolling: the change waits
    EXPECT_EQ(c.scrollDir, -1);
    c.main();
    c.main(); // idle now: the change takes force and is announced
    EXPECT_EQ(c.scrollDir, 1);
    EXPECT_EQ(c.cursorPos.y, 3);
    EXPECT_EQ(c.getLog(1), "CONSOLE SCROLL DIRECTION CHANGED");
    EXPECT_EQ(c.scrollPoint.y, -11);
}

TEST_F(ConsoleTest, CursorFramesComeFromTheInsertionPointClip) {
    AssetLibrary library;
    ASSERT_TRUE(library.loadFolder(AssetLibrary::findAssetDir())) << library.errorReport();
    auto frames = Console::cursorFramesFrom(library);
    ASSERT_EQ(frames.size(), 30u); // half a second on, half a second off
    EXPECT_EQ(frames[0]->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(frames[29]->getPixel32(0, 0), 0u);
    Console c(-1, frames);
    c.main();
    EXPECT_EQ(c.bitmapData->getPixel32(4, 25), 0xFFFFFFFFu); // at rest: the cursor blinks on
}

// A line's picture is reused once it has scrolled in: the next line must show its own text,
// a shorter one leaving nothing of the longer one behind it.
TEST_F(ConsoleTest, AReusedLinePictureShowsOnlyTheNewLine) {
    Console c(-1);
    c.print("a much longer line");
    while (c.scrolling)
        c.main();
    c.print("hi");
    ASSERT_EQ(c.lineQueue.size(), 1u);
    const BitmapData& queued = *c.lineQueue.front();
    const BitmapData fresh = c.lineBox->bitmapData->clone();
    for (int x = 0; x < fresh.width(); ++x)
        for (int y = 0; y < fresh.height(); ++y)
            ASSERT_EQ(queued.getPixel32(x, y), fresh.getPixel32(x, y)) << x << "," << y;
    EXPECT_EQ(c.cursorPositions.front(), c.lineBox->lineWidths[0] + c.lineBox->tracking + 2);
}
