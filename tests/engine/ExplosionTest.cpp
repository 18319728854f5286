// Blasts on text-grid levels: which tiles a blast of a given reach claims, who is hurt, who
// is only pushed, gates, portals and quickening, double hits where two rings meet, smiting,
// leech, chains of dying elites, the first tile's light, and a new level's clean id map.
#include <gtest/gtest.h>

#include "MissileFixture.h"
#include "engine/Monster.h"
#include "gfx/BlitClip.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

namespace {

// Sets off blasts on small text grids and checks what they claim, hurt, push, light and draw.
// Creating an Explosion strikes its own tile at once; later steps push neighbours and spread new
// tiles ring by ring, all sharing game->explosions and the static Explosion::map, where a claimed
// tile holds the blast's id. A test therefore builds its grid first, places and prepares the
// bodies next, and calls blast last. It then steps a single tile with main(), or the whole level
// with step() or blastOut().
class ExplosionTest : public MissileFixture {
  protected:
    // The level with '*' on every tile the blast of this id claimed.
    std::vector<std::string> claimed(const std::vector<std::string>& rows, int id) const {
        // Starts from the level's own text, so walls and ledges the blast did not claim still show
        // in a failed comparison. The map is indexed row first, then column.
        std::vector<std::string> out = rows;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (Explosion::map[r][c] == id) out[r][c] = '*';
        return out;
    }
    std::shared_ptr<Explosion> blast(int x, int y, int reach, double damage = 10,
                                     std::shared_ptr<Character> sender = nullptr,
                                     std::shared_ptr<Item> item = nullptr, int ignore = 0) {
        return Explosion::create(0, x, y, reach, damage, std::move(sender), std::move(item),
                                 ignore);
    }
    // Sets the total along with the current health, so damage can be read as the difference from a
    // known full value.
    static void toughen(Character& c, double health = 100) {
        c.totalHealth = health;
        c.health = health;
    }
};

TEST_F(ExplosionTest, AReachCoversTheTilesItsFacesLetItInto) {
    struct Case {
        const char* what;
        std::vector<std::string> level;
        int x, y, reach;
        std::vector<std::string> covered;
    };
    const std::vector<std::string> hall = {"#########", "#.......#", "#.......#",
                                           "#.......#", "#.......#", "#########"};
    const std::vector<std::string> gap = {"#######", "#..#..#", "#.....#", "#..#..#", "#######"};
    const std::vector<std::string> ledges = {"#####", "#...#", "#.-.#", "#...#",
                                             "#.-.#", "#...#", "#####"};
    // Reach counts steps between neighbouring tiles. From (4, 2) with reach 2, the origin's row is
    // claimed from x 2 to 6, the rows above and below from 3 to 5, and two rows down only x 4; two
    // rows up is wall. From the corner (0, 0) with reach 3, (1, 2) is three steps away and
    // claimed, while (2, 2) is four and left out.
    const std::vector<Case> cases = {
        {"reach 0 is one tile",
         hall,
         4,
         2,
         0,
         {"#########", "#.......#", "#...*...#", "#.......#", "#.......#", "#########"}},
        {"reach 2 is a diamond held in by the walls",
         hall,
         4,
         2,
         2,
         {"#########", "#..***..#", "#.*****.#", "#..***..#", "#...*...#", "#########"}},
        {"a one-tile gap in a wall lets it through",
         gap,
         2,
         2,
         3,
         {"#######", "#**#*.#", "#*****#", "#**#*.#", "#######"}},
        {"it rises into a ledge above, never down into one below",
         ledges,
         2,
         3,
         1,
         {"#####", "#...#", "#.*.#", "#***#", "#.-.#", "#...#", "#####"}},
        {"set off inside a wall it claims it and leaves by the open faces",
         gap,
         3,
         1,
         1,
         {"#######", "#.***.#", "#..*..#", "#..#..#", "#######"}},
        {"at the rim it never leaves the grid",
         {"...", "...", "..."},
         0,
         0,
         3,
         {"***", "***", "**."}},
    };
    for (const Case& c : cases) {
        grid(c.level);
        // The id is kept because the map is compared only after the blast has run out: tiles
        // beyond the origin are claimed in later steps, and their marks stay when the blast is
        // over.
        const int id = blast(c.x, c.y, c.reach)->id;
        blastOut();
        EXPECT_EQ(claimed(c.level, id), c.covered) << c.what;
    }
}

TEST_F(ExplosionTest, AReachOfNoneHitsLightsAndShakesButNeverSpreadsOrPushes) {
    grid({"#####", "#...#", "#####"});
    auto inside = stand(2, 1), beside = stand(3, 1);
    toughen(*inside);
    toughen(*beside);
    auto tile = blast(2, 1, 0, 7);
    // Read before any step: the strike happens inside create, taking 7 from 100.
    EXPECT_DOUBLE_EQ(inside->health, 93);
    EXPECT_EQ(tile->light, Explosion::EXPAND_TOTAL_FRAMES);
    EXPECT_EQ(tile->dirs, 0);
    EXPECT_TRUE(groupAsked("smite"));
    EXPECT_NE(renderer->shakeOffset.y, 0);
    for (int i = 0; i < 12; ++i)
        tile->main();
    EXPECT_EQ(beside->collider->vx, 0);
    EXPECT_DOUBLE_EQ(beside->health, 100);
    EXPECT_EQ(game->explosions.size(), 1u) << "nothing spread";
    EXPECT_FALSE(tile->active) << "its twelfth step ends it";
}

TEST_F(ExplosionTest, WhoIsHurtWhoIsSparedAndWhoIsPushed) {
    struct Case {
        const char* what;
        int bodyBits;
        int type;
        int state;
        double protection;
        double lost; // of 10
        bool pushedWhenBeside;
    };
    // In each row, lost is what the body in the blast's tile loses and pushedWhenBeside tells
    // whether the same kind of body next to it is moved. Being spared damage does not spare a body
    // the push; only the stone block escapes both. Protection multiplies the damage down to a
    // floor of half: 0.8 leaves 8 of 10, but 0.2 leaves 5 and not 2.
    const std::vector<Case> cases = {
        {"a foe", 0, Character::MONSTER, Character::WALKING, 1, 10, true},
        {"the sender's side", Collider::PLAYER, Character::MINION, Character::WALKING, 1, 0, true},
        {"a horror, under a character's mask", Collider::HORROR, Character::HORROR,
         Character::WALKING, 1, 0, true},
        {"quickening", 0, Character::MONSTER, Character::QUICKENING, 1, 0, true},
        {"walking in by a portal", 0, Character::MONSTER, Character::ENTERING, 1, 0, true},
        {"leaving by a portal", 0, Character::MONSTER, Character::EXITING, 1, 0, true},
        {"protected a little", 0, Character::MONSTER, Character::WALKING, 0.8, 8, true},
        {"protected beyond the floor", 0, Character::MONSTER, Character::WALKING, 0.2, 5, true},
        {"a stone block", Collider::STONE, Character::STONE, Character::WALKING, 1, 0, false},
    };
    // Passed as the ignore argument: a body with either of these bits takes no damage, which is
    // how the minion marked PLAYER and the horror are spared. The stone block has neither bit and
    // is spared for being stone.
    const int mask = Collider::PLAYER | Collider::HORROR;
    for (const Case& c : cases) {
        grid({"#######", "#.....#", "#######"});
        auto in = stand(2, 1, c.type), beside = stand(3, 1, c.type);
        for (auto* v : {in.get(), beside.get()}) {
            v->collider->properties |= c.bodyBits;
            v->state = c.state;
            v->protectionModifier = c.protection;
            toughen(*v);
        }
        auto tile = blast(2, 1, 1, 10, rogue, nullptr, mask);
        EXPECT_DOUBLE_EQ(100 - in->health, c.lost) << c.what;
        EXPECT_DOUBLE_EQ(beside->health, 100) << c.what << ": a neighbour is hurt only later";
        // The push comes with the tile's first step, not with its creation, so the neighbour's
        // speed is read only after this.
        tile->main();
        EXPECT_EQ(beside->collider->vx, c.pushedWhenBeside ? 2 : 0) << c.what;
        EXPECT_EQ(in->collider->vx, 0) << c.what << ": nobody is pushed in the tile itself";
    }
}

TEST_F(ExplosionTest, AGateIsDestroyedNeverPushed) {
    grid({"######", "#....#", "######"});
    auto gate = stand(2, 1, Character::GATE), behind = stand(3, 1, Character::GATE);
    for (auto* g : {gate.get(), behind.get()})
        g->collider->properties |= Collider::GATE;
    // The blast has no sender, and the gate in its tile is already gone when create returns; the
    // gate beside it is tested for a push after one step.
    auto tile = blast(2, 1, 1);
    EXPECT_FALSE(gate->active);
    EXPECT_EQ(lastLine(), shown("gate destroyed by explosion"));
    tile->main();
    EXPECT_EQ(behind->collider->vx, 0);
}

TEST_F(ExplosionTest, WhereTwoRingsMeetOnOneFrameACharacterIsHitTwice) {
    grid({"#######", "#.....#", "#.....#", "#######"});
    auto corner = stand(3, 2);
    toughen(*corner);
    // The origin (2, 1) spreads to (3, 1) and (2, 2), and both then spread into (3, 2) on the same
    // frame. The character there takes 4 from each, which leaves 92 of 100.
    blast(2, 1, 2, 4);
    blastOut();
    EXPECT_DOUBLE_EQ(corner->health, 92) << "the tiles right and below the origin both made it";
}

TEST_F(ExplosionTest, AnItemsBlessingSmitesAndItsLeechAndTheSendersAreCapped) {
    struct Case {
        const char* what;
        int holy;
        int level;
        double senderLeech, itemLeech;
        double victimHealth;
        bool bloodArmour;
        double lost, gained;
        bool smitten;
    };
    // Leech is worked out on the full damage and then cut to the health the victim had: half of 10
    // is 5, but a victim with 3 gives only 3, though it still loses all 10 and ends below zero.
    // Leech of 0.7 and 0.6 adds up to 1.3, is capped at 1, and so returns 10.
    const std::vector<Case> cases = {
        {"plain", Item::NO_CURSE, 20, 0, 0, 100, false, 10, 0, false},
        {"blessed at level 20 always smites for half", Item::BLESSED, 20, 0, 0, 100, false, 5, 0,
         true},
        {"leech of both, summed and capped at one", Item::NO_CURSE, 1, 0.7, 0.6, 100, false, 10, 10,
         false},
        {"leech never takes more than the victim had", Item::NO_CURSE, 1, 0.5, 0, 3, false, 10, 3,
         false},
        {"blood armour refuses leech", Item::NO_CURSE, 1, 0.5, 0.5, 100, true, 10, 0, false},
    };
    for (const Case& c : cases) {
        grid({"#####", "#...#", "#####"});
        auto sender = stand(1, 1, Character::PLAYER, Character::ROGUE);
        auto victim = stand(2, 1);
        toughen(*sender, 1000);
        // Nearly dead out of 1000, so the sender's own maximum never limits the healing being
        // measured. The sender also stands outside the blast's single tile.
        sender->health = 1;
        sender->leech = c.senderLeech;
        toughen(*victim);
        victim->health = c.victimHealth;
        if (c.bloodArmour) victim->armour = std::make_shared<Item>(Item::BLOOD, Item::ARMOUR, 1);
        auto bomb = throwing(Item::BOMB, c.level);
        // Blessing and leech must be set before the blast, since the strike is over when create
        // returns.
        bomb->holyState = c.holy;
        bomb->leech = c.itemLeech;
        blast(2, 1, 0, 10, sender, bomb, Collider::PLAYER);
        EXPECT_DOUBLE_EQ(c.victimHealth - victim->health, c.lost) << c.what;
        EXPECT_DOUBLE_EQ(sender->health - 1, c.gained) << c.what;
        EXPECT_EQ(victim->state == Character::SMITED, c.smitten) << c.what;
    }
}

TEST_F(ExplosionTest, DamageOfNoneStillStrikesAndThrowsDebris) {
    grid({"#####", "#...#", "#####"});
    auto victim = stand(2, 1);
    toughen(*victim);
    // Emptied first, so the count below holds only debris thrown by this blast.
    renderer->fx.clear();
    blast(2, 1, 0, 0, rogue);
    EXPECT_DOUBLE_EQ(victim->health, 100);
    EXPECT_GE(renderer->fx.size(), 20u);
}

TEST_F(ExplosionTest, AnEliteKilledByABlastBlowsUpAndTheOthersAreHitOnce) {
    grid({"#######", "#.....#", "#######"});
    auto elite = std::make_shared<Monster>(nullptr, Character::ORC, 1,
                                           std::vector<std::shared_ptr<Item>>{}, Character::ELITE);
    // The body is built by hand because the elite must be a real Monster. It spans x 35 to 45
    // within the tile's 32 to 48, and its lower edge, 18 + 14 = 32, rests on the tile's floor.
    elite->collider = std::make_shared<Collider>(2 * 16.0 + 3, 16 + 2, 10, 14, 16,
                                                 Collider::CHARACTER, 0, Collider::STACK);
    elite->collider->userData = elite->weak_from_this();
    elite->mapX = 2;
    elite->mapY = 1;
    game->world->restoreCollider(elite->collider);
    // Only the current health is lowered. The total stays as the constructor left it, because it
    // is the damage the elite's own blast deals to the other character.
    elite->health = 1;
    auto other = stand(2, 1);
    toughen(*other, 1000);
    const int before = Explosion::idCount;
    blast(2, 1, 0, 10, rogue);
    EXPECT_FALSE(elite->active);
    EXPECT_EQ(Explosion::idCount, before + 2) << "its own blast";
    EXPECT_DOUBLE_EQ(1000 - other->health, 10 + elite->totalHealth);
    EXPECT_EQ(game->explosions.size(), 2u);
}

TEST_F(ExplosionTest, OnlyTheFirstTileIsLitAndItsLightShrinksToNothing) {
    grid({"#####", "#...#", "#####"});
    auto first = blast(2, 1, 1);
    std::vector<int> radii;
    for (int i = 0; i < 12; ++i) {
        step();
        radii.push_back(first->light);
    }
    // The closing 1 appears twice because the twelfth step ends the tile without lowering its
    // light again.
    EXPECT_EQ(radii, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_FALSE(first->active);
    for (const auto& t : game->explosions)
        if (t != first) {
            EXPECT_EQ(t->light, 0);
        }
}

TEST_F(ExplosionTest, ANewLevelClearsTheIdMapButIdsKeepGrowing) {
    grid({"#####", "#...#", "#####"});
    const int first = blast(2, 1, 1)->id;
    blastOut();
    grid({"#####", "#...#", "#####"});
    // Checked before the next blast, while any mark left by the old level would still show. The
    // ids go on rising, so a mark of one blast cannot be taken for a later one's.
    for (const auto& row : Explosion::map)
        for (int v : row)
            EXPECT_EQ(v, 0);
    EXPECT_GT(blast(2, 1, 1)->id, first);
}

TEST_F(ExplosionTest, RingsAreNineFramesApart) {
    grid({"#########", "#.......#", "#########"});
    blast(1, 1, 3);
    std::vector<int> madeAt;
    for (int frame = 1; frame <= 40; ++frame) {
        const size_t before = game->explosions.size();
        step();
        // Growth in the list's size stands for a new ring. This works because a tile ends on its
        // twelfth step, so the first goes around frame 12 and the second, made at 9, around 21,
        // clear of the frames 9, 18 and 27 on which tiles are made.
        if (game->explosions.size() > before) madeAt.push_back(frame);
    }
    EXPECT_EQ(madeAt, (std::vector<int>{9, 18, 27}));
}

// The burst is drawn at the tile's centre with the frame of its counter, every frame it is
// listed (its inactive one too); each open arm drifts out two pixels a frame while the arm
// clip has frames.
TEST_F(ExplosionTest, TheBurstAndItsArmsAreDrawnFrameByFrame) {
    // The renderer's own clips are kept here and put back at the end, as the test swaps in its
    // own.
    auto savedBurst = renderer->explosionBlit;
    auto savedArms = renderer->explosionDirBlits;
    auto screen = ownScreen(96, 64, 8);
    // one pixel a frame, its colour telling the frame
    auto clip = [](int frames, uint32_t base) {
        std::vector<std::shared_ptr<BitmapData>> pictures;
        for (int f = 0; f < frames; ++f)
            pictures.push_back(std::make_shared<BitmapData>(1, 1, true, base + uint32_t(f)));
        return std::make_shared<BlitClip>(0, 0, 1, 1, pictures);
    };
    // Each clip has its own base colour, so a pixel tells both which clip drew it and at which
    // frame: burst frame 3 is 0xFF100003. The second arm clip is the one drawn to the right, the
    // third the one drawn below.
    renderer->explosionBlit = clip(12, 0xFF100000);
    renderer->explosionDirBlits = {clip(4, 0xFF200000), clip(4, 0xFF300000), clip(4, 0xFF400000),
                                   clip(4, 0xFF500000)};
    grid({"######", "#....#", "#....#", "######"});
    auto tile = blast(1, 1, 1); // open to the right and below only
    // Tile (1, 1) spans 16 to 32, so its centre is 24 on both axes; x is less by the 8 handed to
    // ownScreen.
    const int cx = 24 - 8, cy = 24;
    for (int f = 0; f <= 11; ++f) {
        // Wiped before each drawing, or an arm's pixels from earlier frames would remain and spoil
        // the checks for empty places.
        screen->fillRect(screen->rect(), 0);
        tile->render();
        // on the first frame the arms start over the centre, the last drawn on top
        EXPECT_EQ(screen->getPixel32(cx, cy), f == 0 ? 0xFF400000u : 0xFF100000u + uint32_t(f))
            << "frame " << f;
        const bool arms = f < 4;
        // At frame 0 both arms lie on the centre and the lower one hides the right, so that frame
        // passes without a colour test. At frame 2 the right arm must show 0xFF300002 four pixels
        // out, and from frame 4 on it must be gone.
        EXPECT_EQ(screen->getPixel32(cx + 2 * f, cy) == 0xFF300000u + uint32_t(f) || f == 0, arms)
            << "right arm, frame " << f;
        EXPECT_EQ(screen->getPixel32(cx, cy + 2 * f) == 0xFF400000u + uint32_t(f) || f == 0, arms)
            << "lower arm, frame " << f;
        if (f > 0 && f < 4) {
            EXPECT_EQ(screen->getPixel32(cx, cy - 2 * f), 0u) << "no arm up into the wall";
            EXPECT_EQ(screen->getPixel32(cx - 2 * f, cy), 0u) << "no arm left into the wall";
        }
        // Stepped after drawing, so pass f shows the counter at f, and the twelfth step, after
        // frame 11 is drawn, makes the tile inactive.
        tile->main();
    }
    EXPECT_FALSE(tile->active);
    renderer->explosionBlit = savedBurst;
    renderer->explosionDirBlits = savedArms;
}

} // namespace
