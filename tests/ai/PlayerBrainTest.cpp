// The player brain: keys and swipes into intent bits in one- and two-player mode, the rogue's
// confusion overlay, and a confused minion running by itself.
#include "ai/PlayerBrain.h"
#include "BrainFixture.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"

namespace {

// Feeds key presses and mouse drags into the game's shared input state, runs a brain's main() by
// hand as one frame, and reads back the intent bits, facing, confusion count and overlay pixels.
// The fixture stands a rogue and a minion in the same row of one hall and gives each a brain.
// Keys, the drag and the player mode outlive a single main() call, so input has to be set up
// before the call and cleared before the next case.
constexpr int L = Character::LEFT, R = Character::RIGHT, U = Character::UP, D = Character::DOWN;

class PlayerBrains : public BrainFixture {
  public:
    std::shared_ptr<Character> rogue, minion;
    std::shared_ptr<PlayerBrain> rogueBrain, minionBrain;

    void SetUp() override {
        BrainFixture::SetUp();
        // The title screen has no play layers; the overlay's layer is all it needs of them.
        if (!game->confusionOverlayHolder) {
            game->confusionOverlayHolder = std::make_shared<Sprite>();
            game->root->addChild(game->confusionOverlayHolder);
        }
        level(HALL);
        rogue = spawn(Character::ROGUE, Character::PLAYER, 4, 3);
        minion = spawn(Character::SKELETON, Character::MINION, 8, 3);
        settle();
        rogueBrain = std::make_shared<PlayerBrain>(rogue.get());
        // The second argument makes the rogue this brain's leader; her own brain is built without
        // one.
        minionBrain = std::make_shared<PlayerBrain>(minion.get(), rogue);
        rogue->brain = rogueBrain;
        minion->brain = minionBrain;
        Brain::playerCharacters = {rogue, minion};
    }
    // The button is never released here, so the drag is still under way when main() reads it. The
    // next mouseUp ends it.
    void swipe(double dx, double dy) {
        game->mouseDown(100, 100);
        game->mouseMove(100 + dx, 100 + dy);
    }
};

TEST_F(PlayerBrains, KeysAndSwipesInBothModes) {
    struct Case {
        std::string what;
        bool multiplayer;
        bool minionsBrain;
        std::vector<int> keys;
        double swipeX, swipeY; // no swipe when both are 0
        // Facing carries over from the frame before, so each case has to state where it starts.
        int actionsBefore, lookingBefore;
        int actions, looking;
    };
    // Opposite directions cancel, whether they come from two keys or from a key and a swipe.
    // Horizontal facing sticks after release, while vertical facing lasts as long as its action:
    // starting from U | R with nothing held, looking becomes R. A new vertical direction replaces
    // the old one and keeps the side, so D | L with up held gives U | L. Swipes are judged per
    // axis: (30, 2) is right alone, (-20, -20) is up and left, and (3, 3) is too short on both.
    const std::vector<Case> cases = {
        {"a remapped key", false, false, {Key::A}, 0, 0, 0, R, L, L},
        {"left and right together", false, false, {Key::A, Key::D}, 0, 0, R, R, 0, R},
        {"up and down together", false, false, {Key::W, Key::S}, 0, 0, U, U | R, 0, R},
        {"letting go of left keeps the facing", false, false, {}, 0, 0, L, L, 0, L},
        {"letting go of up clears its facing", false, false, {}, 0, 0, U, U | R, 0, R},
        {"up faces up, not down", false, false, {Key::W}, 0, 0, 0, D | L, U, U | L},
        {"down faces down, not up", false, false, {Key::S}, 0, 0, 0, U | R, D, D | R},
        {"a diagonal swipe up-left", false, false, {}, -20, -20, 0, R, U | L, U | L},
        {"a swipe right", false, false, {}, 30, 2, 0, L, R, R},
        {"a short drag is no swipe", false, false, {}, 3, 3, 0, L, 0, L},
        {"a swipe against a key cancels", false, false, {Key::A}, 30, 0, 0, L, 0, L},
        {"an arrow steers her alone", false, false, {Key::RIGHT}, 0, 0, 0, L, R, R},
        {"two players: arrows are not hers", true, false, {Key::RIGHT}, 0, 0, 0, L, 0, L},
        {"two players: her keys are", true, false, {Key::D}, 0, 0, 0, L, R, R},
        {"two players: her swipes are", true, false, {}, 0, 30, 0, R, D, D | R},
        {"two players: the minion's arrows",
         true,
         true,
         {Key::LEFT, Key::UP},
         0,
         0,
         0,
         R,
         U | L,
         U | L},
        {"two players: the minion ignores her keys", true, true, {Key::A}, 0, 0, 0, R, 0, R},
        {"two players: and her swipes", true, true, {}, -30, 0, 0, R, 0, R},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key::clearKeys();
        game->multiplayer = c.multiplayer;
        // Ends the drag left by the previous case, which would otherwise still steer this one.
        game->mouseUp(0, 0);
        for (int k : c.keys)
            Key::onKeyDown(k);
        if (c.swipeX != 0 || c.swipeY != 0) swipe(c.swipeX, c.swipeY);
        Character& who = c.minionsBrain ? *minion : *rogue;
        who.actions = c.actionsBefore;
        who.looking = c.lookingBefore;
        who.brain->main();
        EXPECT_EQ(who.actions, c.actions);
        EXPECT_EQ(who.dir, c.actions);
        EXPECT_EQ(who.looking, c.looking);
    }
}

TEST_F(PlayerBrains, ASlotWhoseCodeNoKeyMakesIsNeverHeld) {
    for (int code : {0, -1, 4000}) {
        SCOPED_TRACE(code);
        Key::clearKeys();
        Key::custom[Game::LEFT_KEY] = code;
        // Presses the very code the slot holds, so a plain match between the two would count as
        // held.
        Key::onKeyDown(code);
        rogue->actions = 0;
        rogue->brain->main();
        EXPECT_EQ(rogue->actions, 0);
    }
    Key::custom.resize(2); // a short table: the missing slots are never held either
    Key::onKeyDown(Key::D);
    rogue->brain->main();
    EXPECT_EQ(rogue->actions, 0);
}

TEST_F(PlayerBrains, ConfusionShowsOneMirrorUntilItRunsOut) {
    ASSERT_TRUE(game->confusionOverlayHolder);
    // A draw of 2 flips both axes. A flipped sprite extends left and up from its origin, hence the
    // shift by the full 320 by 240 below.
    script({Draw::whole(2, 3)});
    rogueBrain->confuse(3);
    const auto& overlay = rogueBrain->confusionOverlay;
    ASSERT_EQ(overlay->parent(), game->confusionOverlayHolder.get());
    EXPECT_EQ(overlay->scaleX, -1);
    EXPECT_EQ(overlay->scaleY, -1);
    EXPECT_EQ(overlay->x, 320);
    EXPECT_EQ(overlay->y, 240);
    // Were the mirror picked afresh, a draw of 0 would flip left-right alone and scaleY would no
    // longer be -1.
    script({Draw::whole(0, 3)});
    rogueBrain->confuse(2); // already shown: the same mirror, more frames
    EXPECT_EQ(overlay->scaleY, -1);
    EXPECT_EQ(rogueBrain->confusedCount, 5);
    Key::onKeyDown(Key::A);
    // The count stands at 5, so four frames leave 1 and the overlay stays up; the fifth frame
    // reaches 0 and takes it down.
    for (int i = 0; i < 4; ++i) {
        rogue->brain->main();
        EXPECT_EQ(rogue->actions, L); // the keys still steer her
        EXPECT_TRUE(overlay->parent());
    }
    rogue->brain->main();
    EXPECT_EQ(rogueBrain->confusedCount, 0);
    EXPECT_FALSE(overlay->parent());
    // the minion's overlay is never shown
    minionBrain->confuse(10);
    EXPECT_FALSE(minionBrain->confusionOverlay->parent());
}

TEST_F(PlayerBrains, ClearEndsHerConfusionOnly) {
    rogueBrain->confuse(50);
    rogueBrain->state = Brain::FLEE;
    rogueBrain->clear();
    EXPECT_EQ(rogueBrain->confusedCount, 0);
    EXPECT_FALSE(rogueBrain->confusionOverlay->parent());
    EXPECT_EQ(rogueBrain->state, Brain::FLEE);
    minionBrain->state = Brain::FLEE;
    // With a leader, clear() also puts the state back to patrol, unlike the rogue's above.
    minionBrain->clear();
    EXPECT_EQ(minionBrain->state, Brain::PATROL);
}

TEST_F(PlayerBrains, AConfusedMinionFollowsTheRogueAndIgnoresItsArrows) {
    // With two players the arrows belong to the minion, so without confusion the right arrow would
    // move it. The rogue stands at column 4 and the minion at 8, so chasing her means left.
    game->multiplayer = true;
    Key::onKeyDown(Key::RIGHT); // away from the rogue
    minionBrain->confuse(40);
    minion->brain->main();
    EXPECT_EQ(minion->actions, L); // it chases its leader instead
    EXPECT_EQ(minionBrain->confusedCount, 39);
}

TEST_F(PlayerBrains, FleeingStopsHerAtOnceEveryTime) {
    auto horror = spawn(Character::ROGUE, Character::HORROR, 6, 3);
    for (int i = 0; i < 2; ++i) {
        // Speed is given back before each call, so the second pass shows that fleeing the same
        // horror again still stops her.
        rogue->collider->vx = 3;
        rogueBrain->flee(horror);
        EXPECT_EQ(rogue->collider->vx, 0) << i;
    }
}

TEST_F(PlayerBrains, TheOverlayCopiesTheRootWithoutItselfTheMenuOrTheDialog) {
    auto marker = std::make_shared<Sprite>();
    marker->graphics.beginFill(0x00FF00);
    marker->graphics.drawRect(0, 0, 4, 4);
    marker->graphics.endFill();
    marker->x = 10;
    marker->y = 20;
    game->root->addChild(marker);
    script({Draw::whole(0, 3)}); // the left-right mirror
    rogueBrain->confuse(30);
    auto& overlay = *rogueBrain->confusionOverlay;
    const bool menuVisible = game->gameMenu ? game->gameMenu->visible : false;
    rogueBrain->renderConfusion();
    // The marker covers columns 10 to 13 and rows 20 to 23, so this pixel lies inside it. The
    // bitmap holds the unmirrored picture; the flip comes from the sprite's scale.
    EXPECT_EQ(overlay.bitmapData->getPixel32(11, 21), 0xFF00FF00u);
    EXPECT_TRUE(overlay.visible);
    if (game->gameMenu) {
        EXPECT_EQ(game->gameMenu->visible, menuVisible);
    }
    // drawn again over itself, the overlay's own mirrored copy does not appear
    rogueBrain->renderConfusion();
    // Mirrored about a width of 320, the marker's columns 10 to 13 land on 306 to 309; the range
    // adds one column on either side.
    for (int x = 305; x < 311; ++x)
        EXPECT_NE(overlay.bitmapData->getPixel32(x, 21), 0xFF00FF00u) << x;
    // shown, the overlay itself would have copied the mirrored marker there
    overlay.visible = true;
    // Column 308 on screen shows bitmap column 11, inside the marker. Finding green here proves
    // the loop above looked in the right place.
    BitmapData probe(320, 240, true, 0);
    probe.draw(*game->root);
    EXPECT_EQ(probe.getPixel32(308, 21), 0xFF00FF00u);
    game->root->removeChild(marker);
}

} // namespace
