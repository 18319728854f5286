// The embedded story lines: eleven lists of the set sizes, short plain lines, the ward in
// its set places, and the glyph codes drawn for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "engine/Writing.h"
#include "runtime/DisplayObject.h"
#include "util/Rng.h"

namespace {

// Letters, blanks and the few marks the wall font draws; nothing else, and not empty.
bool plainLine(const std::string& line) {
    // The cast to unsigned char is needed because std::isalpha is undefined for negative values,
    // which a plain char may hold. The empty check comes first because all_of is true for an empty
    // range.
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) ||
               std::string(" !',-?").find(c) != std::string::npos;
    });
}

TEST(StoryData, ElevenListsOfShortPlainLines) {
    ASSERT_TRUE(Writing::decodeStory());
    const std::vector<size_t> sizes = {7, 7, 6, 6, 8, 13, 6, 7, 14, 12, 5};
    // Wards expected per list, in the same order as sizes. They add up to 6, which leaves 85 other
    // lines of the 91.
    const std::vector<int> wards = {0, 0, 1, 0, 1, 1, 0, 0, 3, 0, 0};
    ASSERT_EQ(Writing::story.size(), sizes.size());
    size_t total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto& lines = Writing::story[i];
        EXPECT_EQ(lines.size(), sizes[i]) << "level " << i + 1;
        total += lines.size();
        int ward = 0;
        std::set<std::string> distinct;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 51u) << line;
            EXPECT_TRUE(plainLine(line)) << line;
            ward += line == "elbereth";
            // The ward may repeat within a list, as the ninth holds it three times, so it is kept
            // out of the duplicate check. The set is made anew for each list, so a line shared by
            // two lists passes.
            if (line != "elbereth") {
                EXPECT_TRUE(distinct.insert(line).second) << line;
            }
        }
        EXPECT_EQ(ward, wards[i]) << "level " << i + 1;
    }
    EXPECT_EQ(total, 91u);
}

TEST(StoryData, GlyphCodesAreSevenShapesAndTheWardLooksAlike) {
    Rng random(4242);
    Writing::createStoryCharCodes(random);
    ASSERT_EQ(Writing::storyCharCodes.size(), Writing::story.size());
    // Going through a set drops duplicates, so the size of 11 also proves that many different
    // shapes.
    const std::set<int> shapes(Writing::CHAR_SHAPES.begin(), Writing::CHAR_SHAPES.end());
    EXPECT_EQ(shapes.size(), 11u);
    std::set<std::string> codes;
    for (size_t i = 0; i < Writing::story.size(); ++i) {
        ASSERT_EQ(Writing::storyCharCodes[i].size(), Writing::story[i].size());
        for (size_t j = 0; j < Writing::story[i].size(); ++j) {
            const std::string& code = Writing::storyCharCodes[i][j];
            // A code is a list of numbers parted by commas. Each part must parse and be a known
            // shape, and n ends as the number of parts.
            std::stringstream in(code);
            int n = 0;
            for (std::string part; std::getline(in, part, ','); ++n)
                EXPECT_TRUE(shapes.count(std::stoi(part))) << code;
            EXPECT_EQ(n, Writing::CHAR_TOTAL) << code;
            if (Writing::story[i][j] == "elbereth") {
                EXPECT_EQ(code, Writing::elberethCode);
            } else
                codes.insert(code);
        }
    }
    // With 85 lines besides the ward, more than 80 distinct codes leaves room for at most four
    // chance repeats. It also fails if the lists were empty and the loops above checked nothing.
    EXPECT_GT(codes.size(), 80u) << "other lines draw their own glyphs";
    // The ward's glyphs are the first seven draws; the same generator gives the same codes.
    Rng again(4242);
    EXPECT_EQ(Writing::getCode(again), Writing::elberethCode);
    // This must be a copy: the next call fills the same static lists, and a reference would
    // compare them with themselves.
    const auto first = Writing::storyCharCodes;
    Rng replay(4242);
    Writing::createStoryCharCodes(replay);
    EXPECT_EQ(Writing::storyCharCodes, first);
}

TEST(StoryData, AWritingCoversItsTileAndBoth) {
    // The list is static and shared, so it is emptied here for the exact comparison below and
    // again at the end for whatever runs next.
    Writing::writings.clear();
    auto ward = Writing::create(5, 3, "elbereth", 2, 0);
    auto note = Writing::create(9, 3, "a note", 2, 1);
    EXPECT_EQ(ward->name, Writing::ELBERETH);
    EXPECT_EQ(note->name, Writing::MESSAGE);
    // The area is three tiles wide and centred on the writing's tile: for column 5, x is (5 - 1) *
    // 16 = 64 and the width 3 * 16 = 48, while y is 3 * 16 = 48.
    EXPECT_EQ(ward->rect.x, 64);
    EXPECT_EQ(ward->rect.y, 48);
    EXPECT_EQ(ward->rect.width, 48);
    EXPECT_EQ(ward->rect.height, 16);
    EXPECT_TRUE(ward->callMain);
    EXPECT_TRUE(ward->addToEntities);
    EXPECT_FALSE(ward->firstReading);
    EXPECT_FALSE(ward->gfx->visible);
    EXPECT_EQ(Writing::writings, (std::vector<std::shared_ptr<Writing>>{ward, note}));
    Writing::writings.clear();
}

} // namespace
