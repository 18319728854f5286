// The epilogue: which lines each ending tells and in what order, the first ascension, and
// walking through the lines with the menu key held down to the closing fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "UiGameFixture.h"
#include "engine/Epilogue.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"
#include "util/Rng.h"

namespace {

// Builds epilogues under chosen profiles and compares their lines with what a second generator,
// started from the same seed, predicts. The sweep strips the ascension lines from the front and
// the closing lines from the back, then hands the middle to checkEnding. The fixture's live() must
// run before an Epilogue is made, because the constructor reads the settings and the game's minion
// and itself marks the profile ascended. The other two tests make two epilogues in a row, and
// drive one through the running game frame by frame.
const std::string HUSBAND_NAME = "orlo";

struct Profile {
    bool ascended, hasDied, minionConsumed, minion;
};

// Searching backwards from position 0 can match only at the very start; a string shorter than head
// gives false.
bool startsWith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

template <size_t N> bool inDeck(const std::array<std::string, N>& deck, const std::string& s) {
    return std::find(deck.begin(), deck.end(), s) != deck.end();
}

class EpilogueTest : public UiGameFixture {
  protected:
    std::shared_ptr<Minion> husband;

    void configure() override { Game::ONLINE = false; }

    void live(const Profile& p) {
        UserData::settings["ascended"] = p.ascended;
        UserData::settings["hasDied"] = p.hasDied;
        UserData::settings["minionConsumed"] = p.minionConsumed;
        // Kept across calls: a profile without a minion sets game->minion to null, and a later one
        // with a minion puts this same object back.
        if (!husband) husband = game->minion ? game->minion : std::make_shared<Minion>();
        husband->uniqueNameStr = HUSBAND_NAME;
        husband->active = true;
        game->minion = p.minion ? husband : nullptr;
    }
};

// The lines of the ending itself, checked against the draws the generator gives for seed.
void checkEnding(int type, uint32_t seed, bool minion, const std::vector<std::string>& ending) {
    // The draws below must follow the constructor's own order, since one extra or missing draw
    // shifts every later value.
    Rng draws(seed);
    if (type == Epilogue::HUSBAND) {
        ASSERT_EQ(ending.size(), 3u);
        // Gives 0 to 3; only 2 and 3 are looked for as a numeral in the line.
        const int children = draws.rangeInt(4);
        if (children >= 2) {
            EXPECT_NE(ending[1].find(std::to_string(children)), std::string::npos) << ending[1];
        }
        return;
    }
    if (type == Epilogue::EMPTY_HANDED) {
        ASSERT_EQ(ending.size(), 6u);
        std::set<std::string> calamities(ending.begin() + 2, ending.begin() + 5);
        EXPECT_EQ(calamities.size(), 3u) << "three different calamities";
        for (const auto& line : calamities)
            EXPECT_TRUE(inDeck(Epilogue::CALAMITIES, line)) << line;
        return;
    }
    // The short circuit matters: NO_HUSBAND takes no draw here, so its first draw is the years,
    // while YENDOR spends one on the choice and draws the years second.
    const bool ruler = type == Epilogue::NO_HUSBAND || draws.value() < 0.5;
    if (ruler) {
        ASSERT_EQ(ending.size(), minion ? 5u : 4u);
        const int years = 20 + draws.rangeInt(20);
        EXPECT_GE(years, 20);
        EXPECT_LE(years, 39);
        // The spaces make the number match as a whole word.
        EXPECT_NE(ending[1].find(" " + std::to_string(years) + " "), std::string::npos)
            << ending[1];
        if (minion) {
            EXPECT_NE(ending[3].find(HUSBAND_NAME), std::string::npos) << ending[3];
        }
        return;
    }
    ASSERT_EQ(ending.size(), minion ? 4u : 3u);
    const std::string& deeds = ending[1];
    ASSERT_TRUE(startsWith(deeds, "she ")) << deeds;
    bool found = false;
    // The picks are not predicted from the seed; every ordered pair of different deeds is tried
    // instead.
    for (const auto& first : Epilogue::DEEDS)
        for (const auto& second : Epilogue::DEEDS)
            if (first != second && deeds == "she " + first + " and " + second) found = true;
    EXPECT_TRUE(found) << "two different deeds: " << deeds;
    if (minion) {
        EXPECT_TRUE(startsWith(ending[3], HUSBAND_NAME)) << ending[3];
    }
}

} // namespace

TEST_F(EpilogueTest, EachEndingTellsItsLinesInOrder) {
    const int types[] = {Epilogue::YENDOR, Epilogue::NO_HUSBAND, Epilogue::HUSBAND,
                         Epilogue::EMPTY_HANDED};
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (int type : types)
            for (int bits = 0; bits < 16; ++bits) {
                // Each bit is one flag: bits 5 (0101) is an ascended profile whose minion was
                // consumed, with no minion now.
                const Profile p{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
                // The no-husband ending is chosen only when the minion is gone.
                if (type == Epilogue::NO_HUSBAND && p.minion) continue;
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " type " << type << " profile bits " << bits);
                live(p);
                // Reseeded for each epilogue so that its draws start where checkEnding's do.
                game->random = Rng(seed);
                Epilogue e(type, game.get());
                const auto& lines = e.lines;
                // The shortest is a 3-line ending plus 2 closing lines; the longest is 3 ascension
                // lines, 6 empty-handed ones, the return and 2 closing lines.
                ASSERT_GE(lines.size(), 5u);
                ASSERT_LE(lines.size(), 12u);
                size_t at = 0;
                if (!p.ascended) {
                    EXPECT_EQ(lines[2], Player::ASCENDED_UNIQUE_NAME_STR);
                    at = 3;
                }
                // The husband ending has the return line even when game->minion is null.
                const bool returns = !p.minionConsumed && (type == Epilogue::HUSBAND || p.minion);
                const size_t endingEnd = lines.size() - 2 - (returns ? 1 : 0);
                ASSERT_LE(at, endingEnd);
                // A fatal assertion in there leaves only checkEnding, so the checks below still
                // run.
                checkEnding(type, seed, p.minion,
                            std::vector<std::string>(lines.begin() + long(at),
                                                     lines.begin() + long(endingEnd)));
                if (returns && type != Epilogue::HUSBAND) {
                    EXPECT_TRUE(startsWith(lines[endingEnd], "eventually " + HUSBAND_NAME));
                }
                const std::string& time = lines[lines.size() - 2];
                EXPECT_NE(time.find("\n\n"), std::string::npos) << "two paragraphs";
                EXPECT_EQ(time.find("as it had each time") != std::string::npos, p.hasDied);
                EXPECT_EQ(e.index, 1u);
                EXPECT_EQ(e.currentStr, lines[0]);
                EXPECT_TRUE(UserData::settings["ascended"].toBool());
            }
}

TEST_F(EpilogueTest, TheFirstWinAscendsAndRebuildsTheFocusPrompt) {
    live({false, false, false, true});
    const auto before = game->focusPrompt;
    Epilogue first(Epilogue::HUSBAND, game.get());
    EXPECT_TRUE(UserData::settings["ascended"].toBool());
    EXPECT_NE(game->focusPrompt, before) << "the prompt now reads as for an ascended profile";
    const auto after = game->focusPrompt;
    Epilogue later(Epilogue::HUSBAND, game.get());
    // The lengths can be compared without reseeding, as the husband ending has 3 lines whatever is
    // drawn.
    EXPECT_EQ(later.lines.size() + 3, first.lines.size()) << "no ascension the second time";
    EXPECT_EQ(game->focusPrompt, after);
}

TEST_F(EpilogueTest, HoldingTheMenuKeyWalksToTheClosingFade) {
    live({true, false, false, true});
    stage->activate();
    frames(2);
    UserData::gameState["husband"] = true;
    game->epilogueInit();
    ASSERT_EQ(game->state, Game::EPILOGUE);
    // This reference is good only while the game keeps its epilogue, so it is not used after the
    // key is released.
    Epilogue& e = *game->epilogue;
    EXPECT_EQ(e.prompt->text(),
              "press menu key (" + Key::keyString(Key::custom[Game::MENU_KEY]) + ") to advance");
    EXPECT_EQ(e.textBox->text(), e.lines[0]);
    game->menuToggle();
    EXPECT_EQ(game->state, Game::EPILOGUE) << "the menu does not open";

    const int menuKey = Key::custom[Game::MENU_KEY];
    Key::onKeyDown(menuKey);
    // The limit turns an epilogue that never advances into a failed assertion instead of an
    // endless loop.
    int guard = 0;
    while (!game->transition->active && guard++ < 1000)
        frames(1);
    ASSERT_TRUE(game->transition->active);
    EXPECT_EQ(e.index, e.lines.size()) << "every line was shown on one held key";
    EXPECT_EQ(e.textBox->text(), e.lines.back());
    EXPECT_EQ(game->transition->textBox->text(), "dungeons");
    // Held on the last line, the fade starts over every frame and never reaches black.
    frames(60);
    EXPECT_TRUE(game->epilogue);
    EXPECT_EQ(game->state, Game::EPILOGUE);

    Key::onKeyUp(menuKey);
    guard = 0;
    // With the key up the fade can run to its end, which drops the epilogue and starts the new
    // game.
    while (game->epilogue && guard++ < 1000)
        frames(1);
    EXPECT_FALSE(game->epilogue);
    EXPECT_EQ(game->state, Game::GAME) << "a new game";
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, 1);
}
