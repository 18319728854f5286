// The minion on a level the game entered: summons and strays, the sleeping minion in danger,
// the items it keeps through an undead return, and the clones a portal lets out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/MinionClone.h"
#include "engine/Player.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Console.h"

namespace {

// Drives the minion through summons, injury, death and cloning, and checks what each leaves in the
// game, the saved state and the party list. The fixture fixes the random seed, puts the game in
// play and runs it until the minion has walked in, since the tests start from a walking minion.
// Some tests then call the minion's own main, which advances it without running a whole game
// frame.
class MinionTest : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 777.0;
        store();
    }
    void SetUp() override {
        CoreFixture::SetUp();
        game->state = Game::GAME;
        ASSERT_TRUE(game->player && game->minion);
        rogue = game->player;
        minion = game->minion;
        // It waits, then walks in after her.
        for (int i = 0; i < 300 && (minion->enterCount != 0 || minion->state != Character::WALKING);
             ++i)
            game->main();
        // A fatal failure in SetUp keeps the test body from running, so no test starts with a
        // minion still entering.
        ASSERT_EQ(minion->state, Character::WALKING);
    }
    // Drops the log's closing newline, then takes what follows the newline before it: "A\nB\n"
    // gives "B". An empty log gives an empty string.
    std::string lastLine() const {
        const std::string& log = game->console->log;
        const std::string body = log.substr(0, log.empty() ? 0 : log.size() - 1);
        const size_t at = body.rfind('\n');
        return at == std::string::npos ? body : body.substr(at + 1);
    }

    // These pointers share ownership, so the minion can still be examined after the game has let
    // go of it.
    std::shared_ptr<Player> rogue;
    std::shared_ptr<Minion> minion;
};

TEST_F(MinionTest, ASummonsWaitsUntilItWalksThenItJoinsHer) {
    // Put it far from her, stunned, and summon it.
    minion->collider->x += 48;
    // The stun makes the request outlast one update. Once the minion walks again, one more update
    // must use up the request and bring it to her tile.
    minion->applyStun(0.2);
    minion->queueSummons = true;
    minion->main();
    EXPECT_TRUE(minion->queueSummons) << "a stunned minion waits";
    for (int i = 0; i < 40 && minion->state != Character::WALKING; ++i)
        minion->main();
    ASSERT_EQ(minion->state, Character::WALKING);
    minion->main();
    EXPECT_FALSE(minion->queueSummons);
    EXPECT_EQ(minion->mapX, rogue->mapX);
    EXPECT_EQ(minion->mapY, rogue->mapY);
}

TEST_F(MinionTest, HurtWhileAsleepItWakesHerFirst) {
    rogue->setAsleep(true);
    minion->setAsleep(true);
    minion->applyDamage(1, "orc");
    EXPECT_FALSE(minion->asleep);
    EXPECT_FALSE(rogue->asleep);
    EXPECT_NE(game->console->log.find("YOUR MINION IS IN DANGER"), std::string::npos);
}

TEST_F(MinionTest, DeathForGoodLeavesTheItemsInTheInventory) {
    auto sword = std::make_shared<Item>(nullptr, Item::SWORD, Item::WEAPON, 1);
    minion->equip(sword);
    // Three times its full health is meant to kill outright, whatever its current health.
    minion->applyDamage(minion->totalHealth * 3, "orc");
    EXPECT_FALSE(minion->active);
    EXPECT_FALSE(game->minion);
    EXPECT_EQ(sword->location, Item::INVENTORY);
    EXPECT_FALSE(UserData::gameState["minion"].toBool());
    for (const auto& c : Brain::playerCharacters)
        EXPECT_NE(c, minion);
}

TEST_F(MinionTest, ClonesKeepFartherWithEveryMemberAndComeBelowHerLevel) {
    const size_t party = Brain::playerCharacters.size();
    // The square roots of two below rest on this count, taken before the clone joins; the clone
    // itself would make three.
    ASSERT_EQ(party, 2u) << "the rogue and the minion";
    rogue->level = 1;
    auto clone = MinionClone::make(game->library->getCharacterGfx(Character::SKELETON),
                                   rogue->collider->x, rogue->collider->y, Character::SKELETON,
                                   Character::MINION, game->random.rangeInt(rogue->level));
    EXPECT_EQ(clone->level, 0);
    // The brain stores its edges squared, so the root is taken before comparing distances.
    EXPECT_DOUBLE_EQ(std::sqrt(clone->brain->followChaseEdgeSq),
                     Brain::FOLLOW_CHASE_EDGE * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(std::sqrt(clone->brain->followFleeEdgeSq),
                     Brain::FOLLOW_FLEE_EDGE * std::sqrt(2.0));
    EXPECT_EQ(clone->nameToString(), "clone");
    EXPECT_EQ(Brain::playerCharacters.back(), clone);
}

} // namespace
