// Special equipment worn by characters drawn frame by frame: followers holding the wearer's
// pose, the blood armour's drops, indifference's half opacity, and the invisibility armour's
// refraction (the wearer's silhouette filled with last frame's scene behind it).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "GoldenPicture.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "gfx/DebrisFX.h"
#include "gfx/ItemClip.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"

namespace {

// Three opaque scene colours that differ from one another, so a pixel on the screen tells which
// frame's scene it was taken from.
constexpr uint32_t RED = 0xFFCC2020;
constexpr uint32_t BLUE = 0xFF2040CC;
constexpr uint32_t GREEN = 0xFF20CC40;

// Row 3 is the floor, so a character spawned on row 2 stands on it; the ceiling is row 0.
const std::vector<std::string> CORRIDOR = {
    std::string(40, '#'),
    "#" + std::string(38, '.') + "#",
    "#" + std::string(38, '.') + "#",
    std::string(40, '#'),
};

// The frame labels that wearer and follower must share; each follower is sent to all of these in
// turn.
const std::vector<std::string> POSES = {"idle",  "move0",   "move1", "climb0", "climb1",
                                        "lunge", "quicken", "stun",  "smited"};

// The checks are public because a TEST_F body belongs to a class derived from this one, and C++
// does not let a derived class form a pointer such as
// &ItemClipWorn::bloodShedsOneDropPerDrawnFrame to a protected member. The helpers are called
// through the object itself, so they can stay protected.
class ItemClipWorn : public CharacterWorld {
  public:
    // The Part's edge cases, each on a fresh corridor.
    void tiaraClimbsInStepAndRestsOnIdle();
    void floorAndFlightIgnoreTheWearer();
    void droppedInvisibilityShowsNothing();
    void invisibilityStartsEmptyThenShowsLastFrame();
    void invisibleWearerUnseenThroughAPortal();
    void bloodShedsOneDropPerDrawnFrame();
    void indifferenceHoldsHalfThenFadesBackIn();
    void chakramSpinsInFlightAndRestsWhenWorn();
    void leechFliesLungingAndLiesIdle();

  protected:
    Renderer& renderer() { return *Game::renderer; }
    BitmapData& screen() { return *renderer().bitmapData; }

    // The graphic and the item are built from the same id and type, so the clip's behaviour and
    // the item's agree.
    std::shared_ptr<Item> made(int id, int type, int curse = 0) {
        return std::make_shared<Item>(game->library->getItemGfx(id, type, curse), id, type, 1);
    }
    // A cast to a reference throws std::bad_cast when the graphic is of another type, so a wrong
    // item fails the test instead of giving a null.
    static ItemClip& clipOf(const Item& item) { return dynamic_cast<ItemClip&>(*item.gfx); }
    static MovieClip& clipOf(const Character& c) { return dynamic_cast<MovieClip&>(*c.gfx); }

    // Clears the cast before spawning, so a check or loop pass that calls this again does not keep
    // the earlier rogue in it. The rogue is settled before she is returned, since the silhouette
    // checks need a wearer who keeps still between frames.
    std::shared_ptr<Body> standingRogue(int col = 5) {
        useMap(CORRIDOR);
        cast.clear();
        auto rogue = spawn(Character::ROGUE, Character::PLAYER, col, 2);
        settle();
        return rogue;
    }
    // A portal covering exactly one tile: column 6, row 2 gives a rectangle at (96, 32), 16 pixels
    // square.
    std::shared_ptr<Portal> gateAt(int col, int row) {
        auto gate = std::make_shared<Portal>();
        gate->type = Portal::PORTAL;
        gate->mapX = col;
        gate->mapY = row;
        gate->rect = Rectangle(col * 16, row * 16, 16, 16);
        return gate;
    }
    // A frame over a scene of one colour, as if drawn before the characters.
    void frameOver(uint32_t scene) {
        // The fill must come before the frame, because the refraction takes its picture from what
        // is already on the screen bitmap. Calls with RED and then BLUE therefore leave the red
        // scene to be shown over the blue one.
        screen().fillRect(screen().rect(), scene);
        frame();
    }
    // Compares all 32 bits, alpha included, over the whole screen. Zero means the characters left
    // no visible trace on a scene of that colour.
    int pixelsNot(uint32_t colour) {
        int n = 0;
        for (int y = 0; y < screen().height(); ++y)
            for (int x = 0; x < screen().width(); ++x)
                n += screen().getPixel32(x, y) != colour;
        return n;
    }
    // The capture box of a wearer on the screen bitmap.
    Rectangle boxOf(const Character& c) {
        // The clip's position is in level coordinates; taking away the screen bitmap's own
        // position turns it into a pixel position on that bitmap. The result can lie partly or
        // wholly outside the bitmap.
        return Rectangle(c.gfx->x + ItemClip::dx - renderer().bitmap->x,
                         c.gfx->y + ItemClip::dy - renderer().bitmap->y, ItemClip::CAPTURE_WIDTH,
                         ItemClip::CAPTURE_HEIGHT);
    }
    // Where the wearer's own clip covers the screen, drawn as characters are drawn.
    BitmapData shapeOf(Character& c) {
        // Starts fully transparent, so the alpha of a pixel afterwards says how far the wearer
        // covers it. The result holds for a later frame only if the wearer has not moved, turned
        // or changed pose.
        BitmapData out(Game::WIDTH, Game::HEIGHT, true, 0);
        // A wearer of the invisibility armour has a hidden clip; it is shown for this one draw and
        // then put back, so measuring does not disturb what the test goes on to check.
        const bool shown = c.gfx->visible;
        c.gfx->visible = true;
        Matrix m = c.gfx->localMatrix();
        m.tx -= renderer().bitmap->x;
        m.ty -= renderer().bitmap->y;
        out.draw(*c.gfx, m);
        c.gfx->visible = shown;
        return out;
    }
    // Inside the wearer's box: the silhouette of `shape` shows `inside`, the rest `outside`;
    // returns the silhouette's pixel count.
    int expectSilhouette(const Character& c, const BitmapData& shape, uint32_t inside,
                         uint32_t outside) {
        // Reads only the wearer's box, so the caller must keep that box within the screen bitmap.
        const Rectangle box = boxOf(c);
        int filled = 0;
        for (int y = int(box.y); y < int(box.y + box.height); ++y)
            for (int x = int(box.x); x < int(box.x + box.width); ++x) {
                // Pixels with an alpha between 0 and 255 are edge pixels where two scenes may
                // blend, so neither colour is demanded of them.
                const uint32_t a = shape.getPixel32(x, y) >> 24;
                if (a == 0xFF) {
                    ++filled;
                    EXPECT_EQ(screen().getPixel32(x, y), inside) << x << "," << y;
                } else if (a == 0) {
                    EXPECT_EQ(screen().getPixel32(x, y), outside) << x << "," << y;
                }
            }
        // Callers check that this count is above 20, since an empty silhouette would pass the
        // colour checks without proving anything.
        return filled;
    }
};

// All checks run one after another on the same fixture object, so each must set up its own map and
// cast where it needs them. A failed ASSERT inside a check returns from that check alone, and the
// loop goes on to the next.
TEST_F(ItemClipWorn, TheEdgeCasesHold) {
    const struct {
        const char* edge;
        void (ItemClipWorn::*check)();
    } cases[] = {
        {"a tiara climbs in step and rests on idle",
         &ItemClipWorn::tiaraClimbsInStepAndRestsOnIdle},
        {"on the floor or in flight render is ignored",
         &ItemClipWorn::floorAndFlightIgnoreTheWearer},
        {"a dropped invisibility armour shows nothing",
         &ItemClipWorn::droppedInvisibilityShowsNothing},
        {"the refraction starts empty, then shows the frame before",
         &ItemClipWorn::invisibilityStartsEmptyThenShowsLastFrame},
        {"an invisible wearer is unseen in a portal",
         &ItemClipWorn::invisibleWearerUnseenThroughAPortal},
        {"blood: one drop a drawn frame", &ItemClipWorn::bloodShedsOneDropPerDrawnFrame},
        {"indifference: half seen, then fading back in",
         &ItemClipWorn::indifferenceHoldsHalfThenFadesBackIn},
        {"a thrown chakram spins and rests again",
         &ItemClipWorn::chakramSpinsInFlightAndRestsWhenWorn},
        {"a thrown leech lunges and lies idle", &ItemClipWorn::leechFliesLungingAndLiesIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        (this->*c.check)();
    }
}

// A tall shaft with a ladder in column 3, closed at top and bottom; the rogue starts near the foot
// so that she has room to climb for all 30 frames.
void ItemClipWorn::tiaraClimbsInStepAndRestsOnIdle() {
    std::vector<std::string> rows(30, "#..H..#");
    rows.front() = rows.back() = "#######";
    useMap(rows);
    cast.clear();
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 27);
    settle();
    auto tiara = made(Item::TIARA, Item::ARMOUR);
    rogue->equip(tiara);
    // This reference is kept across the unequip below, so it also checks that the same child clip
    // goes to its rest pose.
    const MovieClip& child = *clipOf(*tiara).gfx;
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        rogue->dir = Character::UP;
        frame();
        EXPECT_EQ(child.currentLabel(), clipOf(*rogue).currentLabel()) << "frame " << i;
        EXPECT_FALSE(child.isPlaying());
        seen.insert(child.currentLabel());
    }
    // Matching labels alone would also hold for a rogue who never left one pose; both climbing
    // labels must have been seen.
    EXPECT_TRUE(seen.count("climb0") && seen.count("climb1"));
    // The climb leaves the tiara in a climbing pose, so reaching idle here is the work of the
    // dropped render.
    rogue->unequip(tiara);
    tiara->setDroppedRender();
    EXPECT_EQ(child.currentLabel(), "idle");
}

// The wearer is stunned because no loose item rests on "stun": an item that wrongly followed her
// would show that label instead of its idle or lunge.
void ItemClipWorn::floorAndFlightIgnoreTheWearer() {
    auto rogue = standingRogue();
    rogue->state = Character::STUNNED;
    rogue->render();
    ASSERT_EQ(clipOf(*rogue).currentLabel(), "stun");
    // Counted after the rogue's own render, so a later difference can come only from the loose
    // items.
    const size_t drops = renderer().fx.size();
    struct Case {
        int id, type;
        bool thrown;
        const char* label; // the child's label either way; "" for none
    };
    const Case loose[] = {
        {Item::TIARA, Item::ARMOUR, false, "idle"},
        {Item::LONG_BOW, Item::WEAPON, false, "idle"},
        {Item::LEECH_WEAPON, Item::WEAPON, true, "lunge"},
        {Item::INDIFFERENCE, Item::ARMOUR, false, "idle"},
        {Item::BLOOD, Item::ARMOUR, false, ""},
        {Item::INVISIBILITY, Item::ARMOUR, false, ""},
    };
    // Each item is rendered with a wearer passed in although nobody wears it. Those with an empty
    // label are judged by their effects alone: the rogue's opacity and visibility, the capture
    // buffer and the number of drops.
    for (const Case& c : loose) {
        auto it = made(c.id, c.type);
        ItemClip& clip = clipOf(*it);
        if (c.thrown)
            clip.setThrowRender();
        else
            it->setDroppedRender();
        clip.render(*rogue, &clipOf(*rogue));
        if (*c.label) {
            EXPECT_EQ(clip.gfx->currentLabel(), c.label) << c.id;
        }
        EXPECT_EQ(rogue->gfx->alpha, 1) << c.id;
        EXPECT_TRUE(rogue->gfx->visible) << c.id;
        EXPECT_FALSE(clip.bufferLoaded) << c.id;
    }
    EXPECT_EQ(renderer().fx.size(), drops) << "no blood off a wearer";
}

void ItemClipWorn::droppedInvisibilityShowsNothing() {
    auto cloak = made(Item::INVISIBILITY, Item::ARMOUR);
    cloak->setDroppedRender();
    BitmapData floor(32, 32, true, 0);
    // The matrix moves the clip's origin to the middle of the bitmap, so art on any side of the
    // origin would land inside it.
    floor.draw(*cloak->gfx, Matrix(1, 0, 0, 1, 16, 16));
    // Asks for the bounds of the pixels whose alpha is not zero; a width of 0 means there are
    // none.
    EXPECT_EQ(floor.getColorBoundsRect(0xFF000000, 0, false).width, 0);
    EXPECT_EQ(clipOf(*cloak).numChildren(), 0);
}

// Four scenes in a row trace the one-frame delay: GREEN is kept and must be dropped on
// re-equipping, RED is captured while nothing shows, BLUE shows a red silhouette, and a second
// BLUE shows blue on blue.
void ItemClipWorn::invisibilityStartsEmptyThenShowsLastFrame() {
    auto rogue = standingRogue();
    auto cloak = made(Item::INVISIBILITY, Item::ARMOUR);
    // worn before: a picture kept from then must not show on the next wearing
    rogue->equip(cloak);
    frameOver(GREEN);
    frameOver(GREEN);
    rogue->unequip(cloak);
    rogue->equip(cloak);
    frameOver(RED);
    EXPECT_EQ(pixelsNot(RED), 0) << "the first frame shows nothing at all";
    // Taken between the two frames while she stands still, so it has the pose in which the next
    // frame draws her.
    const BitmapData shape = shapeOf(*rogue);
    frameOver(BLUE);
    EXPECT_GT(expectSilhouette(*rogue, shape, RED, BLUE), 20);
    frameOver(BLUE);
    // This also proves that the capture leaves out the silhouette: had the red shape of the frame
    // before been captured with the scene, it would show here.
    EXPECT_EQ(pixelsNot(BLUE), 0) << "an unchanged scene hides her completely";
}

void ItemClipWorn::invisibleWearerUnseenThroughAPortal() {
    useMap(CORRIDOR);
    cast.clear();
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 6, 2, false);
    auto cloak = made(Item::INVISIBILITY, Item::ARMOUR);
    rogue->equip(cloak);
    // a picture kept on the level before
    ItemClip& clip = clipOf(*cloak);
    // The picture is planted by hand, so the check does not depend on an earlier level having been
    // drawn. Any green pixel later would betray it.
    clip.buffer->fillRect(ItemClip::rect, GREEN);
    clip.bufferLoaded = true;
    const auto gate = gateAt(6, 2);
    rogue->enterLevel(gate, Character::RIGHT);
    EXPECT_FALSE(clip.bufferLoaded);
    int walked = 0;
    // The body runs before the state is read, so at least one frame is drawn and checked. The
    // limit of 200 ends the loop if she never leaves the doorway.
    do {
        frameOver(RED);
        EXPECT_EQ(pixelsNot(RED), 0) << "walk frame " << walked;
        ++walked;
    } while (rogue->state == Character::ENTERING && walked < 200);
    // Guards against a walk so short that the frames above would have checked next to nothing.
    EXPECT_GT(walked, 3);
    ASSERT_EQ(rogue->state, Character::WALKING);
    // She must stop before her shape is measured, because the silhouette in the next frame is
    // compared with it pixel by pixel.
    rogue->dir = 0;
    for (int i = 0; i < 10; ++i)
        frameOver(RED); // come to rest
    EXPECT_EQ(pixelsNot(RED), 0);
    const BitmapData shape = shapeOf(*rogue);
    frameOver(BLUE);
    EXPECT_GT(expectSilhouette(*rogue, shape, RED, BLUE), 20) << "out of the doorway";

    // The state is set by hand and the rogue rendered directly, without a frame, so nothing steps
    // her on before the screen is read.
    rogue->state = Character::EXITING;
    screen().fillRect(screen().rect(), RED);
    rogue->render();
    EXPECT_EQ(pixelsNot(RED), 0) << "walking out";
    EXPECT_FALSE(rogue->gfx->visible);
}

// The first half counts drops by state; the second foretells one drop exactly by running a copy of
// the random generator alongside.
void ItemClipWorn::bloodShedsOneDropPerDrawnFrame() {
    auto rogue = standingRogue();
    rogue->equip(made(Item::BLOOD, Item::ARMOUR));
    frame();
    struct Case {
        const char* when;
        int frameCount, state;
        bool asleep;
        size_t drops;
    };
    const Case cases[] = {
        {"standing", 5, Character::WALKING, false, 1},
        {"stunned", 6, Character::STUNNED, false, 1},
        {"the counter's first frame", 0, Character::WALKING, false, 0},
        {"asleep", 7, Character::WALKING, true, 0},
        {"entering", 8, Character::ENTERING, false, 0},
        {"exiting", 9, Character::EXITING, false, 0},
    };
    // Calls render directly, so the difference in the effects list comes from this one call and
    // not from a whole frame of the world. The frame counter matters as well as the state: at 0 a
    // walking wearer sheds nothing.
    for (const Case& c : cases) {
        game->frameCount = c.frameCount;
        rogue->state = c.state;
        rogue->asleep = c.asleep;
        const size_t before = renderer().fx.size();
        rogue->render();
        EXPECT_EQ(renderer().fx.size() - before, c.drops) << c.when;
    }
    // The last case left the rogue exiting, a state that sheds no drop, so she must walk again
    // before the drops are foretold.
    rogue->state = Character::WALKING;
    rogue->asleep = false;

    // the draws in order: the coin, the height, the two speeds
    for (const uint32_t seed : {11u, 12345u, 777777u}) {
        // The copy starts from the same state as the game's generator, so it yields the values
        // that the render is about to draw, provided they are asked for in the same order.
        game->random.r = seed;
        Rng script = game->random;
        const bool small = script.coinFlip();
        // Read before the render, so the range uses the height of the picture that is showing now.
        const double h = clipOf(*rogue->armour).gfx->height();
        const Collider& body = *rogue->collider;
        // The drop starts at the wearer's feet or higher, by a random part of the armour picture's
        // height.
        const double y = body.y + body.height - script.range(h);
        // The two declarations are evaluated from left to right, so vx takes its draw before vy. A
        // draw of 4 for the first gives -3 + 4 = 1, and a draw of 2 for the second gives -3 - 2 =
        // -5, which is upwards.
        const double vx = -3 + script.range(6), vy = -3 - script.range(5);
        rogue->render();
        auto drop = std::dynamic_pointer_cast<DebrisFX>(renderer().fx.back());
        ASSERT_TRUE(drop);
        const auto& blits = small ? renderer().smallDebrisBlits : renderer().bigDebrisBlits;
        EXPECT_EQ(drop->blit, blits[Renderer::BLOOD]) << seed;
        EXPECT_TRUE(drop->smear);
        ASSERT_TRUE(drop->print);
        EXPECT_EQ(drop->x, body.x + body.width * 0.5);
        EXPECT_DOUBLE_EQ(drop->y, y) << seed;
        // The drop holds its speed as the gap between its present and previous positions;
        // subtracting them rounds slightly, hence the tolerance.
        EXPECT_NEAR(drop->x - drop->px, vx, 1e-9) << seed;
        EXPECT_NEAR(drop->y - drop->py, vy, 1e-9) << seed;
        // The two generators end in the same state only if the render drew as many values as the
        // copy did.
        EXPECT_EQ(uint32_t(game->random.r), uint32_t(script.r)) << "no other draw";
    }
}

// Five frames show that the opacity is held and not lowered again with each render.
void ItemClipWorn::indifferenceHoldsHalfThenFadesBackIn() {
    auto rogue = standingRogue();
    auto cloak = made(Item::INDIFFERENCE, Item::ARMOUR);
    rogue->equip(cloak);
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_DOUBLE_EQ(rogue->gfx->alpha, Item::INDIFFERENCE_ALPHA) << i;
    }
    rogue->unequip(cloak);
    // After the armour comes off, the opacity rises by 0.1 a frame and stops at 1, which is why
    // the last value stands twice. Repeated adding of 0.1 is not exact, so the values are compared
    // with a tolerance.
    for (const double alpha : {0.6, 0.7, 0.8, 0.9, 1.0, 1.0}) {
        frame();
        EXPECT_NEAR(rogue->gfx->alpha, alpha, 1e-9);
    }
}

void ItemClipWorn::chakramSpinsInFlightAndRestsWhenWorn() {
    auto rogue = standingRogue();
    auto chakram = made(Item::CHAKRAM, Item::WEAPON);
    rogue->equip(chakram, true);
    frame();
    MovieClip& spin = *clipOf(*chakram).gfx;
    // With a single frame, resting and spinning would look alike and the rest of the check would
    // prove nothing.
    ASSERT_GT(spin.totalFrames(), 1);
    EXPECT_EQ(spin.currentFrame(), 1);
    EXPECT_FALSE(spin.isPlaying());
    rogue->unequip(chakram);
    clipOf(*chakram).setThrowRender();
    std::set<int> shown;
    // One step for each frame takes the clip once round: with four frames it shows 2, 3, 4 and 1.
    // A render that sent the clip back to its rest frame would leave the set short.
    for (int i = 0; i < spin.totalFrames(); ++i) {
        spin.advanceFrame();
        clipOf(*chakram).render(*rogue, &clipOf(*rogue));
        shown.insert(spin.currentFrame());
    }
    EXPECT_EQ(int(shown.size()), spin.totalFrames()) << "every frame of the spin shows";
    rogue->equip(chakram, true);
    EXPECT_EQ(spin.currentFrame(), 1);
    EXPECT_FALSE(spin.isPlaying());
}

// The rogue stands idle throughout, so the lunge in flight cannot have been copied from her.
void ItemClipWorn::leechFliesLungingAndLiesIdle() {
    auto rogue = standingRogue();
    auto leech = made(Item::LEECH_WEAPON, Item::WEAPON);
    rogue->equip(leech, true);
    frame();
    MovieClip& body = *clipOf(*leech).gfx;
    EXPECT_EQ(body.currentLabel(), "idle");
    rogue->unequip(leech);
    clipOf(*leech).setThrowRender();
    // The clip is advanced before each render, so a lunge that played on into another pose would
    // be caught.
    for (int i = 0; i < 5; ++i) {
        body.advanceFrame();
        clipOf(*leech).render(*rogue, &clipOf(*rogue));
        EXPECT_EQ(body.currentLabel(), "lunge");
    }
    leech->setDroppedRender();
    EXPECT_EQ(body.currentLabel(), "idle");
    EXPECT_FALSE(body.isPlaying());
}

// The followers' art carries every pose a wearer shows; held by the wearer, each goes there.
TEST_F(ItemClipWorn, EveryFollowerTakesEachOfTheNinePoses) {
    // Items whose clip copies the wearer's pose; an item added here needs art that carries all the
    // labels in POSES.
    const struct {
        int id, type;
    } followers[] = {
        {Item::GAUNTLET, Item::WEAPON},     {Item::SHORT_BOW, Item::WEAPON},
        {Item::WHIP, Item::WEAPON},         {Item::LONG_BOW, Item::WEAPON},
        {Item::LEECH_WEAPON, Item::WEAPON}, {Item::TIARA, Item::ARMOUR},
        {Item::HALO, Item::ARMOUR},         {Item::SKULL, Item::ARMOUR},
        {Item::CROWN, Item::ARMOUR},        {Item::GOGGLES, Item::ARMOUR},
        {Item::HELMET, Item::ARMOUR},       {Item::INDIFFERENCE, Item::ARMOUR},
        {Item::CHAOS_HELM, Item::ARMOUR},   {Item::YENDOR, Item::ARMOUR},
    };
    auto rogue = standingRogue();
    MovieClip& wearer = clipOf(*rogue);
    for (const auto& f : followers) {
        auto it = made(f.id, f.type);
        ItemClip& clip = clipOf(*it);
        // Adding the item's graphic to the wearer's clip stands in for equipping it, so the pose
        // can be set directly without the rogue's own render choosing one.
        wearer.addChild(it->gfx);
        for (const std::string& pose : POSES) {
            ASSERT_TRUE(wearer.gotoAndStop(pose));
            clip.render(*rogue, &wearer);
            EXPECT_EQ(clip.gfx->currentFrameLabel(), pose) << clip.gfx->name;
            EXPECT_FALSE(clip.gfx->isPlaying());
        }
        wearer.removeChild(it->gfx.get());
    }
    // The INDIFFERENCE item in the table acts on the wearer's opacity, so the rogue is set back to
    // fully opaque.
    rogue->gfx->alpha = 1;
    // The plain and the blessed leech are both tried, since the curse is passed on to the clip and
    // each must have a lunge to go to.
    for (const int curse : {0, Item::BLESSED}) {
        ItemClip leech(Item::LEECH_WEAPON, Item::WEAPON, curse);
        leech.setThrowRender();
        EXPECT_EQ(leech.gfx->currentFrameLabel(), "lunge") << leech.gfx->name;
    }
    ItemClip chakram(Item::CHAKRAM, Item::WEAPON);
    // Moved to its last frame first, so that frame 1 afterwards is the work of the drop render and
    // not where the clip happened to be.
    chakram.gfx->gotoAndStop(chakram.gfx->totalFrames());
    chakram.setDropRender();
    EXPECT_EQ(chakram.gfx->currentFrame(), 1) << "its rest picture";
    chakram.setThrowRender();
    EXPECT_EQ(chakram.gfx->currentFrame(), 1) << "the spin starts from rest";
    EXPECT_TRUE(chakram.gfx->isPlaying());
}

// A clip already on the wearer's label is not sent there again; one that plays is held.
TEST_F(ItemClipWorn, AFollowerChangesFrameOnlyWhenThePoseChanges) {
    auto rogue = standingRogue();
    auto bow = made(Item::SHORT_BOW, Item::WEAPON);
    rogue->equip(bow);
    frame();
    MovieClip& child = *clipOf(*bow).gfx;
    int arrivals = 0;
    // Frames are numbered from 1. A script on every frame counts each time the clip is sent to
    // one, including a needless jump to the frame it is already on, which a label check could not
    // see.
    for (int f = 1; f <= child.totalFrames(); ++f)
        child.addFrameScript(f, [&arrivals](MovieClip&) { ++arrivals; });
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(arrivals, 0) << "holding the pose sends the clip nowhere";
    rogue->state = Character::STUNNED;
    rogue->render();
    rogue->render();
    // Two renders in the new pose cause a single arrival: the first sends the clip to "stun" and
    // the second finds it there.
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(child.currentLabel(), "stun");
    // Set running by hand while already on the right label, so the next render must stop it even
    // though it has no pose to change.
    child.play();
    rogue->render();
    EXPECT_FALSE(child.isPlaying()) << "a follower never runs on by itself";
}

// The silhouette is the wearer's own shape, mirrored with its facing.
TEST_F(ItemClipWorn, TheSilhouetteFacesAsTheWearerFaces) {
    // Each facing gets a fresh rogue and a fresh armour, so the capture starts empty both times.
    // The facing is set before the first frame, and the shape measured after it is already
    // mirrored.
    for (const int facing : {Character::RIGHT, Character::LEFT}) {
        SCOPED_TRACE(facing == Character::RIGHT ? "right" : "left");
        auto rogue = standingRogue();
        rogue->looking = facing;
        rogue->equip(made(Item::INVISIBILITY, Item::ARMOUR));
        frameOver(RED);
        const BitmapData shape = shapeOf(*rogue);
        frameOver(BLUE);
        EXPECT_GT(expectSilhouette(*rogue, shape, RED, BLUE), 20);
    }
}

// Off the screen bitmap nothing is captured or drawn, and coming back starts afresh.
TEST_F(ItemClipWorn, OffScreenNothingIsCapturedOrShown) {
    auto rogue = standingRogue();
    auto cloak = made(Item::INVISIBILITY, Item::ARMOUR);
    rogue->equip(cloak);
    ItemClip& clip = clipOf(*cloak);
    // The screen bitmap is moved instead of the rogue, so she keeps her footing and pose; its
    // place is put back at the end.
    const double home = renderer().bitmap->x;
    struct Case {
        double screenX;
        bool captured;
    };
    // the box's right edge at 0, then one pixel over it; then its left edge at the width
    const double atLeft = rogue->gfx->x + ItemClip::dx + ItemClip::CAPTURE_WIDTH;
    // With the bitmap here the box starts at column Game::WIDTH, just past the last one; moving
    // the bitmap one pixel further brings the box to WIDTH - 1, where a single column overlaps.
    const double atRight = rogue->gfx->x + ItemClip::dx - Game::WIDTH;
    for (const Case c : {Case{atLeft, false}, Case{atLeft - 1, true}, Case{atRight, false},
                         Case{atRight + 1, true}}) {
        // Puts the armour back to its just-equipped state, so bufferLoaded tells of this case's
        // frame alone. It is also why a captured frame still shows nothing: there is no earlier
        // picture to draw.
        clip.setEquipRender();
        renderer().bitmap->x = c.screenX;
        frameOver(RED);
        EXPECT_EQ(clip.bufferLoaded, c.captured) << c.screenX;
        EXPECT_EQ(pixelsNot(RED), 0) << c.screenX;
    }
    renderer().bitmap->x = home;
}

// The refraction over a striped backdrop, two wearers facing each way, the stripes turned
// upright between the frames so that the one-frame-late silhouettes stand out slanted.
TEST_F(ItemClipWorn, RefractionOverStripesMatchesItsPicture) {
    useMap(CORRIDOR);
    cast.clear();
    auto rogue = spawn(Character::ROGUE, Character::PLAYER, 3, 2);
    auto orc = spawn(Character::ORC, Character::MONSTER, 6, 2);
    settle();
    rogue->looking = Character::RIGHT;
    orc->looking = Character::LEFT;
    rogue->equip(made(Item::INVISIBILITY, Item::ARMOUR));
    orc->equip(made(Item::INVISIBILITY, Item::ARMOUR));
    BitmapData& backdrop = *renderer().backgroundBitmap->bitmapData;
    auto stripe = [&](bool slanted) {
        // Bands three pixels wide. Upright, columns 0 to 2 are light and 3 to 5 dark; slanted, the
        // row is added first, so column 0 is light on row 0 but dark on row 3, where (0 + 3) / 3
        // is odd.
        for (int y = 0; y < backdrop.height(); ++y)
            for (int x = 0; x < backdrop.width(); ++x)
                backdrop.setPixel32(x, y,
                                    ((slanted ? x + y : x) / 3) % 2 ? 0xFF6A4A8A : 0xFFE0C060);
        // a ledge drawn on the screen bitmap across the wearers' feet
        screen().fillRect(screen().rect(), 0);
        // The rest of the screen bitmap is transparent, so the stripes on the background bitmap
        // show through, and the captured picture has to combine both layers.
        screen().fillRect(Rectangle(0, 45, Game::WIDTH, 6), 0xFF305030);
    };
    // The slanted stripes must be drawn first: that frame is the one captured, and the second
    // shows it inside the silhouettes against upright stripes.
    stripe(true);
    frame();
    stripe(false);
    frame();
    BitmapData seen(128, 64, false, 0xFF000000);
    const Rectangle crop(0, 0, 128, 64);
    seen.copyPixels(backdrop, crop, Point());
    // The screen is laid over the backdrop with its alpha merged; a plain copy would replace the
    // stripes with the screen's transparent pixels.
    seen.copyPixels(screen(), crop, Point(), true);
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "refraction_stripes");
}

} // namespace
