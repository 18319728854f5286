// Layout, alignment, clipping and marquee of the bitmap-font text box.
#include "ui/TextBox.h"

#include <gtest/gtest.h>

namespace {

// Glyphs of a known width: every letter 5 wide and 7 high, except I (1 wide) and W (7 wide).
void installTestGlyphs() {
    // The box asks for its glyphs by class name, the prefix TextBox_ and then the character. They
    // are handed over in opaque white, so the darkening that initFrom does can be seen in the
    // pixels.
    TextBox::initFrom([](const std::string& cls) -> TextBox::Glyph {
        int w = cls == "TextBox_I" ? 1 : cls == "TextBox_W" ? 7 : 5;
        return std::make_shared<BitmapData>(w, 7, true, 0xFFFFFFFF);
    });
}

class TextBoxTest : public ::testing::Test {
  protected:
    // The glyph table is static and shared by every box, so it has to be filled before a test
    // builds its first one.
    void SetUp() override { installTestGlyphs(); }
};

// The pattern of a laid-out line: 'g' a glyph, '_' a gap.
std::string shape(const TextBox::Line& line) {
    std::string s;
    for (auto& e : line)
        s += e ? 'g' : '_';
    return s;
}

} // namespace

TEST_F(TextBoxTest, GlyphTableIsDarkenedAndKeyedByCharacter) {
    // The keys are strings and not single characters, which is how an entry such as STOP can sit
    // beside the letters.
    ASSERT_EQ(TextBox::characters.size(), 55u);
    ASSERT_TRUE(TextBox::characters.count("7"));
    ASSERT_TRUE(TextBox::characters.count("STOP"));
    EXPECT_EQ(TextBox::characters["A"]->getPixel32(0, 0), 0xFFF7F7F7u);
}

// The widths follow from 5 for a glyph, 2 of tracking between neighbouring glyphs and 4 for a gap.
// So "ab" is 5 + 2 + 5 = 12, "a b" is 5 + 4 + 5 = 14 and "a  b" is 5 + 4 + 4 + 5 = 18.
TEST_F(TextBoxTest, HorizontalLayoutOfGlyphsAndGaps) {
    struct Case {
        const char* text;
        int width;
        const char* shape;
    } cases[] = {
        {"ab", 12, "gg"},     // tracking between glyphs
        {"AB", 12, "gg"},     // case does not matter
        {"a b", 14, "g_g"},   // no tracking beside a gap
        {"a  b", 18, "g__g"}, // two gaps
        {"a#b", 14, "g_g"},   // no glyph: a gap
        {"a\xc2\xa3"
         "b",
         14, "g_g"}, // a pound sign (two bytes) is one gap
        {"a&b", 14, "g_g"},
        {"a\tb", 14, "g_g"},
        {"", 0, ""},
        {"a ", 9, "g_"}, // trailing gap counts on the last line
    };
    for (const Case& c : cases) {
        // Wide enough that no case wraps, so each text stays on one line.
        TextBox box(300, 12);
        box.setText(c.text);
        ASSERT_EQ(box.lines.size(), 1u) << c.text;
        EXPECT_EQ(box.lineWidths[0], c.width) << c.text;
        EXPECT_EQ(shape(box.lines[0]), c.shape) << c.text;
    }
}

TEST_F(TextBoxTest, LineBreaks) {
    TextBox box(300, 40);
    box.setText("ab|cd");
    ASSERT_EQ(box.lines.size(), 2u);
    box.setText("ab\ncd");
    ASSERT_EQ(box.lines.size(), 2u);
    box.setText("ab\r\ncd");
    // The carriage return and the line feed each break the line, which leaves an empty line of
    // width 0 between the two texts.
    ASSERT_EQ(box.lines.size(), 3u);
    EXPECT_EQ(box.lineWidths[1], 0);
    box.setText("ab |cd");
    EXPECT_EQ(box.lineWidths[0], 16); // a gap before a break still counts
}

// Wrapping in a box 40 wide (36 inside), as "shape:width" per line.
TEST_F(TextBoxTest, WrapsInA40WideBox) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {"abcd efgh", {"gggg_:26", "gggg:26"}, "the space stays on the first line, uncounted"},
        {"abcdef", {"ggggg:33", "g:5"}, "a lone word breaks before the glyph that overflows"},
        {"abcdei", {"gggggg:36"}, "exactly as wide as the inside fits"},
        {"abcdei  ab", {"gggggg_:36", "_gg:16"}, "of two spaces at the wrap the second leads"},
        {"ab cdefghij", {"gg_:12", "ggggg:33", "ggg:15"}, "a long word moves down, then breaks"},
    };
    for (const Case& c : cases) {
        TextBox box(40, 40);
        box.setText(c.text);
        std::vector<std::string> got;
        for (size_t i = 0; i < box.lines.size(); i++)
            got.push_back(shape(box.lines[i]) + ":" + std::to_string(box.lineWidths[i]));
        EXPECT_EQ(got, c.lines) << c.why;
    }
}

// The text is 26 wide and the inside runs from 2 to 98. Centred, it starts at 2 + (96 - 26) / 2 =
// 37; aligned right, at 98 - 26 = 72.
TEST_F(TextBoxTest, AlignmentInA100WideBox) {
    struct Case {
        const char* align;
        int first, last;
    } cases[] = {{"left", 2, 28}, {"center", 37, 63}, {"right", 72, 98}};
    for (const Case& c : cases) {
        TextBox box(100, 12);
        box.align = c.align;
        box.setText("abcd");
        auto rects = box.getCharRects();
        ASSERT_EQ(rects.size(), 4u);
        EXPECT_EQ(rects.front().x, c.first) << c.align;
        EXPECT_EQ(rects.back().right(), c.last) << c.align;
    }
}

TEST_F(TextBoxTest, GlyphTopsAndVerticalAlignment) {
    TextBox box(100, 12);
    box.setText("a");
    EXPECT_EQ(box.getCharRects()[0].y, 3);
    // The three pixels tell the layers apart: the glyph's top left corner, the background one row
    // above it, and the border at the box's own corner.
    EXPECT_EQ(box.bitmapData->getPixel32(2, 3), 0xFFF7F7F7u);
    EXPECT_EQ(box.bitmapData->getPixel32(2, 2), 0xFF111111u);
    EXPECT_EQ(box.bitmapData->getPixel32(0, 0), 0xFF999999u);

    TextBox mid(100, 40);
    mid.alignVert = "center";
    mid.setText("a");
    EXPECT_EQ(mid.getCharRects()[0].y, 14 + 3); // 20 - 5.5 truncates to 14
    TextBox low(100, 40);
    low.alignVert = "bottom";
    low.setText("a");
    // The line is 11 high, so at the bottom of a box of 40 it starts at 29, and the glyph sits 3
    // below that.
    EXPECT_EQ(low.getCharRects()[0].y, 29 + 3);
}

TEST_F(TextBoxTest, GlyphsAreClippedToTheInnerRectangle) {
    // Inner width 16: "ab" (12) fits; c at 16..21 is cut at 18; the box does not wrap.
    TextBox box(20, 12);
    box.wordWrap = false;
    box.setText("abcd");
    auto rects = box.getCharRects();
    ASSERT_EQ(rects.size(), 3u); // d starts at 23, wholly outside
    EXPECT_EQ(rects[2].x, 16);
    EXPECT_EQ(rects[2].width, 2);
    EXPECT_EQ(box.bitmapData->getPixel32(18, 4), 0xFF111111u); // cut at the inside
    // ends exactly on the edge: whole
    TextBox edge(16, 12);
    edge.wordWrap = false;
    edge.setText("ab");
    EXPECT_EQ(edge.getCharRects()[1].width, 5);
}

TEST_F(TextBoxTest, MarqueeRocksAlongAnOverLongLine) {
    TextBox box(40, 12);
    box.wordWrap = false;
    box.marquee = true;
    box.setText("abcdefi"); // 6*5 + 1 + 6*2 = 43 in an inside of 36: 7 too long
    ASSERT_TRUE(box.marquees[0]);
    EXPECT_EQ(box.marquees[0]->minOffset, -7);
    std::vector<int> offsets;
    for (int i = 0; i < 120; i++) {
        // Each call is one step. The line rests for 30, moves left by 1 a step until its end shows
        // at -7, rests for 30 again, then returns by 2 a step.
        box.updateMarquee();
        offsets.push_back(box.marquees[0]->offset);
    }
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(offsets[i], 0) << i;
    for (int i = 30; i < 37; i++)
        EXPECT_EQ(offsets[i], -(i - 29)) << i;
    for (int i = 37; i < 67; i++)
        EXPECT_EQ(offsets[i], -7) << i;
    EXPECT_EQ(offsets[67], -5);
    EXPECT_EQ(offsets[70], 0); // -5, -3, -1, then clamped to 0
    EXPECT_EQ(box.getCharRects()[0].x, 2);

    // the same text again restarts at 0
    box.setText("abcdefi");
    // Setting the text starts the marquee over with a full delay, even when the text has not
    // changed.
    EXPECT_EQ(box.marquees[0]->offset, 0);
    EXPECT_EQ(box.marquees[0]->count, TextBoxMarquee::ROCK_DELAY);
}

TEST_F(TextBoxTest, MarqueeOfTenTooLongTiming) {
    TextBoxMarquee m(-10);
    std::vector<int> seq;
    // One whole cycle and a step more: 30 at rest, 10 out, 30 at rest, 5 back at double speed and
    // 30 at rest make 105 steps, so index 105 is the first step of the next cycle, at -1.
    for (int i = 0; i < 30 + 10 + 30 + 5 + 30 + 1; i++) {
        m.main();
        seq.push_back(m.offset);
    }
    EXPECT_EQ(seq[29], 0);
    EXPECT_EQ(seq[39], -10);
    EXPECT_EQ(seq[38], -9);
    EXPECT_EQ(seq[69], -10);
    EXPECT_EQ(seq[74], 0);
    EXPECT_EQ(seq[73], -2);
    EXPECT_EQ(seq[104], 0);
    EXPECT_EQ(seq[105], -1);
}

TEST_F(TextBoxTest, LinesThatFitHaveNoMarquee) {
    TextBox box(100, 12);
    box.wordWrap = false;
    box.marquee = true;
    box.setText("ab");
    // The list still has an entry for the line, but it is null when the line fits, so callers have
    // to test it before use.
    EXPECT_FALSE(box.marquees[0]);
    TextBox wraps(40, 12); // marquee with wordWrap on scrolls nothing
    wraps.marquee = true;
    wraps.setText("abcdefghij");
    for (auto& m : wraps.marquees)
        EXPECT_FALSE(m);
}

TEST_F(TextBoxTest, TextReadsBackAsSet) {
    TextBox box(100, 12);
    box.setText("Hello there");
    // The text comes back with its own capitals, although the layout treats both cases alike.
    EXPECT_EQ(box.text(), "Hello there");
}

TEST_F(TextBoxTest, LineTintTouchesOnlyItsBand) {
    TextBox box(50, 40);
    box.setText("a|b|c");
    BitmapData before = box.bitmapData->clone();
    // Multipliers of 0 with offsets 10, 20 and 30 turn every pixel of the band into one colour
    // that neither the glyphs nor the background have, so each tinted pixel is sure to differ from
    // the copy.
    box.setLineCol(1, ColorTransform(0, 0, 0, 1, 10, 20, 30));
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 50; x++) {
            bool inBand = y >= 13 && y <= 22 && x >= 2 && x <= 47;
            // Compares both ways at once: a pixel inside the band that stayed the same fails, and
            // so does one outside it that changed.
            EXPECT_EQ(box.bitmapData->getPixel32(x, y) != before.getPixel32(x, y), inBand)
                << x << "," << y;
        }
    box.draw(); // a redraw removes it
    EXPECT_TRUE(box.bitmapData->equals(before));
}

TEST_F(TextBoxTest, TintColoursTheShownBoxNotItsPixels) {
    TextBox box(50, 12);
    box.setText("a");
    BitmapData before = box.bitmapData->clone();
    // The tint is kept as a transform on the box, with 0xAA giving a multiplier of about 0.667,
    // and the bitmap is left alone. That is why it survives a redraw, unlike a line's tint, and
    // why white amounts to no tint at all.
    box.setColor(0xAA0000);
    EXPECT_TRUE(box.bitmapData->equals(before));
    EXPECT_NEAR(box.colorTransform.redMultiplier, 0xAA / 255.0, 1e-9);
    EXPECT_EQ(box.colorTransform.greenMultiplier, 0);
    box.setText("b"); // kept across redraws
    EXPECT_EQ(box.colorTransform.greenMultiplier, 0);
    box.setColor(0xFFFFFF);
    EXPECT_TRUE(box.colorTransform.isIdentity());
}

TEST_F(TextBoxTest, TransformRectsMoveGlyphPieces) {
    TextBox box(50, 20);
    box.setText("a");
    auto rects = box.getCharRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Rectangle(2, 3, 5, 7));
    std::vector<ColorTransform> fades = {ColorTransform(1, 1, 1, 0.5)};
    // Each rectangle is lifted from the bitmap and drawn again at the point with the same index,
    // through the transform with that index. The place it came from is left as plain background.
    box.applyTranformRects(rects, {Point(10, 8)}, &fades);
    EXPECT_EQ(box.bitmapData->getPixel32(2, 3), 0xFF111111u); // moved away
    uint32_t moved = box.bitmapData->getPixel32(10, 8);
    EXPECT_NE(moved, 0xFF111111u);
    EXPECT_NE(moved, 0xFFF7F7F7u); // half faded over the background
}
