// Start-up, the states, the frame loop's world step and the menu key.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "ai/Brain.h"
#include "ai/HorrorBrain.h"
#include "engine/Effect.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/ProgressBar.h"
#include "ui/Transition.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/MenuButton.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/TitleMenu.h"

namespace {

// Drives a whole game through focus changes, keys, the mouse and counted frames, and checks the
// state, the counters and the lists after each. The fixtures differ mainly in configure(), which
// sets statics or stored settings that the start then acts on; Play also takes the focus and puts
// in a fresh Player, so its tests begin in the GAME state with frameCount at 1. frameCount moves
// with the world step, while actualFrameCount also moves on frames where a dialog, a lost focus or
// the lack of input holds the world still.
TEST(GameVersion, VersionToString) {
    EXPECT_EQ(Game::versionToString(1.1), "1.1.0");
    // Each decimal digit becomes a part of its own, so 1.25 reads 1.2.5. A single decimal is
    // padded with a zero, 1.1 to 1.1.0, but a whole number gets just one, 2 to 2.0.
    EXPECT_EQ(Game::versionToString(1.25), "1.2.5");
    EXPECT_EQ(Game::versionToString(2), "2.0");
    EXPECT_EQ(Game::versionToString(), "1.1.0");
}

// Starts online: behind the focus prompt, then the title.
using OnlineStart = CoreFixture;

TEST_F(OnlineStart, WaitsBehindTheFocusPromptUntilActivated) {
    EXPECT_EQ(game->state, Game::UNFOCUSED);
    // Time alone must not lift the prompt; the state changes at onFocus().
    frames(3);
    EXPECT_EQ(game->state, Game::UNFOCUSED);
    game->onFocus();
    EXPECT_EQ(game->state, Game::TITLE);
}

TEST_F(OnlineStart, StartUpServices) {
    EXPECT_EQ(Game::game, game.get());
    EXPECT_FALSE(Game::allowScriptAccess);
    EXPECT_EQ(game->actualFrameCount, 1);
    EXPECT_EQ(game->livesAvailable, 3);
    EXPECT_EQ(game->lives, 0);
    EXPECT_EQ(Key::custom, Key::defaultKeys());
    EXPECT_EQ(Key::hotKeyTotal, 10);
    // Compared as a whole set, so an effect added to the list fails here just as a dropped one
    // does, whatever their order.
    EXPECT_EQ(Effect::BANNED_RANDOM_ENCHANTMENTS,
              (std::set<int>{Effect::PORTAL, Effect::NULL_RUNE, Effect::CHAOS, Effect::IDENTIFY,
                             Effect::HOLY, Effect::FEMALE_POLYMORPH}));
    ASSERT_TRUE(Game::renderer);
    EXPECT_TRUE(Game::renderer->initialized);
}

TEST_F(OnlineStart, TitleMenuKeyOpensTheCarouselOnce) {
    game->onFocus();
    press(Key::SPACE);
    EXPECT_TRUE(game->menuCarousel->active);
    // Released first, so that the next press is a fresh one and not the same key still held.
    release(Key::SPACE);
    press(Key::SPACE);
    EXPECT_TRUE(game->menuCarousel->active); // the title menu closes only by its options
    EXPECT_EQ(game->state, Game::TITLE);
}

TEST_F(OnlineStart, TrackEventSecondsBeforePlay) {
    std::vector<std::string> traced;
    Game::trace = [&](const std::string& s) { traced.push_back(s); };
    auto event = game->trackEvent("load complete");
    // The last field is the time played in seconds, as text; it stays "0" on the title, where no
    // world step has run.
    EXPECT_EQ(event, (std::vector<std::string>{"_trackEvent", "game_events_alpha", "load complete",
                                               "", "0"}));
    ASSERT_EQ(traced.size(), 1u); // no page bridge: the trace is the only output
}

TEST_F(OnlineStart, NewGameFromTheTitleOpensWithAFadeFromBlack) {
    game->onFocus();
    EXPECT_FALSE(game->titleMenu->continueOption->active); // an empty store has no rogue
    // Set before reset(), because reset() moves on to the instructions and remembers the state it
    // found as the one to return to.
    game->state = Game::GAME;                              // as the title menu's new game sets it
    game->reset(true);
    // The first play after start-up shows the instructions, faded in from black.
    EXPECT_EQ(game->state, Game::INSTRUCTIONS);
    EXPECT_EQ(game->instructionsPreviousState, Game::GAME);
    EXPECT_TRUE(game->transition->active);
    EXPECT_EQ(game->frameCount, 1);
}

class Consumed : public CoreFixture {
  protected:
    void configure() override {
        // Stored before the start reads the settings. ONLINE is left alone here, so it is this
        // entry that takes the start past the title.
        UserData::settings["playerConsumed"] = true;
        store();
    }
};

TEST_F(Consumed, SoulConsumedStartsStraightIntoPlayWithoutAFade) {
    game->onFocus();
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->transition->active);
}

// Starts straight into play.
class Play : public CoreFixture {
  protected:
    void configure() override { Game::ONLINE = false; }
    void SetUp() override {
        // The fixture's own SetUp makes the game, so it has to come before anything that uses it.
        CoreFixture::SetUp();
        game->onFocus();
        game->player = std::make_shared<Player>();
    }
};

TEST_F(Play, EntersPlayAndSteps) {
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_EQ(game->frameCount, 1);
    frames(95);
    EXPECT_EQ(game->frameCount, 96);
    // 95 steps on top of the starting 1 make 96 frames, which the event's last field gives as 3
    // whole seconds.
    EXPECT_EQ(game->trackEvent("x")[4], "3");
}

TEST_F(Play, MenuKeyTogglesAndFreezesTheWorld) {
    press(Key::SPACE);
    EXPECT_EQ(game->state, Game::MENU);
    EXPECT_TRUE(game->menuCarousel->active);
    int before = game->frameCount;
    frames(5);
    EXPECT_EQ(game->frameCount, before);
    // The opening press is still held; without this release the tap would not begin with a fresh
    // press.
    release(Key::SPACE);
    tap(Key::SPACE);
    EXPECT_EQ(game->state, Game::GAME);
    EXPECT_FALSE(game->menuCarousel->active);
}

TEST_F(Play, AutoRepeatOfTheMenuKeyDoesNotFlicker) {
    press(Key::SPACE);
    // The second argument marks a repeat. Five is odd on purpose: if each repeat toggled, the menu
    // would end up closed, while an even number would bring it back to MENU and hide the error.
    for (int i = 0; i < 5; ++i)
        press(Key::SPACE, true);
    EXPECT_EQ(game->state, Game::MENU);
    EXPECT_EQ(Key::keyLog.back(), Key::SPACE); // repeats are still logged
}

TEST_F(Play, AnotherKeyWhileTheMenuKeyIsHeldTogglesAgain) {
    press(Key::SPACE);
    // The toggle depends on the menu key being down when a fresh press arrives, not on which key
    // was pressed, so A closes what SPACE opened.
    press(Key::A);
    EXPECT_EQ(game->state, Game::GAME);
}

TEST_F(Play, MenuKeyDoesNothingInDialogOrUnfocused) {
    game->state = Game::DIALOG;
    tap(Key::SPACE);
    EXPECT_EQ(game->state, Game::DIALOG);
    game->state = Game::GAME;
    game->onFocusLost();
    tap(Key::SPACE);
    EXPECT_EQ(game->state, Game::UNFOCUSED);
}

TEST_F(Play, LockedOutKeysDoNotToggle) {
    Key::lockOut = true;
    tap(Key::SPACE);
    EXPECT_EQ(game->state, Game::GAME);
}

TEST_F(Play, FocusLossRemembersTheStateAndReleasesKeys) {
    tap(Key::SPACE); // MENU
    press(Key::D);
    game->onFocusLost();
    EXPECT_EQ(game->state, Game::UNFOCUSED);
    // D is still down here, and its release would go to another window, so the loss of focus
    // itself has to clear the count or it would stay at 1.
    EXPECT_EQ(Key::keysPressed, 0);
    // If this second call stored the current state, UNFOCUSED would replace MENU as the state to
    // return to, and the next onFocus() could not leave the prompt.
    game->onFocusLost(); // ignored while unfocused
    game->onFocus();
    EXPECT_EQ(game->state, Game::MENU);
    game->onFocus(); // not unfocused: the state stays
    EXPECT_EQ(game->state, Game::MENU);
}

TEST_F(Play, FocusLostDuringADialogReturnsToIt) {
    game->state = Game::DIALOG;
    game->onFocusLost();
    game->onFocus();
    EXPECT_EQ(game->state, Game::DIALOG);
}

TEST_F(Play, NoWorldStepInDialogOrUnfocusedButTheFramesCount) {
    for (int s : {Game::DIALOG, Game::UNFOCUSED}) {
        game->state = s;
        // Both counters are read anew for each state, so the 3 frames are measured separately for
        // each.
        int frame = game->frameCount, actual = game->actualFrameCount;
        frames(3);
        EXPECT_EQ(game->frameCount, frame);
        EXPECT_EQ(game->actualFrameCount, actual + 3);
    }
}

class Dogmatic : public Play {
  protected:
    void configure() override {
        // Keeps the offline start; without it the game would go to the title, and the tests below
        // count on being in play.
        Play::configure();
        UserData::settings["dogmaticMode"] = true;
        store();
    }
};

TEST_F(Dogmatic, NoWorldStepWithoutInputButTheFramesCount) {
    ASSERT_TRUE(game->dogmaticMode);
    int frame = game->frameCount, actual = game->actualFrameCount;
    frames(10);
    EXPECT_EQ(game->frameCount, frame);
    EXPECT_EQ(game->actualFrameCount, actual + 10);
}

TEST_F(Dogmatic, AnyHeldKeyOrDragLetsTheWorldRun) {
    int frame = game->frameCount;
    press(Key::Q); // no meaning at all
    frames(2);
    EXPECT_EQ(game->frameCount, frame + 2);
    release(Key::Q);
    // The key is up again, so from here the mouse alone can let the world run. The button stays
    // down until the move 20 pixels to the right turns the press into a drag, giving 2 frames from
    // the key and 1 from the drag.
    game->mouseDown(10, 10);
    frames(1);
    EXPECT_EQ(game->frameCount, frame + 2); // a press without a drag is not input
    game->mouseMove(30, 10);
    frames(1);
    EXPECT_EQ(game->frameCount, frame + 3);
}

TEST_F(Dogmatic, SearchSleepOrAnotherStateRunsWithoutInput) {
    auto& p = *game->player;
    int frame = game->frameCount;
    // A radius of 0 already counts as searching, and -1 is the idle value. Each condition is
    // undone before the next is set, so that each of the three frames rests on one cause alone.
    p.searchRadius = 0;
    frames(1);
    p.searchRadius = -1;
    p.asleep = true;
    frames(1);
    p.asleep = false;
    p.state = Character::STUNNED;
    frames(1);
    EXPECT_EQ(game->frameCount, frame + 3);
}

// A rogue whose step starts a transition, as taking the stairs does.
class StairsTaker : public Player {
  public:
    std::function<void()> onStep;
    // Replaces the rogue's own step entirely, so the hook is all that happens in it.
    void main() override {
        if (onStep) onStep();
    }
};

TEST_F(Play, TransitionStartedInTheRoguesStepEndsTheWholeFrame) {
    auto& t = *game->transition;
    int changeOvers = 0;
    auto rogue = std::make_shared<StairsTaker>();
    game->player = rogue;
    // The callback given to init() is the change-over, which has to run once in the course of the
    // transition.
    rogue->onStep = [&] { t.init([&] { ++changeOvers; }); };
    int frame = game->frameCount, actual = game->actualFrameCount;
    frames(1);
    EXPECT_TRUE(t.active);
    EXPECT_EQ(game->frameCount, frame); // the rest of the step did not run
    // Even the count that runs on in dialogs stays put: the frame ends right after the rogue's
    // step.
    EXPECT_EQ(game->actualFrameCount, actual);
    // Otherwise the first world step after the transition would start another one.
    rogue->onStep = nullptr;
    // The bound of 300 keeps a transition that does not finish from hanging the test. The loop
    // stops on the frame that ends the transition, and that frame does not step the world yet; the
    // next one does.
    for (int i = 0; i < 300 && t.active; ++i)
        frames(1); // only the transition advances
    EXPECT_FALSE(t.active);
    EXPECT_EQ(changeOvers, 1);
    EXPECT_EQ(game->frameCount, frame);
    frames(1);
    EXPECT_EQ(game->frameCount, frame + 1);
}

TEST_F(Play, MenuHoldsATransitionUnlessForcedToComplete) {
    auto& t = *game->transition;
    int changeOvers = 0;
    t.init([&] { ++changeOvers; });
    tap(Key::SPACE);
    frames(200);
    EXPECT_TRUE(t.active);
    EXPECT_EQ(changeOvers, 0);
    // The last argument forces completion even in the menu. Both callbacks raise the same counter,
    // so a final count of 1 also shows that the first one was replaced and not run as well.
    t.init([&] { ++changeOvers; }, nullptr, "", false, true);
    // The same 200 frames that moved nothing above are enough for a whole transition, so the hold
    // was not just a matter of too few frames.
    frames(200);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(changeOvers, 1);
}

TEST_F(Play, CheatTypedInTheMenuMatchesAtTheFirstWorldStepAfter) {
    tap(Key::SPACE);
    for (int c : {38, 38, 40, 40, 37, 39, 37, 39, 66, 65})
        tap(c);
    frames(1);
    EXPECT_FALSE(Key::keyLogString.empty()); // the world stands still in the menu
    EXPECT_EQ(game->lives, 0);
    // Closing the menu with a key would add that key to the log behind the typed sequence.
    game->pauseGame(); // closed by a menu option, not by a key
    frames(1);
    EXPECT_EQ(game->lives, 1);
    EXPECT_TRUE(Key::keyLogString.empty()); // matched once; the same presses match no more
    // A log that outlived its match would grant another life on every later step.
    frames(1);
    EXPECT_EQ(game->lives, 1);
    for (int c : {38, 38, 40, 40, 37, 39, 37, 39, 66, 65})
        tap(c);
    frames(1);
    EXPECT_EQ(game->lives, 2); // typed again, a second life
}

TEST_F(Play, BackspaceAddsTheDebugOption) {
    // The option is there as soon as the key goes down, without a frame having to run.
    press(Key::BACKSPACE);
    EXPECT_TRUE(game->gameMenu->debugOption->active);
}

TEST_F(Play, ResetReturnsLivesInHandAndRebuilds) {
    // The 2 lives in hand go back to the 1 still available, which makes 3 again.
    game->lives = 2;
    game->livesAvailable = 1;
    game->state = Game::GAME;
    // Holding the old player keeps her memory in use, so the new one cannot get the same address
    // and make the comparison below fail by chance.
    const auto before = game->player;
    game->reset(false);
    EXPECT_EQ(game->livesAvailable, 3);
    EXPECT_EQ(game->lives, 0);
    ASSERT_TRUE(game->player) << "the rebuilt level makes her anew";
    EXPECT_NE(game->player, before);
    EXPECT_EQ(game->state, Game::GAME); // not the focus prompt again
    EXPECT_EQ(game->frameCount, 1);
}

// The phone and the desktop variant.
class Variant : public CoreFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void configure() override {
        Game::MOBILE = GetParam();
        Game::ONLINE = false;
    }
};

TEST_P(Variant, TouchButtonsOnlyOnPhones) {
    EXPECT_EQ(static_cast<bool>(game->menuButton), GetParam());
    EXPECT_EQ(static_cast<bool>(game->disarmButton), GetParam());
    // The desktop variant has no button to press, so the rest applies to phones alone. This
    // fixture does not take the focus by itself, hence onFocus() first.
    if (GetParam()) {
        game->onFocus();
        game->menuButton->onMouseDown();
        EXPECT_EQ(game->state, Game::MENU);
    }
}

INSTANTIATE_TEST_SUITE_P(MobileAndDesktop, Variant, ::testing::Bool());

} // namespace

namespace {

TEST_F(Play, WorldStepRefreshesEveryCharactersTileFromItsCollider) {
    game->world = std::make_shared<CollisionWorld>(10, 10, Tile::SCALE);
    // The map is indexed by row and then column, so this is the tile at x 2, y 3.
    game->world->map[3][2] = Collider::LADDER;
    auto walker = std::make_shared<Character>();
    auto gate = std::make_shared<Character>();
    // Left edge 34 and top 52 on 16-pixel tiles fall in column 2, row 3, and so does the centre at
    // (37, 56).
    auto c = std::make_shared<Collider>(2 * 16 + 2, 3 * 16 + 4, 6, 8, 16, Collider::CHARACTER, 0,
                                        Collider::HOVER);
    // The walker is in no list of the game; the world step reaches it through its collider's
    // userData.
    c->userData = std::static_pointer_cast<Entity>(walker);
    auto g = std::make_shared<Collider>(5 * 16, 5 * 16, 16, 16, 16,
                                        Collider::CHARACTER | Collider::GATE, 0, Collider::HOVER);
    g->userData = std::static_pointer_cast<Entity>(gate);
    game->world->restoreCollider(c);
    game->world->restoreCollider(g);
    frames(1);
    EXPECT_EQ(walker->mapX, 2);
    EXPECT_EQ(walker->mapY, 3);
    EXPECT_EQ(walker->mapProperties, Collider::LADDER);
    EXPECT_EQ(c->pushDamping, 0);
    // The gate's collider stands on tile 5, 5, so a refresh would have given 5 here instead of the
    // initial 0.
    EXPECT_EQ(gate->mapX, 0); // gates keep their own tile
    EXPECT_EQ(g->pushDamping, Collider::DEFAULT_PUSH_DAMPING);
}

// A member of a list that goes inactive leaves at once; one added during the walk first
// runs in the next step.
class Counter : public Entity {
  public:
    int steps = 0;
    std::function<void()> onMain;
    Counter() : Entity(nullptr, false, false) { callMain = true; }
    void main() override {
        ++steps;
        if (onMain) onMain();
    }
};

TEST_F(Play, ListsAreWalkedFromTheEndAndDropInactiveMembers) {
    auto a = std::make_shared<Counter>(), b = std::make_shared<Counter>();
    auto late = std::make_shared<Counter>();
    // The live window would wake the level's own objects into the list as the view settles.
    if (Game::renderer) Game::renderer->liveWindowStep = nullptr;
    // The walk starts at the end, so b steps before a and can still affect it in the same walk.
    game->entities = {a, b};
    b->onMain = [&] {
        a->active = false; // stands earlier in the list: removed in this same walk
        // Lands behind the point the walk has reached, so late waits for the next step.
        game->entities.push_back(late);
        // This destroys the lambda while it runs, captures included, so it has to stay the last
        // statement.
        b->onMain = nullptr;
    };
    frames(1);
    EXPECT_EQ(b->steps, 1);
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(late->steps, 0);
    // Left are b and late; a was dropped without having been stepped.
    ASSERT_EQ(game->entities.size(), 2u);
    frames(1);
    EXPECT_EQ(late->steps, 1);
    late->callMain = false; // kept but not stepped
    frames(1);
    EXPECT_EQ(late->steps, 1);
    EXPECT_EQ(game->entities.size(), 2u);
}

TEST_F(Play, VoiceDelaysAndGlowCountAdvanceWithTheWorld) {
    Brain::voiceCount = 2;
    HorrorBrain::horrorVoiceCount = 1;
    // Three steps are more than either delay needs, so both must stop at 0 and not run below it.
    frames(3);
    EXPECT_EQ(Brain::voiceCount, 0);
    EXPECT_EQ(HorrorBrain::horrorVoiceCount, 0);
    // Three steps from a frameCount of 1 give 4, so the glow count is 4 here; it wraps to 0 at
    // every thirtieth frame.
    EXPECT_EQ(ProgressBar::glowCount, game->frameCount % 30);
}

TEST_F(Play, RunGeneratorTakesTheRunsSeedAndTheSeedOptionShowsIt) {
    const uint32_t runSeed =
        static_cast<uint32_t>(std::as_const(UserData::gameState)["randomSeed"].toNumber());
    // A seed of 0 means that none was chosen in the options, which is why the generator takes the
    // run's own.
    EXPECT_EQ(Map::seed, 0u);
    EXPECT_EQ(Map::random.seed, runSeed);
    game->reset(false);
    EXPECT_EQ(game->gameMenu->seedInputList->option->name, std::to_string(runSeed));
}

class ChosenSeed : public Play {
  protected:
    void configure() override {
        Play::configure();
        UserData::settings["randomSeed"] = 4321;
        store();
    }
};

TEST_F(ChosenSeed, ASeedFromTheOptionsWinsAtEveryInit) {
    EXPECT_EQ(Map::random.seed, 4321u);
    // A marker text that no seed would produce, so that any relabelling by reset() shows.
    game->gameMenu->seedInputList->option->name = "seed";
    game->reset(true);
    EXPECT_EQ(Map::random.seed, 4321u);
    EXPECT_EQ(game->gameMenu->seedInputList->option->name, "seed"); // not relabelled
}

// Seeds that are multiples of the generator's modulus would make every draw equal.
class BadSeed : public CoreFixture, public ::testing::WithParamInterface<uint32_t> {
  protected:
    void configure() override {
        Game::ONLINE = false;
        // 4294967294 does not fit a signed 32-bit integer, but a double holds it exactly.
        UserData::settings["randomSeed"] = static_cast<double>(GetParam());
        store();
    }
};

TEST_P(BadSeed, RunGeneratorStillVariesAndTheLevelGenerates) {
    // The chosen number is kept as it is; what must differ is how the generator behaves when
    // seeded with it.
    EXPECT_EQ(Map::seed, GetParam());
    ASSERT_TRUE(game->map);
    EXPECT_GT(game->map->width, 0);
    double first = Map::random.value();
    bool varied = false;
    // A stuck generator would repeat the first value in all ten draws; one different draw is
    // enough to pass.
    for (int i = 0; i < 10; ++i)
        varied |= Map::random.value() != first;
    EXPECT_TRUE(varied);
}

INSTANTIATE_TEST_SUITE_P(ModulusMultiples, BadSeed, ::testing::Values(2147483647u, 4294967294u));

} // namespace
