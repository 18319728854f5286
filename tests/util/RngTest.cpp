/*
 * Holds the generator, the shuffle and Pixel to worked values. To check how many draws a call uses
 * up, two generators with the same seed run side by side, one through the call and one through
 * step(), and their next values must agree.
 */
#include <gtest/gtest.h>

#include "geom/Pixel.h"
#include "util/Rng.h"
#include "util/randomiseArray.h"

TEST(Rng, WorkedValuesForSeedOne) {
    Rng r(1);
    EXPECT_NEAR(r.value(), 7.8266e-06, 1e-9);
    // The first state is 1 * 16807; divided by 2147483647 it gives the value above.
    EXPECT_EQ(static_cast<uint32_t>(r.r), 16807u);
    EXPECT_NEAR(r.value(), 0.131537788, 1e-9);
    EXPECT_NEAR(r.value(), 0.755605322, 1e-9);

    Rng s(1);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(s.rangeInt(10));
    EXPECT_EQ(got, (std::vector<int>{0, 1, 7, 4, 5}));
}

TEST(Rng, ZeroSeedTakesTheClockAndSeedSurvivesReseeding) {
    Rng r(0);
    EXPECT_NE(r.seed, 0u);
    Rng s(77);
    s.r = 12345;
    EXPECT_EQ(s.seed, 77u);
    s.value();
    EXPECT_EQ(s.seed, 77u);
}

TEST(Rng, StatesThatAreMultiplesOfTheModulusStillVary) {
    // Both seeds are 0 modulo 2147483647, the second being twice it, and multiplying alone would
    // never leave 0.
    for (uint32_t seed : {2147483647u, 4294967294u}) {
        Rng r(seed);
        double a = r.value(), b = r.value();
        EXPECT_NE(a, b) << seed;
        r.r = seed;
        EXPECT_NE(r.value(), r.value()) << seed;
    }
    Rng z(5);
    z.r = 0;
    EXPECT_NE(z.value(), z.value());
}

TEST(Rng, RangeIntOfOneIsZeroAndDraws) {
    Rng a(9), b(9);
    EXPECT_EQ(a.rangeInt(1), 0);
    b.step();
    EXPECT_EQ(a.value(), b.value());
}

TEST(RandomiseArray, WorkedShuffleAndDrawCounts) {
    Rng r(1);
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    randomiseArray(v, r);
    EXPECT_EQ(v, (std::vector<int>{5, 4, 2, 9, 8, 7, 3, 6, 1, 0}));

    Rng a(3), b(3);
    std::vector<int> empty;
    randomiseArray(empty, a);
    EXPECT_EQ(a.value(), b.value());
    std::vector<int> one{42};
    // The empty vector used no draw; a single element uses one.
    randomiseArray(one, a);
    b.step();
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(a.value(), b.value());
}

TEST(Pixel, DistanceTextAndCopy) {
    Pixel a(1, -2), b(-3, 4);
    EXPECT_EQ(a.mDist(b), 10);
    EXPECT_EQ(b.mDist(a), 10);
    EXPECT_EQ(a.mDist(a), 0);
    EXPECT_EQ(a.toString(), "(1,-2)");
    EXPECT_EQ(a.copy(), a);
}
