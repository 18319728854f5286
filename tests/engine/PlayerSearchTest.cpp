// The rogue's search in rings (the console shows its lines in capitals), disarming the traps she
// stands by, and the one magic key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "engine/ConsoleLines.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "runtime/Sprite.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

namespace {

// A bodiless rogue in the middle of an empty 44 x 30 level of the game's own tile manager.
class PlayerSearch : public CoreFixture {
  protected:
    std::shared_ptr<Player> rogue;
    std::shared_ptr<MapTileManager::StoredLayers> stored;

    void configure() override { Game::ONLINE = false; }
    void SetUp() override {
        CoreFixture::SetUp();
        // Layers are indexed by row first: 3 layers, each of 30 rows with 44 cells, matching the
        // 44 by 30 handed to the manager below.
        stored = std::make_shared<MapTileManager::StoredLayers>(
            3, MapTileManager::Grid(30, std::vector<MapCell>(44)));
        game->mapTileManager = std::make_shared<MapTileManager>(
            game.get(), std::make_shared<Sprite>(), 16, 44, 30, 320, 240);
        game->mapTileManager->setLayers(stored);
        game->mapTileManager->init(22, 15);
        // She is built without a place in the level, so her tile is set by hand to the one the
        // manager was started on.
        rogue = std::make_shared<Player>();
        rogue->mapX = 22;
        rogue->mapY = 15;
        // A blank line, so that a test reading one line further back than it expects finds ""
        // there, as the key test does.
        game->console->print("");
    }

    // The offsets count in tiles from her own tile. The trap stays unrevealed unless the test says
    // otherwise.
    std::shared_ptr<Trap> trapAt(int dx, int dy, int kind = Trap::PIT) {
        auto t = std::make_shared<Trap>(nullptr, rogue->mapX + dx, rogue->mapY + dy, kind);
        place(t);
        return t;
    }
    // The stone's map position is written before it is placed, because place() files an entity
    // under its own mapX and mapY.
    std::shared_ptr<Stone> secretWallAt(int dx, int dy) {
        auto s = std::make_shared<Stone>(0, 0, Stone::SECRET_WALL);
        s->mapX = rogue->mapX + dx;
        s->mapY = rogue->mapY + dy;
        place(s);
        return s;
    }
    void place(const std::shared_ptr<Entity>& e) {
        game->mapTileManager->addTile(e, e->mapX, e->mapY, MapTileManager::ENTITY_LAYER);
    }
    // Only her own frame runs here, not the game's, so nothing else in the level moves while
    // frames are counted.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            rogue->main();
    }
    std::vector<std::string> lines(int n) const { return consoleLines(*game->console, n); }
};

// Rings are square: the trap at (3, 3) lies on a corner of ring 3 and still counts. The orc's 20
// frames for ten rings make two frames a ring, so her trap at (1, 1) is found and the wall at (0,
// 11), one ring too far, is not. One find prints the singular, three the plural.
TEST_F(PlayerSearch, RingsCountWhatTheyRevealOnce) {
    struct Case {
        std::string what;
        int race;
        std::vector<std::pair<int, int>> walls, traps;
        int frames;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"nothing", Character::ROGUE, {}, {}, 40, "FOUND NOTHING"},
        {"a trap on a corner", Character::ROGUE, {}, {{3, 3}}, 40, "1 DISCOVERY"},
        {"two walls and a trap",
         Character::ROGUE,
         {{-2, 0}, {0, 5}},
         {{4, -4}},
         40,
         "3 DISCOVERIES"},
        {"another race stops at ten rings", Character::ORC, {{0, 11}}, {{1, 1}}, 20, "1 DISCOVERY"},
    };
    for (const auto& c : cases) {
        rogue->name = c.race;
        // Kept so that these same tiles can be taken out after the case; the level is shared by
        // all the cases, and a leftover would be there for the next search.
        std::vector<std::shared_ptr<Entity>> placed;
        for (auto [x, y] : c.walls)
            placed.push_back(secretWallAt(x, y));
        for (auto [x, y] : c.traps)
            placed.push_back(trapAt(x, y));
        rogue->search();
        // One frame short of the end the radius must still be set; -1 means that no search is
        // running. The single step after it pins the exact last frame.
        steps(c.frames - 1);
        EXPECT_NE(rogue->searchRadius, -1) << c.what << ": still searching";
        steps(1);
        EXPECT_EQ(rogue->searchRadius, -1) << c.what;

        EXPECT_EQ(lines(2), (std::vector<std::string>{"SEARCH COMPLETE", c.result})) << c.what;
        for (const auto& e : placed)
            game->mapTileManager->removeTile(e, e->mapX, e->mapY, MapTileManager::ENTITY_LAYER);
    }
}

// Calling search() again must not start the rings over, so the radius reached after three frames
// stays. A move ends the search early, and the tally is still printed after the abandoning line.
TEST_F(PlayerSearch, ASecondSearchChangesNothingAndMovingAbandons) {
    rogue->search();
    steps(3);
    const int radius = rogue->searchRadius;
    rogue->search();
    EXPECT_EQ(rogue->searchRadius, radius);
    rogue->actions = Character::LEFT;
    steps(1);
    EXPECT_EQ(rogue->searchRadius, -1);
    EXPECT_EQ(lines(2), (std::vector<std::string>{"SEARCH ABANDONED", "FOUND NOTHING"}));
}

// Even a try with no trap near starts the penalty count. The pit is disarmed 10 frames into it and
// earns no XP. Then DISARM_TRAP_DELAY - 11 steps make DISARM_TRAP_DELAY - 1 in all, and one more
// ends it, so the second try did not start the count again.
TEST_F(PlayerSearch, DisarmingLinesAndThePenalty) {
    rogue->disarmTraps();
    EXPECT_EQ(lines(1), (std::vector<std::string>{"THERE IS NO TRAP HERE"}));
    EXPECT_EQ(rogue->disarmTrapCount, Player::DISARM_TRAP_DELAY);

    auto pit = trapAt(0, 0);
    rogue->addDisarmableTrap(pit);
    steps(10);
    rogue->disarmTraps();
    EXPECT_EQ(lines(1), (std::vector<std::string>{"PIT TRAP POORLY DISARMED"}));
    EXPECT_FALSE(pit->active);
    steps(Player::DISARM_TRAP_DELAY - 11);
    EXPECT_NE(lines(1).back(), "DISARM TRAP XP PENALTY EXPIRED");
    steps(1);
    EXPECT_EQ(lines(1).back(), "DISARM TRAP XP PENALTY EXPIRED");

    // This one stays unrevealed, which makes its disarming expert and worth the double plus; the
    // revealed one beside it earns a single plus.
    auto hidden = trapAt(1, 0, Trap::STUN_MUSHROOM);
    auto seen = trapAt(-1, 0, Trap::FEAR_MUSHROOM);
    seen->revealed = true;
    rogue->addDisarmableTrap(hidden);
    rogue->addDisarmableTrap(seen);
    rogue->removeDisarmableTrap(pit); // not in the list: nothing
    // Emptied so that the sound found below can only come from the disarming that follows.
    game->soundQueue->clear();
    rogue->disarmTraps();
    // One call disarms both traps, in the order they were added. The two spaces in the second line
    // stand where the first has its extra word.
    EXPECT_EQ(lines(2), (std::vector<std::string>{"STUN TRAP EXPERTLY DISARMED ++XP",
                                                  "FEAR TRAP  DISARMED +XP"}));
    EXPECT_TRUE(rogue->disarmableTraps.empty());
    EXPECT_EQ(game->soundQueue->sounds.count("trapDisarm"), 1u);
}

// The first call gives the key and the second warns. The third, with no frame in between, stays
// silent: the line before the warning is still the blank one from SetUp.
TEST_F(PlayerSearch, TheKeyWarnsOncePerPress) {
    rogue->setKeyItem(true);
    EXPECT_TRUE(rogue->keyItem);
    EXPECT_TRUE(game->keyItemStatus->visible);
    rogue->setKeyItem(true);
    rogue->setKeyItem(true);
    EXPECT_EQ(lines(2), (std::vector<std::string>{
                            "", "HANDBAG OF HOLDING CANNOT CARRY ANY MORE MAGIC KEYS"}));
    steps(1); // no key held: the warning may come again
    rogue->setKeyItem(true);
    EXPECT_EQ(lines(1).back(), "HANDBAG OF HOLDING CANNOT CARRY ANY MORE MAGIC KEYS");
    rogue->setKeyItem(false);
    EXPECT_FALSE(rogue->keyItem);
    EXPECT_FALSE(game->keyItemStatus->visible);
}

} // namespace
