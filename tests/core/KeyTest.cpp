// The keyboard state: held keys, the key table, the key log and the labels.
#include <gtest/gtest.h>

#include "ui/Key.h"

namespace {

// Key holds its state in static members, so the fixture resets it both before and after a test;
// otherwise held keys, the log or lockOut would leak from one test into the next.
class KeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Key::resetForTests();
        Key::init();
        Key::custom = Key::defaultKeys();
        Key::hotKeyTotal = 10;
    }
    void TearDown() override { Key::resetForTests(); }
    static void press(int code) { Key::onKeyDown(code); }
    static void release(int code) { Key::onKeyUp(code); }
    // Each code is released before the next goes down, so nothing stays held afterwards and each
    // code adds a single log entry.
    static void type(const std::vector<int>& codes) {
        for (int c : codes) {
            press(c);
            release(c);
        }
    }
};

TEST_F(KeyTest, DefaultTable) {
    EXPECT_EQ(Key::defaultKeys(),
              (std::vector<int>{87, 83, 65, 68, 32, 70, 90, 88, 67, 86, 77, 49, 50, 51, 52}));
}

TEST_F(KeyTest, KeyStringOverTheLabelTable) {
    const std::pair<int, const char*> labels[] = {
        {8, "bsp"},   {9, "tab"},   {13, "ent"}, {16, "sht"}, {17, "ctr"}, {20, "cpl"},
        {27, "esc"},  {32, "spc"},  {33, "pgu"}, {34, "pgd"}, {35, "end"}, {36, "hom"},
        {37, "lft"},  {38, "up"},   {39, "rgt"}, {40, "dwn"}, {45, "ins"}, {46, "del"},
        {107, "n +"}, {109, "n -"}, {186, ":"},  {187, "+"},  {188, ","},  {189, "-"},
        {190, "."},   {191, "?"},   {222, "'"},  {96, "n 0"}, {97, "n 1"}, {105, "n 9"},
        {65, "A"},    {90, "Z"},    {48, "0"},   {57, "9"}};
    for (const auto& [code, label] : labels)
        EXPECT_EQ(Key::keyString(code), label) << code;
}

TEST_F(KeyTest, HeldKeyCountsOnceButEveryRepeatIsLogged) {
    press(Key::A);
    press(Key::A);
    press(Key::A);
    EXPECT_EQ(Key::keysPressed, 1);
    // The log holds ten codes and starts filled with zeros: three presses push out three zeros,
    // leaving seven ahead of the 65s.
    EXPECT_EQ(Key::keyLogString, "0,0,0,0,0,0,0,65,65,65");
    release(Key::A);
    EXPECT_EQ(Key::keysPressed, 0);
    EXPECT_FALSE(Key::isDown(Key::A));
}

TEST_F(KeyTest, KeyUpOfAKeyNotHeldChangesNothing) {
    press(Key::A);
    release(Key::B); // went down before we had the keyboard
    EXPECT_EQ(Key::keysPressed, 1);
    EXPECT_TRUE(Key::isDown(Key::A));
    release(Key::A);
    // The second release finds A already up, so the count must stay at 0 and not fall to -1.
    release(Key::A);
    EXPECT_EQ(Key::keysPressed, 0);
}

TEST_F(KeyTest, LockOutHidesHeldKeysButStillCountsAndLogs) {
    // lockOut masks the queries, not the bookkeeping. Once it is lifted, W reads as held without a
    // new press.
    Key::lockOut = true;
    press(Key::W);
    EXPECT_FALSE(Key::isDown(Key::W));
    // Entry 0 of the default table is 87, the code of W, so customDown(0) asks about the key just
    // pressed.
    EXPECT_FALSE(Key::customDown(0));
    EXPECT_EQ(Key::keysPressed, 1);
    EXPECT_EQ(Key::keyLog.back(), Key::W);
    Key::lockOut = false;
    EXPECT_TRUE(Key::customDown(0));
}

TEST_F(KeyTest, CustomDownNeedsTheTable) {
    Key::custom.clear();
    press(Key::W);
    EXPECT_FALSE(Key::customDown(0));
}

TEST_F(KeyTest, ClearKeysAndDeactivation) {
    press(Key::A);
    press(Key::B);
    Key::onDeactivate();
    EXPECT_EQ(Key::keysPressed, 0);
    EXPECT_FALSE(Key::isDown(Key::A));
}

TEST_F(KeyTest, MatchLogComparesWholeCodes) {
    EXPECT_TRUE(Key::matchLog(""));
    // Ten codes fill the log exactly, pushing out the zeros it began with.
    type({38, 38, 40, 40, 37, 39, 37, 39, 66, 65});
    EXPECT_TRUE(Key::matchLog(Key::CHEAT_CODE));
    EXPECT_TRUE(Key::matchLog("66,65"));
    EXPECT_FALSE(Key::matchLog("6,65")); // the tail of "66" is not the code 6
    // This pattern has one code more than the log, so it cannot fit.
    EXPECT_FALSE(Key::matchLog(Key::keyLogString + ",1"));
}

TEST_F(KeyTest, AnOldestCodeEndingInThePatternsDigitsDoesNotMatch) {
    // 138 ends in "38", the cheat's first code: a text comparison would match.
    type({138, 38, 40, 40, 37, 39, 37, 39, 66, 65});
    EXPECT_FALSE(Key::matchLog("38,38,40,40,37,39,37,39,66,65"));
}

TEST_F(KeyTest, EmptiedLogTextMatchesNothingUntilTheNextPress) {
    type({38, 38, 40, 40, 37, 39, 37, 39, 66, 65});
    // Clearing the text leaves the stored codes alone. The next press drops the oldest 38, appends
    // 65 and builds the text again from the ten codes.
    Key::keyLogString.clear();
    EXPECT_FALSE(Key::matchLog(Key::CHEAT_CODE));
    press(Key::A);
    EXPECT_EQ(Key::keyLogString, "38,40,40,37,39,37,39,66,65,65");
}

} // namespace
