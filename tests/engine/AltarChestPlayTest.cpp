// Altars and chests of generated levels through the root loop: a prayer answered and the
// altar gone on the next visit; every chest of a deep level rolled as a mimic about one in
// five, and an opened chest not stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "core/CoreFixture.h"
#include "engine/Altar.h"
#include "engine/Chest.h"
#include "engine/ConsoleLines.h"
#include "engine/PlayedLevel.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "ui/Key.h"

namespace {

// Plays generated main dungeon levels through Game::main and checks what a prayer, an opened chest
// and repeated visits leave behind. The two play tests search for a level with the object they
// need, let play walk the rogue in, put her on its tile and press W for one frame. The outcome is
// read from the object, the console and the level itself. Counts to compare are taken before the
// key press, and the level is left and entered again to show what was kept. The mimic test only
// visits levels and never enters play.
class AltarChestPlay : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 41.0;
        store();
    }
    // In play, once she has walked in through the entrance.
    void play() {
        game->onFocus();
        game->state = Game::GAME;
        // The cap of 300 frames keeps a rogue who never reaches WALKING from hanging the test; the
        // loop then just ends and later checks fail.
        for (int i = 0; i < 300 && game->player->state != Character::WALKING; ++i)
            game->main();
    }
    int lines(const std::string& line) const {
        int k = 0;
        for (const auto& l : consoleLines(*game->console, 60))
            k += l == line;
        return k;
    }
};

TEST_F(AltarChestPlay, ARogueHoldingUpOnAnAltarGetsAMiracleAndTheLevelKeepsOneFewer) {
    std::shared_ptr<Altar> altar;
    int level = 1;
    // The increment runs once more after the altar is found, before the condition ends the loop,
    // hence the --level below: found on level 3, level becomes 4 and is set back to 3.
    for (; level <= 12 && !altar; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        const auto altars = played::entitiesOf<Altar>(*game);
        if (!altars.empty()) altar = altars.front();
    }
    --level;
    ASSERT_TRUE(altar) << "a level with an altar";
    const int stored = game->content->getAltars(level, Map::MAIN_DUNGEON);
    const int built = int(played::entitiesOf<Altar>(*game).size());
    play();
    // Fixing the generator's state here makes the draws from this frame on independent of how many
    // the search and the entrance used up.
    game->random.r = 5;
    played::setRogueOn(*game, altar->mapX, altar->mapY);
    for (int i = 0; i < 5; ++i)
        game->main();
    ASSERT_TRUE(altar->active);
    Key::onKeyDown(Key::W);
    game->main();
    Key::onKeyUp(Key::W);
    EXPECT_EQ(altar->state, Altar::ACTIVE);
    EXPECT_EQ(lines("ROGUE PRAYS TO RNG, GOD OF CHAOS..."), 1);
    // Ends on the frame the altar breaks; the 30 extra frames are only slack before the check
    // below fails.
    for (int i = 0; i < Altar::ACTIVE_DELAY + 30 && altar->active; ++i)
        game->main();
    EXPECT_FALSE(altar->active);
    EXPECT_EQ(game->content->getAltars(level, Map::MAIN_DUNGEON), stored - 1);

    game->setLevel(level + 1, Map::MAIN_DUNGEON);
    game->setLevel(level, Map::MAIN_DUNGEON);
    EXPECT_LE(int(played::entitiesOf<Altar>(*game).size()), built - 1);
}

TEST_F(AltarChestPlay, AnOpenedChestIsGoneOnTheNextVisit) {
    std::shared_ptr<Chest> chest;
    int level = 1;
    // The search stays above the levels where mimics begin, so the chest found opens as a plain
    // chest. With no break inside, the last closed chest of the level is taken.
    for (; level < Chest::MIMIC_LEVEL && !chest; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        for (const auto& c : played::entitiesOf<Chest>(*game))
            if (!c->opened) chest = c;
    }
    --level;
    ASSERT_TRUE(chest) << "a level with a closed chest";
    const int chests = int(played::entitiesOf<Chest>(*game).size());
    // Counted before the opening, to be matched with one pick-up line for each thing held.
    const size_t held = chest->contents.size();
    play();
    game->random.r = 5;
    played::setRogueOn(*game, chest->mapX, chest->mapY);
    for (int i = 0; i < 5; ++i)
        game->main();
    Key::onKeyDown(Key::W);
    game->main();
    Key::onKeyUp(Key::W);
    ASSERT_TRUE(chest->opened);
    int pickups = 0;
    for (const auto& l : consoleLines(*game->console, 60))
        pickups += l.rfind("ROGUE PICKED UP ", 0) == 0;
    EXPECT_EQ(size_t(pickups), held);
    game->setLevel(level + 1, Map::MAIN_DUNGEON);
    game->setLevel(level, Map::MAIN_DUNGEON);
    EXPECT_EQ(int(played::entitiesOf<Chest>(*game).size()), chests - 1);
}

// The roll is made on every visit, only from the sixth level on.
TEST_F(AltarChestPlay, ChestsOfDeepLevelsAreMimicsAboutOneInFive) {
    int shallow = 0, deep = 0, mimics = 0;
    // Twelve rounds make 24 visits to levels 4 and 5, where no mimic may appear, and 36 to levels
    // 8, 10 and 12, which feed the rate.
    for (int visit = 0; visit < 12; ++visit)
        for (int level : {4, 5, 8, 10, 12}) {
            game->setLevel(level, Map::MAIN_DUNGEON);
            for (const auto& chest : played::entitiesOf<Chest>(*game)) {
                if (chest->opened) continue;
                if (level < Chest::MIMIC_LEVEL) {
                    ++shallow;
                    EXPECT_EQ(chest->mimicState, Chest::NONE);
                } else {
                    ++deep;
                    mimics += chest->mimicState == Chest::WAITING;
                }
            }
        }
    ASSERT_GT(shallow, 0);
    ASSERT_GT(deep, 40);
    // For a rate of one in five the share of mimics may lie between 0.12 and 0.28. The demand for
    // more than 40 deep chests keeps a tiny sample from deciding it.
    EXPECT_NEAR(double(mimics) / deep, Chest::MIMIC_RATE, 0.08) << mimics << " of " << deep;
}

} // namespace
