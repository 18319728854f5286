// Characters drawn each frame: footsteps, pose frames, worn items at the clip's points, the
// doorway clip of a portal walk, sleep, overlays, fading in and the elite vampire's twinkles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "gfx/FX.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"

namespace {

// Tests read a frame's results back from three places: the renderer's bitmap, the clip's current
// label and the sound queue. Most set the state by hand and call render() directly; the walking
// tests go through frame(). The bitmap keeps what earlier draws left on it, so a test that
// measures one draw calls clearScreen() first.
class CharacterRender : public CharacterWorld {
  protected:
    BitmapData& screen() { return *Game::renderer->bitmapData; }
    // Zero leaves the alpha of the whole screen at 0, which is what drawn() takes for undrawn: its
    // mask keeps the alpha byte, and it bounds the pixels where that byte differs from 0.
    void clearScreen() { screen().fillRect(Rectangle(0, 0, Game::WIDTH, Game::HEIGHT), 0); }
    // The box holding every drawn pixel; empty when nothing was drawn.
    Rectangle drawn() { return screen().getColorBoundsRect(0xFF000000, 0, false); }
    // The cast is unchecked, so the character's gfx must be a MovieClip.
    static std::string label(const Character& c) {
        return static_cast<const MovieClip&>(*c.gfx).currentLabel();
    }
    // The footstep this frame asked for, or "".
    std::string footstep() {
        std::string heard;
        // If several step sounds are queued at once, the last in table order is returned.
        for (const auto& kind : Character::STEP_SOUNDS)
            for (const auto& name : kind)
                if (game->soundQueue->sounds.count(name)) heard = name;
        // Emptying the queue makes the next call report what was asked for after this one. It
        // drops other sounds too, so call it once a frame and after any other look at the queue.
        game->soundQueue->clear();
        return heard;
    }
};

// Four rows of 40 tiles: solid top and bottom, two open rows between. Characters placed in row 2
// have the floor of row 3 under them, and the length gives a walk room before the end wall, where
// steps would stop.
const std::vector<std::string> LONG_CORRIDOR = {
    std::string(40, '#'),
    "#" + std::string(38, '.') + "#",
    "#" + std::string(38, '.') + "#",
    std::string(40, '#'),
};

// Records the frame number and name of each step heard in 40 frames, then checks the spacing and
// the alternation. Floor and ladder share the rule and differ in map, direction and sound names.
TEST_F(CharacterRender, ASteadyWalkStepsEverySixFramesInTurn) {
    struct Case {
        const char* what;
        bool ladder;
        std::string first, second;
    };
    const Case cases[] = {{"floor", false, "floorStep1", "floorStep2"},
                          {"ladder", true, "ladderStep1", "ladderStep2"}};
    for (const Case& c : cases) {
        // The ladder map is 30 rows high with the ladder in column 3. The rogue starts on it in
        // row 27, near the bottom, which leaves 26 rows to climb.
        std::vector<std::string> rows =
            c.ladder ? std::vector<std::string>(30, "#..H..#") : LONG_CORRIDOR;
        // The first and last rows become solid so that the shaft is closed at both ends.
        if (c.ladder) rows.front() = rows.back() = "#######";
        useMap(rows);
        cast.clear();
        auto rogue = c.ladder ? spawn(Character::ROGUE, Character::PLAYER, 3, 27)
                              : spawn(Character::ROGUE, Character::PLAYER, 3, 2);
        rogue->stepNoise = true;
        settle();
        // Sounds asked for while settling must not count as the first step.
        game->soundQueue->clear();
        std::vector<int> at;
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i) {
            rogue->dir = c.ladder ? Character::UP : Character::RIGHT;
            frame();
            const std::string heard = footstep();
            if (heard.empty()) continue;
            at.push_back(i);
            names.push_back(heard);
        }
        // With a step every six frames, five steps fit even if the first comes as late as frame
        // 15: 15, 21, 27, 33, 39. Stopping here on fewer also keeps names[0] below within range.
        ASSERT_GE(at.size(), 5u) << c.what;
        for (size_t k = 1; k < at.size(); ++k) {
            EXPECT_EQ(at[k] - at[k - 1], 6) << c.what;
            // Counting from 0, odd steps take the second sound and even ones the first: k = 1 is
            // floorStep2, k = 2 is floorStep1 again. Step 0 has no step before it to measure from,
            // so it is checked after the loop.
            EXPECT_EQ(names[k], k % 2 ? c.second : c.first) << c.what;
        }
        EXPECT_EQ(names[0], c.first) << c.what;
    }
}

// The rogue starts in column 3 with one open column to the right. Twenty frames bring it up
// against the wall; the checks start after that.
TEST_F(CharacterRender, PressingAgainstAWallShowsIdleAndMakesNoSound) {
    useMap({"######", "#....#", "#....#", "######"});
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2);
    rogue->stepNoise = true;
    settle();
    for (int i = 0; i < 20; ++i) {
        rogue->dir = Character::RIGHT;
        frame();
    }
    // Drops the steps made on the way to the wall. The 12 frames that follow are two full step
    // periods of six, so a walk cycle still running would be heard.
    game->soundQueue->clear();
    for (int i = 0; i < 12; ++i) {
        rogue->dir = Character::RIGHT;
        frame();
        EXPECT_EQ(footstep(), "") << i;
        EXPECT_EQ(label(*rogue), "idle") << i;
    }
}

TEST_F(CharacterRender, EachStateShowsItsPose) {
    struct Case {
        int state, colliderState;
        bool moving;
        int moveFrame, pressure;
        const char* label;
    };
    const int R = Character::RIGHT;
    // Some rows pin down precedence. Pressure towards the side faced turns a walk into idle, while
    // pressure from the other side leaves it moving. Falling shows move1 though moveFrame is 0 and
    // nothing moves. Hovering gives the climb poses to a walker, but a quickening or smited
    // character keeps its own pose, and entering or exiting follows moveFrame even while the
    // collider falls.
    const Case cases[] = {
        {Character::WALKING, Collider::STACK, true, 0, 0, "move0"},
        {Character::WALKING, Collider::STACK, true, 1, 0, "move1"},
        {Character::WALKING, Collider::STACK, false, 1, 0, "idle"},
        {Character::WALKING, Collider::STACK, true, 1, R, "idle"},
        {Character::WALKING, Collider::STACK, true, 1, Character::LEFT, "move1"},
        {Character::WALKING, Collider::FALL, false, 0, 0, "move1"},
        {Character::WALKING, Collider::HOVER, true, 0, 0, "climb0"},
        {Character::WALKING, Collider::HOVER, true, 1, 0, "climb1"},
        {Character::LUNGING, Collider::STACK, false, 0, 0, "lunge"},
        {Character::QUICKENING, Collider::HOVER, false, 0, 0, "quicken"},
        {Character::ENTERING, Collider::FALL, true, 1, 0, "move1"},
        {Character::EXITING, Collider::FALL, true, 0, 0, "move0"},
        {Character::STUNNED, Collider::STACK, false, 0, 0, "stun"},
        {Character::SMITED, Collider::HOVER, false, 0, 0, "smited"},
    };
    useMap(LONG_CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2, false);
    // One rogue serves for the whole table, so each field the table varies is set again before
    // each draw, and moveCount is zeroed so that no count carries over from the case before.
    for (const Case& c : cases) {
        rogue->state = c.state;
        rogue->collider->state = c.colliderState;
        rogue->moving = c.moving;
        rogue->moveFrame = c.moveFrame;
        rogue->moveCount = 0;
        rogue->collider->pressure = c.pressure;
        rogue->looking = R;
        rogue->render();
        EXPECT_EQ(label(*rogue), c.label) << c.label << " state " << c.state;
        EXPECT_EQ(rogue->gfx->scaleX, 1);
    }
}

TEST_F(CharacterRender, ABackLungeIsDrawnFacingTheRear) {
    useMap(LONG_CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2, false);
    rogue->state = Character::LUNGING;
    // Both facings are tried because the back lunge reverses the sign instead of forcing one:
    // looking right it gives -1, looking left it gives 1.
    for (const int looking : {Character::RIGHT, Character::LEFT}) {
        for (const int lunge : {Character::LUNGE_FORWARD, Character::LUNGE_BACK}) {
            rogue->looking = looking;
            rogue->lungeState = lunge;
            rogue->render();
            const double forward = looking == Character::RIGHT ? 1 : -1;
            EXPECT_EQ(rogue->gfx->scaleX, lunge == Character::LUNGE_BACK ? -forward : forward);
        }
    }
}

TEST_F(CharacterRender, AClipMissingALabelKeepsItsFrame) {
    useMap(LONG_CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2, false);
    std::vector<MovieClip::Frame> frames(2);
    // Two blank frames, with "idle" on the second and no "stun" at all. Frames count from 1, so
    // the clip starts on frame 1.
    rogue->gfx = std::make_shared<MovieClip>(frames, std::vector<FrameLabel>{{"idle", 2}});
    rogue->state = Character::STUNNED;
    rogue->render();
    EXPECT_EQ(static_cast<MovieClip&>(*rogue->gfx).currentFrame(), 1);
    // The missing label had to be tried first, while the clip still stood on frame 1. Moving to
    // frame 2 now shows that render() does drive this clip, so staying put before was due to the
    // label.
    rogue->state = Character::WALKING;
    rogue->collider->state = Collider::STACK;
    rogue->render();
    EXPECT_EQ(static_cast<MovieClip&>(*rogue->gfx).currentFrame(), 2);
}

TEST_F(CharacterRender, OnALadderTheHandsAreEmptyButTheHatStays) {
    useMap(LONG_CORRIDOR);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2, false);
    // Takes the type first, while Item's constructor takes the id first. The empty sprite gives
    // render() something to place and hide, and its position and visibility can then be read back.
    auto held = [](int type, int id) {
        auto item = std::make_shared<Item>(id, type, 1);
        item->gfx = std::make_shared<Sprite>();
        return item;
    };
    rogue->weapon = held(Item::WEAPON, 0);
    rogue->throwable = held(Item::WEAPON, 2);
    rogue->armour = held(Item::ARMOUR, 1); // a hat
    const auto& clip = static_cast<const MovieClip&>(*rogue->gfx);
    auto at = [](const Item& item) { return Point(item.gfx->x, item.gfx->y); };
    // Looks the point up at the time of the call, so it follows the frame last rendered. It
    // dereferences the result, which is why the ASSERT below comes before its first use.
    auto point = [&](const char* name) { return *clip.namedPoint(name); };

    rogue->state = Character::WALKING;
    rogue->collider->state = Collider::STACK;
    rogue->render();
    ASSERT_TRUE(clip.namedPoint("weapon") && clip.namedPoint("throwable") &&
                clip.namedPoint("armour"));
    EXPECT_TRUE(rogue->weapon->gfx->visible);
    EXPECT_EQ(at(*rogue->weapon), point("weapon"));
    EXPECT_EQ(at(*rogue->throwable), point("throwable"));
    EXPECT_EQ(at(*rogue->armour), point("armour"));

    // Hovering while walking is the climbing pose, so both hand items are hidden; the hat is still
    // placed, now at the climbing frame's own armour point.
    rogue->collider->state = Collider::HOVER;
    rogue->render();
    EXPECT_FALSE(rogue->weapon->gfx->visible);
    EXPECT_FALSE(rogue->throwable->gfx->visible);
    EXPECT_TRUE(rogue->armour->gfx->visible);
    EXPECT_EQ(at(*rogue->armour), point("armour"));

    // the back lunge swaps the hands
    rogue->collider->state = Collider::STACK;
    rogue->state = Character::LUNGING;
    rogue->lungeState = Character::LUNGE_BACK;
    rogue->render();
    EXPECT_TRUE(rogue->weapon->gfx->visible);
    EXPECT_EQ(at(*rogue->weapon), point("throwable"));
    EXPECT_EQ(at(*rogue->throwable), point("weapon"));

    // body armour stays at the clip's origin
    rogue->armour = held(Item::ARMOUR, 0);
    rogue->render();
    EXPECT_EQ(at(*rogue->armour), Point(0, 0));
}

TEST_F(CharacterRender, WalkingInFromAPortalShowsOnlyInTheDoorwayAndWithoutOverlays) {
    useMap(LONG_CORRIDOR);
    auto gate = std::make_shared<Portal>();
    gate->type = Portal::PORTAL;
    gate->mapX = 6;
    gate->mapY = 2;
    // The doorway is the portal's own tile in pixels: column 6 and row 2 of 16-pixel tiles give x
    // = 6 * 16 = 96 and y = 2 * 16 = 32.
    gate->rect = Rectangle(96, 32, 16, 16);
    auto orc = spawn(Character::ORC, Character::MONSTER, 6, 2, false);
    orc->brain = std::make_shared<Brain>(orc.get(), Brain::MONSTER);
    orc->brain->confusedCount = 100; // stars, once out
    orc->enterLevel(gate, Character::RIGHT);
    bool showed = false;
    for (;;) {
        clearScreen();
        orc->main();
        // Leaves before drawing, so the first frame outside the doorway is not held to its bounds.
        if (orc->state != Character::ENTERING) break;
        orc->render();
        const Rectangle box = drawn();
        // A frame may show nothing while the orc is still wholly outside the doorway. Such frames
        // are passed over, and `showed` makes sure that at least one was measured.
        if (box.width <= 0) continue;
        showed = true;
        EXPECT_GE(box.x, 96);
        // The right edge of the doorway is 96 + 16 = 112, and its bottom 32 + 16 = 48.
        EXPECT_LE(box.x + box.width, 112);
        EXPECT_GE(box.y, 32);
        EXPECT_LE(box.y + box.height, 48);
    }
    EXPECT_TRUE(showed);
    clearScreen();
    orc->render();
    EXPECT_LT(drawn().y, 32) << "out of the doorway the stars show above it";
}

TEST_F(CharacterRender, StunnedOrConfusedShowsTheStars) {
    useMap(LONG_CORRIDOR);
    auto orc = spawn(Character::ORC, Character::MONSTER, 6, 2, false);
    orc->brain = std::make_shared<Brain>(orc.get(), Brain::MONSTER);
    struct Case {
        int state, confused;
        bool stars;
    };
    const double top = orc->collider->y;
    // The first case is the baseline without stars; the other two turn them on by state alone and
    // by the brain's count alone.
    for (const Case c : {Case{Character::WALKING, 0, false}, Case{Character::STUNNED, 0, true},
                         Case{Character::WALKING, 30, true}}) {
        orc->state = c.state;
        orc->brain->confusedCount = c.confused;
        clearScreen();
        orc->render();
        // Stars count as shown when something is drawn more than a pixel above the collider's top.
        // The pixel of slack lets the figure itself reach slightly over.
        EXPECT_EQ(drawn().y < top - 1, c.stars) << c.state << " " << c.confused;
    }
}

TEST_F(CharacterRender, SleepersAreNotDrawnAndTheRogueSleepsInATent) {
    useMap(LONG_CORRIDOR);
    auto minion = spawn(Character::SKELETON, Character::MINION, 4, 2, false);
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 10, 2, false);
    for (auto* c : {minion.get(), rogue.get()})
        c->asleep = true;
    clearScreen();
    minion->render();
    EXPECT_LE(drawn().width, 0);
    // No clear is needed in between: the check above found the screen still empty, so what is
    // drawn now is the tent.
    rogue->render();
    const Rectangle tent = drawn();
    ASSERT_GT(tent.width, 0);
    // hung from a tile above her feet
    EXPECT_GE(tent.y, rogue->gfx->y - 16);
    EXPECT_LT(tent.y, rogue->gfx->y);
    EXPECT_LT(tent.x, rogue->gfx->x);
    EXPECT_GT(tent.x + tent.width, rogue->gfx->x);
}

TEST_F(CharacterRender, ATranslucentCharacterFadesBackInOverFiveFrames) {
    useMap(LONG_CORRIDOR);
    auto orc = spawn(Character::ORC, Character::MONSTER, 6, 2, false);
    orc->gfx->alpha = 0.5;
    // Four draws must fall short and the fifth must arrive. A tenth a frame, for instance, goes
    // from 0.5 to 0.9 after four and 1 after five. The sixth draw checks that alpha stays at 1.
    for (int i = 0; i < 4; ++i)
        orc->render();
    EXPECT_LT(orc->gfx->alpha, 1);
    orc->render();
    EXPECT_DOUBLE_EQ(orc->gfx->alpha, 1);
    orc->render();
    EXPECT_DOUBLE_EQ(orc->gfx->alpha, 1);
}

TEST_F(CharacterRender, AnEliteVampireTwinklesEveryTwentyToThirtyNineFrames) {
    useMap(LONG_CORRIDOR);
    auto vampire = spawn(Character::VAMPIRE, Character::MONSTER, 6, 2, false);
    vampire->rank = Character::ELITE;
    auto plain = spawn(Character::VAMPIRE, Character::MONSTER, 8, 2, false);
    // The effects list is shared by the whole renderer, so it is emptied before checking that a
    // vampire of ordinary rank adds nothing.
    Game::renderer->fx.clear();
    plain->render();
    EXPECT_TRUE(Game::renderer->fx.empty());
    std::vector<int> at;
    for (int i = 0; i < 200; ++i) {
        const size_t before = Game::renderer->fx.size();
        vampire->render();
        // The list growing during a draw is the sign of a twinkle, and the newest entry is then at
        // the back.
        if (Game::renderer->fx.size() == before) continue;
        at.push_back(i);
        const auto& fx = *Game::renderer->fx.back();
        const Collider& c = *vampire->collider;
        EXPECT_GE(fx.x, c.x);
        EXPECT_LE(fx.x, c.x + c.width);
        EXPECT_GE(fx.y, c.y);
        EXPECT_LE(fx.y, c.y + c.height);
    }
    ASSERT_GE(at.size(), 3u);
    for (size_t k = 1; k < at.size(); ++k) {
        // The distance between two twinkles is one more than the quiet frames between them, so 20
        // to 39 quiet frames give 21 to 40. Twinkles at frames 10 and 31, for example, have 20
        // quiet frames between them.
        EXPECT_GE(at[k] - at[k - 1], 21);
        EXPECT_LE(at[k] - at[k - 1], 40);
    }
}

} // namespace
