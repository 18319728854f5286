/*
 * Checks rectangle, matrix and colour arithmetic against results worked out by hand. Rectangles
 * treat the right and bottom edges as outside and sizes of zero or less as empty. Matrix calls
 * take effect in the order they are made, while concat on a colour transform applies its argument
 * first, so the two concat methods compose in opposite orders.
 */
#include "runtime/ColorTransform.h"
#include "runtime/Matrix.h"
#include "runtime/Rectangle.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

TEST(RectangleOps, IntersectionUnionAndContainment) {
    Rectangle a(0, 0, 10, 10);
    struct Case {
        Rectangle b, inter, uni;
        bool intersects, containsRect;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}, true, false},
        {{2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}, true, true},
        {{10, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 15, 10}, false, false}, // touching edges only
        {{-5, -5, 2, 2}, {0, 0, 0, 0}, {-5, -5, 15, 15}, false, false},
        {{3, 3, 0, 4}, {0, 0, 0, 0}, {0, 0, 10, 10}, false, false}, // empty: ignored by union
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.intersection(c.b), c.inter) << c.b.toString();
        EXPECT_EQ(a.unionWith(c.b), c.uni) << c.b.toString();
        EXPECT_EQ(a.intersects(c.b), c.intersects) << c.b.toString();
        EXPECT_EQ(a.containsRect(c.b), c.containsRect) << c.b.toString();
    }
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_TRUE(a.contains(9.99, 9.99));
    EXPECT_FALSE(a.contains(10, 5)); // right and bottom edges are outside
    Rectangle r(1, 2, 3, 4);
    // The offset gives (2, 3, 3, 4); inflating by 1 and 2 moves each side outwards, so the width
    // grows by 2 and the height by 4.
    r.offset(1, 1);
    r.inflate(1, 2);
    EXPECT_EQ(r, Rectangle(1, 1, 5, 8));
    EXPECT_TRUE(Rectangle(1, 1, 0, 5).isEmpty());
    EXPECT_TRUE(Rectangle(1, 1, -2, 5).isEmpty());
}

// The tolerance is needed because a cosine of pi / 2 in floating point is not exactly zero.
void expectPoint(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(MatrixOps, ComposeInOrderOfCalls) {
    Matrix m;
    m.translate(10, 0);
    m.scale(2, 3); // applies after the move: the move is scaled too
    expectPoint(m.transformPoint(Point(1, 1)), 22, 3);

    Matrix r;
    r.rotate(std::numbers::pi / 2); // clockwise on screen: +x goes to +y
    expectPoint(r.transformPoint(Point(1, 0)), 0, 1);

    Matrix mirror;
    // x = 2 is mirrored to -2, then moved by 5 to 3.
    mirror.scale(-1, 1);
    mirror.translate(5, 0);
    expectPoint(mirror.transformPoint(Point(2, 7)), 3, 7);

    Matrix a(1, 0, 0, 1, 3, 4), b(2, 0, 0, 2, 0, 0);
    a.concat(b); // a, then b
    // (1 + 3) * 2 = 8 and (1 + 4) * 2 = 10; the delta form below leaves out the translation and
    // gives 2 and 2.
    expectPoint(a.transformPoint(Point(1, 1)), 8, 10);
    expectPoint(a.deltaTransformPoint(Point(1, 1)), 2, 2);
}

TEST(MatrixOps, InvertUndoesAndSingularIsSafe) {
    Matrix m;
    m.createBox(2, -3, 0.7, 5, -6);
    Matrix inv = m.inverted();
    Point p = inv.transformPoint(m.transformPoint(Point(3.5, -1.25)));
    expectPoint(p, 3.5, -1.25);
    // The determinant is zero, so no inverse exists; only finite values are required of the
    // result.
    Matrix s(0, 0, 0, 0, 4, 5);
    s.invert();
    EXPECT_TRUE(std::isfinite(s.a) && std::isfinite(s.tx));
}

TEST(ColorTransformOps, ApplyClampsAndConcatAppliesSecondFirst) {
    ColorTransform half(0.5, 1, 1, 0.5);
    // Alpha and red are 255 * 0.5 = 127.5, cut down to 0x7F rather than rounded up.
    EXPECT_EQ(half.apply(0xFFFF8040), 0x7F7F8040u);
    ColorTransform offs(1, 1, 1, 1, 100, -100, 0, 0);
    // Red 200 + 100 is clamped to 255, and green 200 - 100 gives 100, which is 0x64.
    EXPECT_EQ(offs.apply(0xFFC8C8C8), 0xFFFF64C8u);

    ColorTransform a(2, 1, 1, 1, 10, 0, 0, 0); // r*2 + 10
    ColorTransform b(1, 1, 1, 1, 5, 0, 0, 0);  // r + 5
    a.concat(b);                               // (r + 5) * 2 + 10
    EXPECT_DOUBLE_EQ(a.redMultiplier, 2);
    EXPECT_DOUBLE_EQ(a.redOffset, 20);
    EXPECT_EQ(a.apply(0xFF100000) >> 16 & 0xFF, uint32_t((0x10 + 5) * 2 + 10));

    ColorTransform tint;
    // setColor replaces red, green and blue whatever the input, but the alpha of 0x80 passes
    // through.
    tint.setColor(0x123456);
    EXPECT_EQ(tint.apply(0x80FFFFFF), 0x80123456u);
    EXPECT_EQ(tint.color(), 0x123456u);
}

} // namespace
