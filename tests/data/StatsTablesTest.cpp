// The embedded race and item tables decode whole and hold the values the game is tuned by.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Character.h"
#include "engine/Item.h"

namespace {

// The decoded tables are static members shared by the tests here, which only read them, so the
// order in which the tests run does not matter.
class StatsTables : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, not before each one. Without it the tables
    // might still be empty when a test indexes them.
    static void SetUpTestSuite() {
        ASSERT_TRUE(Character::decodeStats());
        ASSERT_TRUE(Item::decodeStats());
    }
};

// The table is stored by column: stats[column][race]. Each column must therefore have an entry for
// each of the 23 races, since a short one would leave the last races without a value.
TEST_F(StatsTables, RaceTableIs23RacesBy28Columns) {
    const auto& s = Character::stats;
    ASSERT_EQ(s.size(), 28u);
    for (const auto& [column, values] : s.items()) {
        ASSERT_TRUE(values.is_array()) << column;
        EXPECT_EQ(values.size(), 23u) << column;
    }
    // The size check above and these 28 names together pin the exact set of columns: a renamed
    // column would keep the count but fail here.
    for (const char* column : {"names",
                               "sex",
                               "undeads",
                               "widths",
                               "groups",
                               "death strings",
                               "voices",
                               "healths",
                               "health levels",
                               "attacks",
                               "attack levels",
                               "defences",
                               "defence levels",
                               "damages",
                               "damage levels",
                               "attack speeds",
                               "attack speed levels",
                               "speeds",
                               "speed levels",
                               "pauses",
                               "knockbacks",
                               "stuns",
                               "endurances",
                               "braveries",
                               "specials",
                               "unique names",
                               "elite names",
                               "descriptions"})
        EXPECT_TRUE(s.contains(column)) << column;
}

// Samples cells from different columns and races. The right column lengths alone would not reveal
// values that had slipped by one race.
TEST_F(StatsTables, RaceCells) {
    const auto& s = Character::stats;
    EXPECT_EQ(s["names"][Character::UMBER_HULK], "umber hulk");
    EXPECT_EQ(s["names"][Character::MIND_FLAYER], "mind flayer");
    EXPECT_EQ(s["groups"][Character::WEREWOLF], "fae");
    EXPECT_EQ(s["groups"][Character::BALROG], "demon");
    EXPECT_EQ(s["death strings"][Character::GORGON], "petrified");
    EXPECT_EQ(s["widths"][Character::BALROG], 10);
    EXPECT_EQ(s["undeads"][Character::SKELETON], 1);
    // The cell is converted to a double first, because the DOUBLE_EQ comparison takes plain
    // doubles and not JSON values.
    EXPECT_DOUBLE_EQ(s["defence levels"][Character::SKELETON].get<double>(), 0.045);
    EXPECT_DOUBLE_EQ(s["attack speed levels"][Character::ORC].get<double>(), 0.0015);
    EXPECT_DOUBLE_EQ(s["speed levels"][Character::SKELETON].get<double>(), 0.031);
    EXPECT_EQ(s["pauses"][Character::GOLEM], 80);
    EXPECT_DOUBLE_EQ(s["braveries"][Character::NYMPH].get<double>(), 0.3);
    EXPECT_EQ(s["voices"][Character::DROW].size(), 4u);
    // A silent race has a list with one empty string, not an empty list, so picking an entry from
    // it still works.
    EXPECT_EQ(s["voices"][Character::ROGUE], nlohmann::json::array({""}));
    EXPECT_EQ(s["specials"][Character::RAKSHASA], "chaos attack");
    EXPECT_EQ(s["elite names"][Character::BALROG], "the balrog");
    EXPECT_EQ(s["unique names"][Character::SKELETON], nlohmann::json::array({"@"}));
}

TEST_F(StatsTables, FemaleRacesAreTheFiveNamed) {
    std::vector<int> female;
    // Races are visited in rising order, so the expected list has to be written in the order of
    // the race constants; a new female race must be inserted at its own place.
    for (int r = 0; r < Character::RACE_TOTAL; ++r)
        if (Character::stats["sex"][r] == Character::FEMALE) female.push_back(r);
    EXPECT_EQ(female, (std::vector<int>{Character::ROGUE, Character::NYMPH, Character::VAMPIRE,
                                        Character::GORGON, Character::BANSHEE}));
}

TEST_F(StatsTables, LevelOneRogueStatsFollowFromTheTable) {
    const auto& s = Character::stats;
    // A stat is its base plus the per-level step times the level, so level 1 already includes one
    // step. Row 0 is the rogue.
    auto at = [&](const char* base, const char* per, int level) {
        return s[base][0].get<double>() + s[per][0].get<double>() * level;
    };
    // The sums are of decimal fractions that binary doubles hold only approximately, hence a small
    // tolerance instead of equality.
    EXPECT_NEAR(at("healths", "health levels", 1), 4, 1e-9);
    EXPECT_NEAR(at("attacks", "attack levels", 1), 0.35, 1e-9);
    EXPECT_NEAR(at("defences", "defence levels", 1), 0.26, 1e-9);
    EXPECT_NEAR(at("damages", "damage levels", 1), 1.2, 1e-9);
    EXPECT_NEAR(at("attack speeds", "attack speed levels", 1), 0.052, 1e-9);
    EXPECT_NEAR(at("speeds", "speed levels", 1), 2.53, 1e-9);
}

TEST_F(StatsTables, ItemTableColumns) {
    const auto& s = Item::stats;
    ASSERT_EQ(s.size(), 23u);
    // These are all 23 columns, so with the size check no unlisted column can slip in. Weapon
    // columns have 24 entries and armour columns 21. Runes are uneven: 21 names but only 20
    // descriptions, so the last rune number has no description to index.
    const std::pair<const char*, size_t> columns[] = {
        {"weapon names", 24},        {"armour names", 21},         {"unique weapon names", 24},
        {"unique armour names", 21}, {"rune names", 21},           {"rune descriptions", 20},
        {"weapon ranges", 24},       {"weapon damages", 24},       {"weapon damage levels", 24},
        {"weapon attacks", 24},      {"weapon attack levels", 24}, {"weapon impacts", 24},
        {"weapon knockbacks", 24},   {"weapon stuns", 24},         {"weapon butchers", 24},
        {"armour positions", 21},    {"armour defences", 21},      {"armour defence levels", 21},
        {"armour endurances", 21},   {"weapon specials", 24},      {"armour specials", 21},
        {"weapon descriptions", 24}, {"armour descriptions", 21}};
    for (const auto& [column, length] : columns) {
        ASSERT_TRUE(s.contains(column)) << column;
        EXPECT_EQ(s[column].size(), length) << column;
    }
}

TEST_F(StatsTables, ItemCells) {
    const auto& s = Item::stats;
    EXPECT_EQ(s["weapon names"][Item::GUN_LEECH], "gun leech");
    // Ranges are bit flags that can be combined: the gun blade is both a melee and a missile
    // weapon, so a range must be tested with a mask and not by equality with one flag.
    EXPECT_EQ(s["weapon ranges"][Item::GUN_BLADE], Item::MELEE | Item::MISSILE);
    EXPECT_EQ(s["weapon ranges"][Item::BOMB], Item::THROWN);
    EXPECT_DOUBLE_EQ(s["weapon damage levels"][Item::LIGHTNING].get<double>(), 0.3);
    EXPECT_DOUBLE_EQ(s["weapon butchers"][Item::LEECH_WEAPON].get<double>(), 0.15);
    EXPECT_EQ(s["weapon impacts"][Item::SPEAR], 6);
    EXPECT_EQ(s["weapon specials"][Item::CORVALE], "penetrating equality");
    EXPECT_EQ(s["armour names"][Item::INVISIBILITY], "_");
    EXPECT_EQ(s["armour positions"][Item::FLIES], Item::FULL_BODY);
    EXPECT_EQ(s["armour positions"][Item::FEZ], Item::HAT);
    EXPECT_DOUBLE_EQ(s["armour endurances"][Item::HELMET].get<double>(), 0.4);
    EXPECT_EQ(s["rune names"][Item::IDENTIFY], "identify");
    // Some runes have only a question mark as their name in the table itself, so a question mark
    // does not always mean that the name has yet to be revealed.
    EXPECT_EQ(s["rune names"][Item::CHAOS], "?");
    EXPECT_EQ(s["rune names"][Item::FEMALE_POLYMORPH], "balance");
    EXPECT_EQ(s["rune descriptions"][Item::SLOW], "m a k e s  t h i n g s  s l o w e r");
    // The text is stored backwards on purpose; read from the end it says "makes thinking hard".
    EXPECT_EQ(s["rune descriptions"][Item::CONFUSION], "drah gnikniht sekam");
    EXPECT_EQ(s["weapon descriptions"][Item::COG], "?");
    EXPECT_EQ(s["armour descriptions"][Item::INVISIBILITY], "");
}

TEST_F(StatsTables, UniqueNameCountsMatchTheTables) {
    // One count per weapon, in the order of the weapon constants. The loop below runs to
    // WEAPON_TOTAL, so a new weapon needs an entry here or the loop reads past the array.
    const size_t weapons[] = {2, 2, 3, 1, 2, 2, 5, 2, 4, 2, 3, 3,
                              2, 1, 4, 2, 1, 3, 6, 4, 2, 2, 2, 2};
    // The same for armour. The 0 at index 18 is an armour with no unique names, so code that picks
    // one must cope with an empty list.
    const size_t armour[] = {2, 1, 3, 1, 2, 2, 3, 2, 1, 1, 3, 2, 2, 2, 3, 2, 2, 2, 0, 1, 2};
    for (int i = 0; i < Item::WEAPON_TOTAL; ++i)
        EXPECT_EQ(Item::stats["unique weapon names"][i].size(), weapons[i]) << i;
    for (int i = 0; i < Item::ARMOUR_TOTAL; ++i)
        EXPECT_EQ(Item::stats["unique armour names"][i].size(), armour[i]) << i;
}

// The embedded text is generated from the JSON beside it; an edit of one without
// re-running tools/embed_json.py would ship stale numbers.
TEST_F(StatsTables, EmbeddedTablesMatchTheirJsonFiles) {
    auto read = [](const std::string& name) {
        std::ifstream in(std::string(VESSAMINE_SOURCE_DIR) + "/src/data/" + name);
        std::stringstream text;
        text << in.rdbuf();
        // Parsing with exceptions turned off yields a discarded value for bad text. A file that
        // cannot be opened gives empty text and ends the same way, so the comparison fails instead
        // of the test throwing.
        return nlohmann::json::parse(text.str(), nullptr, false);
    };
    // Parsed values are compared, not text, so a change of spacing or key order in the JSON file
    // does not count as a difference.
    EXPECT_EQ(read("Character_statsData.json"), Character::stats);
    EXPECT_EQ(read("Item_statsData.json"), Item::stats);
}

} // namespace
