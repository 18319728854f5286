// The rogue on a level the game entered: asking to leave by a portal, the walk out, the
// camera's look-ahead, experience, and spare lives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UserData.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Explosion.h"
#include "engine/FadeLight.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/Transition.h"

namespace {

// Each test starts with the rogue standing in the entered level, then moves time either by
// game->main() for the whole game or by rogue->main() for her alone.
class PlayerTest : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 4242.0;
        store();
    }
    void SetUp() override {
        CoreFixture::SetUp();
        ASSERT_TRUE(game->player);
        rogue = game->player;
        // Walked in and standing.
        game->state = Game::GAME;
        // The walk in takes a varying number of frames, so the loop stops as soon as she walks; if
        // 200 are not enough, the check after it ends the test.
        for (int i = 0; i < 200 && rogue->state != Character::WALKING; ++i)
            game->main();
        ASSERT_EQ(rogue->state, Character::WALKING);
    }
    // The dialog is held by the class, not by this game object, so it is dropped here or it would
    // still be open for the next test.
    void TearDown() override {
        Game::dialog.reset();
        CoreFixture::TearDown();
    }

    // A portal on her own tile.
    std::shared_ptr<Portal> portalUnderHer(int type = Portal::PORTAL, int targetLevel = 5,
                                           int targetType = Map::ITEM_DUNGEON) {
        // The rectangle is in pixels, 16 to a tile. It is taken from where she stands at the call
        // and does not follow her afterwards.
        auto p =
            std::make_shared<Portal>(nullptr, Rectangle(rogue->mapX * 16, rogue->mapY * 16, 16, 16),
                                     type, targetLevel, targetType);
        game->portals.push_back(p);
        return p;
    }
    // The key count and the direction are separate inputs: a count of 0 says that everything was
    // released. Both are set before her frame, which reads them.
    void step(int keys, int dir) {
        Key::keysPressed = keys;
        rogue->dir = dir;
        rogue->main();
    }

    std::shared_ptr<Player> rogue;
};

// Down asks only as a fresh press made on the portal. Held from before, it never becomes fresh, so
// three frames of it ask nothing; one frame with no keys makes the next down count. Down joined
// with left does not ask. In dogmatic mode a frame whose direction lacks down is enough, even with
// a key held.
TEST_F(PlayerTest, AFreshDownPressAsksToLeave) {
    struct Case {
        std::string what;
        bool dogmatic;
        std::vector<std::pair<int, int>> frames; // keys held, direction
        bool asks;
    };
    const std::vector<Case> cases = {
        {"down held onto the portal",
         false,
         {{1, Character::DOWN}, {1, Character::DOWN}, {1, Character::DOWN}},
         false},
        {"released, then down", false, {{0, 0}, {1, Character::DOWN}, {1, Character::DOWN}}, true},
        {"down with left",
         false,
         {{0, 0}, {1, Character::DOWN | Character::LEFT}, {1, Character::DOWN | Character::LEFT}},
         false},
        {"dogmatic: down after a direction without down",
         true,
         {{1, Character::LEFT}, {1, Character::DOWN}, {1, Character::DOWN}},
         true},
    };
    // The keys' own brain is tested apart; here the direction is scripted.
    rogue->brain.reset();
    for (const auto& c : cases) {
        // The same rogue serves every case, so the dialog, the portal she touches and the
        // readiness left by the case before are cleared first.
        Game::dialog.reset();
        game->dogmaticMode = c.dogmatic;
        rogue->portalContact.reset();
        rogue->exitKeyPressReady = false;
        auto p = portalUnderHer();
        for (auto [keys, dir] : c.frames)
            step(keys, dir);
        EXPECT_EQ(static_cast<bool>(Game::dialog), c.asks) << c.what;
        // Takes away the portal pushed for this case, so that the next one finds only its own
        // under her.
        game->portals.pop_back();
    }
    game->dogmaticMode = false;
}

// The question depends on the end game event and on the portal's type: outside the event a plain
// portal gets the usual warning, during it the ending portal gets the final one, and the stairs
// only a notice with nothing to decline.
TEST_F(PlayerTest, TheThreeExitQuestions) {
    struct Case {
        bool endGame;
        int type;
        std::string title, text;
        bool twoButtons;
    };
    const std::vector<Case> cases = {
        {false, Portal::PORTAL, "exit level",
         "this level may not be the same when you return, are you sure?", true},
        {true, Portal::ENDING, "the end",
         "you cannot take items through the portal.\n\nare you sure you want to leave right now?",
         true},
        {true, Portal::STAIRS, "hey",
         "trying to tell a bit of story here.\ndo you mind waiting a moment?", false},
    };
    for (const auto& c : cases) {
        Game::dialog.reset();
        game->endGameEvent = c.endGame;
        // The contact is set directly, so neither keys nor frames are needed before the dialog is
        // asked for.
        rogue->portalContact = portalUnderHer(c.type);
        rogue->openExitDialog();
        ASSERT_TRUE(Game::dialog) << c.title;
        EXPECT_EQ(Game::dialog->titleBox->text(), c.title);
        EXPECT_EQ(Game::dialog->textBox->text(), c.text);
        // The notice is built without a cancel button, so the pointer itself tells the two kinds
        // of dialog apart.
        EXPECT_EQ(static_cast<bool>(Game::dialog->cancelButton), c.twoButtons) << c.title;
        // A request while one is open opens nothing new.
        auto open = Game::dialog;
        rogue->openExitDialog();
        EXPECT_EQ(Game::dialog, open);
    }
    game->endGameEvent = false;
}

// She stands on the overworld's stairs as they stop serving her; the way home opens on their
// tile or not, and the next fresh press of down asks accordingly.
TEST_F(PlayerTest, StairsRetiredUnderHerGiveWayToTheHomePortal) {
    rogue->brain.reset();
    game->endGameEvent = true;
    for (const bool homeOpens : {true, false}) {
        Game::dialog.reset();
        game->portals.clear();
        rogue->portalContact.reset();
        auto stairs = portalUnderHer(Portal::STAIRS, 1, Map::MAIN_DUNGEON);
        // An idle frame on the tile does two things: it makes the stairs her contact, and it
        // counts as a release, so that a later down is fresh.
        step(0, 0);
        ASSERT_EQ(rogue->portalContact, stairs);
        // The stairs stay in the list and under her; only this flag says that they no longer serve
        // her.
        stairs->playerPortal = false;
        if (homeOpens) portalUnderHer(Portal::ENDING);
        // Another idle frame lets her contact pass to the home portal, if there is one, before
        // down is pressed.
        step(0, 0);
        step(1, Character::DOWN);
        ASSERT_TRUE(Game::dialog);
        // With no other portal on the tile she keeps the retired stairs as her contact, and the
        // press brings up their notice instead of nothing.
        EXPECT_EQ(Game::dialog->titleBox->text(), homeOpens ? "the end" : "hey");
    }
    game->portals.clear();
    game->endGameEvent = false;
}

// The previous level, portal type and map type are static, so they outlast this player and level.
// A target one level deeper turns her right, and her body leaves the collision world so that no
// floor stops the walk down.
TEST_F(PlayerTest, ExitLevelRecordsTheWayAndFacesTheTarget) {
    const int here = game->map->level;
    auto down = portalUnderHer(Portal::STAIRS, here + 1, Map::MAIN_DUNGEON);
    rogue->exitLevel(down);
    EXPECT_EQ(rogue->state, Character::EXITING);
    EXPECT_EQ(Player::previousLevel, here);
    EXPECT_EQ(Player::previousPortalType, Portal::STAIRS);
    EXPECT_EQ(Player::previousMapType, game->map->type);
    EXPECT_EQ(rogue->looking, Character::RIGHT);
    EXPECT_EQ(rogue->collider->world, nullptr);
    // Stairs down: two pixels down and along on two frames in three, until a tile below.
    const double floor = (down->mapY + 1) * 16.0;
    for (int frames = 0; frames < 100 && rogue->portal.lock(); ++frames)
        game->main();
    EXPECT_GE(rogue->gfx->y, floor + 16);
    // The test and the level's list still own the portal, so an empty lock means that she let go
    // of it herself at the end of the walk.
    EXPECT_FALSE(rogue->portal.lock());
    EXPECT_TRUE(game->transition->active);
}

// A hundred frames facing right are more than the look-ahead needs. It stops once the limit is
// reached, and as the last step may carry it past, up to one pixel more is allowed.
TEST_F(PlayerTest, LookAheadLeadsTheCameraAndStopsAStepPastItsLimit) {
    rogue->looking = Character::RIGHT;
    rogue->cameraDisplacement = Point(0, 0);
    for (int i = 0; i < 100; ++i) {
        Key::keysPressed = 0;
        rogue->dir = Character::RIGHT;
        rogue->main();
    }
    EXPECT_LE(rogue->cameraDisplacement.x, Player::CAMERA_DISPLACEMENT_X + 1);
    EXPECT_GE(rogue->cameraDisplacement.x, Player::CAMERA_DISPLACEMENT_X);
}

// A single call can cross several thresholds: one point past table[3] takes her from level 1 to 4.
// The minion gains the same three levels on top of its own, whatever that was.
TEST_F(PlayerTest, ExperienceRaisesSeveralLevelsAndTheMinionWithHer) {
    ASSERT_TRUE(game->minion);
    const int minionLevel = game->minion->level;
    const auto& table = Content::xpTable;
    ASSERT_GT(table.size(), 5u);
    rogue->xp = 0;
    rogue->level = 1;
    rogue->addXP(table[3] + 1);
    EXPECT_EQ(rogue->level, 4);
    EXPECT_EQ(game->minion->level, minionLevel + 3);
    EXPECT_TRUE(rogue->quickenQueued);

    // At the top level the points are dropped, not stored up: xp itself stays as it was.
    rogue->level = Game::MAX_LEVEL;
    const double xp = rogue->xp;
    rogue->addXP(1000);
    EXPECT_EQ(rogue->xp, xp) << "nothing at the top level";
}

// The overkill is taken out of the new life. With a total of 20, a hit of 22 leaves -2, and the
// spare life's 20 brings her to 18. The second hit finds no life left, and that death is final and
// stored.
TEST_F(PlayerTest, ASpareLifeBringsHerBackWhereSheFell) {
    game->lives = 1;
    rogue->health = rogue->totalHealth;
    rogue->applyDamage(rogue->totalHealth + 2, "orc");
    EXPECT_TRUE(rogue->active);
    EXPECT_EQ(game->lives, 0);
    EXPECT_DOUBLE_EQ(rogue->health, rogue->totalHealth - 2);
    EXPECT_FALSE(UserData::gameState["dead"].toBool());
    EXPECT_NE(rogue->collider->world, nullptr);

    // Her tile is noted before the hit, as the death light has to mark this place.
    const int x = rogue->mapX, y = rogue->mapY;
    rogue->applyDamage(rogue->totalHealth * 3, "orc");
    EXPECT_FALSE(rogue->active);
    // a death light where she fell
    std::shared_ptr<FadeLight> light;
    for (const auto& e : game->entities)
        if (auto l = std::dynamic_pointer_cast<FadeLight>(e)) light = l;
    ASSERT_TRUE(light);
    EXPECT_EQ(light->type, FadeLight::DEATH);
    EXPECT_EQ(std::pair(light->mapX, light->mapY), std::pair(x, y));
    EXPECT_TRUE(UserData::gameState["dead"].toBool());
    EXPECT_TRUE(UserData::settings["hasDied"].toBool());
    // The list is shared by all brains, so a dead rogue left in it could still be picked by them.
    for (const auto& c : Brain::playerCharacters)
        EXPECT_NE(c, rogue);
}

// A blast many times her total health, stepped by the frame: the spare life still brings her
// back alive, with the least health a revival gives, and no death is stored.
TEST_F(PlayerTest, ASpareLifeNeverBringsHerBackDeadWhateverTheOverkill) {
    game->lives = 1;
    rogue->health = rogue->totalHealth;
    Explosion::create(0, rogue->mapX, rogue->mapY, 0, rogue->totalHealth * 5);
    // The blast needs some frames to reach her. The loop ends on the frame the life is spent, so
    // her health is read right after the revival.
    for (int i = 0; i < 30 && game->lives > 0; ++i)
        game->main();
    ASSERT_EQ(game->lives, 0) << "the blast never reached her";
    EXPECT_TRUE(rogue->active);
    // Taking the overkill off as in the test above would go below zero: from full health, a hit of
    // five totals leaves minus four, and one total back still makes minus three. The revival
    // therefore has a floor.
    EXPECT_DOUBLE_EQ(rogue->health, Player::REVIVED_HEALTH);
    EXPECT_FALSE(UserData::gameState["dead"].toBool());
    EXPECT_NE(rogue->collider->world, nullptr);
}

} // namespace
