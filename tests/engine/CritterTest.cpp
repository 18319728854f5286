// Critters on text levels: squashing (the rat's rule), spans, the bat's climb and roost,
// clockwork in an area, a cog losing its wall, bolts, and parking.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Critter.h"
#include "engine/Effect.h"
#include "engine/LevelFeatureFixture.h"
#include "engine/MapTileConverter.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

namespace {

using namespace features;

// Each test gets a small room with the rogue at (2, 4) and makes its critters through critterAt.
// It then sets the critter's fields, steps frames, and reads its state, the sounds queued or the
// launches recorded. y grows downwards, so a critter's top is the smaller number.
class Critters : public LevelFeatures {
  protected:
    void SetUp() override {
        LevelFeatures::SetUp();
        level(SMALL_ROOM);
        placeRogue(2, 4);
    }
    // Made from the tile id, as the live window makes it.
    std::shared_ptr<Critter> critterAt(int id, int x, int y) {
        // The converter adds what it makes to the end of the game's entities, so the new critter
        // is the last one. An id that makes something else gives null and fails the expectation.
        game->mapTileManager->converter.convertIndicesToObjects(x, y, id);
        auto c = std::dynamic_pointer_cast<Critter>(game->entities.back());
        EXPECT_TRUE(c);
        return c;
    }
    static double top(const Critter& c) { return c.collider->y; }
    static double bottom(const Critter& c) { return c.collider->y + c.collider->height; }
    bool deathSounded(const std::string& group) const {
        return game->soundQueue->groups.count(group) != 0;
    }
};

// A rat that walks into the side of a standing orc lives, but it dies when the orc moves into it
// or lands on it. The cog repeats the rat's first approach and is squashed, so standing still does
// not spare it.
TEST_F(Critters, ATouchSquashesButARatSurvivesAStillTouchFromTheSide) {
    struct Case {
        std::string what;
        int id;
        int dir;
        // the other body: column, lifted by rows, pushed each frame
        int col;
        double lift, push;
        bool squashed;
        std::string group;
    };
    const std::vector<Case> cases = {
        {"a rat bumps a standing orc", MapTileConverter::RAT, Collider::RIGHT, 7, 0, 0, false, ""},
        {"an orc walks into a rat", MapTileConverter::RAT, Collider::RIGHT, 8, 0, -2, true,
         "ratDeath"},
        {"an orc lands on a rat", MapTileConverter::RAT, 0, 6, 2.2, 0, true, "ratDeath"},
        {"a cog bumps a standing orc", MapTileConverter::COG, Collider::RIGHT, 7, 0, 0, true,
         "cogDeath"},
    };
    for (const auto& c : cases) {
        level(SMALL_ROOM);
        placeRogue(2, 4);
        auto critter = critterAt(c.id, 6, 4);
        critter->dir = c.dir;
        auto orc = add(Character::ORC, Character::MONSTER, c.col, 4);
        // A lift of 2.2 rows raises the orc by 35.2 units, so it falls onto the rat in its own
        // column; 0 leaves it on the floor.
        orc->collider->y -= c.lift * 16;
        game->soundQueue->clear();
        for (int i = 0; i < 40 && critter->active; ++i) {
            if (c.push != 0) orc->collider->vx = c.push;
            frame();
        }
        EXPECT_EQ(!critter->active, c.squashed) << c.what;
        if (!c.group.empty()) {
            EXPECT_TRUE(deathSounded(c.group)) << c.what;
        }
        cast.clear();
    }
}

// The span runs from the centre of the spider's own tile to the centre of the last open tile below
// it. From row 1 that is 1.5 * 16 = 24 down to 4.5 * 16 = 72 over the floor, or down to 2.5 * 16 =
// 40 over the ledge in row 3.
TEST_F(Critters, ASpiderRisesToItsTilesCentreAndDescendsToAboveAWallOrLedge) {
    struct Case {
        std::string what;
        std::vector<std::string> rows;
        double lowest; // the span's bottom: the centre of the last open tile
    };
    const std::vector<Case> cases = {
        {"over the floor", SMALL_ROOM, 4.5 * 16},
        {"over a ledge",
         {"##############", "#............#", "#............#", "#....-.......#", "#............#",
          "##############"},
         2.5 * 16},
    };
    for (const auto& c : cases) {
        level(c.rows);
        placeRogue(11, 4);
        auto spider = critterAt(MapTileConverter::SPIDER, 5, 1);
        // Both start at values beyond the level, so the first measured frame replaces them.
        double highest = 1e9, deepest = -1e9;
        frames(60); // it starts with its body above the tile's centre
        for (int i = 0; i < 400; ++i) {
            frame();
            highest = std::min(highest, top(*spider));
            deepest = std::max(deepest, bottom(*spider));
        }
        ASSERT_TRUE(spider->active) << c.what;
        EXPECT_DOUBLE_EQ(spider->patrolMin, 1.5 * 16) << c.what;
        EXPECT_DOUBLE_EQ(spider->patrolMax, c.lowest) << c.what;
        // Twice the speed is allowed past either end, as the spider may overstep a little before
        // it turns.
        EXPECT_GE(highest, spider->patrolMin - spider->speed * 2) << c.what;
        EXPECT_LE(deepest, c.lowest + spider->speed * 2) << c.what;
        // The limits above would also hold for a spider that hardly moved, so its bottom must come
        // within half a tile of the span's end.
        EXPECT_GT(deepest, c.lowest - 8) << c.what << ": it goes all the way down";
        EXPECT_DOUBLE_EQ(spider->topOfThreadY, 16) << "the thread hangs from the tile's top";
    }
}

// The ceiling's underside is at y = 16 and the bat starts at y = 80, so it has to climb to find a
// roost. It hovers while it pauses there, and its body returns to falling when it takes off.
TEST_F(Critters, ABatClimbsUntilACeilingThenRoosts) {
    level({
        "##########", //
        "#........#", //
        "#........#", //
        "#........#", //
        "#........#", //
        "#........#", //
        "#........#", //
        "##########", //
    });
    placeRogue(1, 6);
    auto bat = critterAt(MapTileConverter::BAT, 5, 4);
    bat->collider->y = 5 * 16;
    // This counter hides the fixture's frame method, which is why the loops call it through this.
    int frame = 0;
    for (; frame < 400 && bat->state != Critter::PAUSE; ++frame)
        this->frame();
    ASSERT_EQ(bat->state, Critter::PAUSE) << "it found the ceiling";
    EXPECT_EQ(bat->collider->state, Collider::HOVER);
    EXPECT_LE(top(*bat), 16 + 1) << "it roosts against the ceiling";
    // it takes off again when the pause runs out
    for (int i = 0; i < 70 && bat->state == Critter::PAUSE; ++i)
        this->frame();
    EXPECT_EQ(bat->state, Critter::PATROL);
    EXPECT_EQ(bat->collider->state, Collider::FALL);
}

// A clockwork rat starts with a count of 12 in the main dungeon and 3 * 12 = 36 in an area, where
// an ordinary rat still gets 12. The second half lets a clockwork bat's count run out in open air,
// and it must go without a death sound.
TEST_F(Critters, ClockworkInAnAreaPausesThreeTimesLaterAndItsBatsVanishSilently) {
    struct Case {
        int type, id, count;
    };
    for (const Case& c : {Case{Map::MAIN_DUNGEON, MapTileConverter::COG_RAT, 12},
                          Case{Map::AREA, MapTileConverter::COG_RAT, 36},
                          Case{Map::AREA, MapTileConverter::RAT, 12},
                          Case{Map::AREA, MapTileConverter::COG_BAT, 90}}) {
        level(SMALL_ROOM, Map::CHAOS, 5, c.type);
        placeRogue(2, 4);
        EXPECT_EQ(critterAt(c.id, 6, 2)->count, c.count) << c.type << " " << c.id;
    }
    // a clockwork bat away from any ceiling when its count runs out
    level(SMALL_ROOM, Map::CHAOS, 5, Map::AREA);
    placeRogue(2, 4);
    auto bat = critterAt(MapTileConverter::COG_BAT, 6, 3);
    // A count of 0 runs out in the next frame. At y = 48 the bat hovers 32 units, or two tiles,
    // below the ceiling, so it has nothing to roost on.
    bat->count = 0;
    bat->collider->y = 3 * 16;
    bat->collider->state = Collider::HOVER;
    game->soundQueue->clear();
    frame();
    EXPECT_FALSE(bat->active);
    EXPECT_FALSE(deathSounded("cogDeath"));
}

// The cog loses the face it clings to, falls, and takes the floor as its new surface. The bolt is
// fired after that, so its upward direction is the one for a cog on a floor.
TEST_F(Critters, ACogLosingItsWallDropsLandsAndFiresUpward) {
    level({
        "##########", //
        "#........#", //
        "#....#...#", //
        "#........#", //
        "#........#", //
        "##########", //
    });
    placeRogue(8, 1);
    rogue->collider->state = Collider::HOVER; // out of the cog's way
    // beside the wall block at (5, 2): its only face is that block's left side
    auto cog = critterAt(MapTileConverter::COG, 4, 2);
    // The surface names a side of the block, not of the cog: the block stands to the cog's right
    // and offers its left side. On such an upright face the cog can crawl up or down.
    ASSERT_EQ(cog->surface, Collider::LEFT);
    EXPECT_TRUE(cog->dir == Collider::UP || cog->dir == Collider::DOWN);
    frames(3);
    game->world->map[2][5] = Collider::EMPTY;
    frames(1);
    EXPECT_EQ(cog->state, Critter::DROP);
    for (int i = 0; i < 60 && cog->state == Critter::DROP; ++i)
        frame();
    ASSERT_EQ(cog->state, Critter::PATROL);
    EXPECT_EQ(cog->surface, Collider::UP);
    EXPECT_NEAR(bottom(*cog), 5 * 16, 0.01) << "on the floor";
    frames(30);
    EXPECT_NEAR(bottom(*cog), 5 * 16, 0.01) << "crawling along it";
    // On the floor the span is measured along x, and 1.5 * 16 = 24 is the centre of column 1, the
    // first open tile of that row.
    EXPECT_DOUBLE_EQ(cog->patrolMin, 1.5 * 16);

    launches->made.clear();
    // One bolt in stock and a count of 1 make the cog fire in the very next frame. Earlier
    // launches were cleared, so the list holds this bolt alone.
    cog->chaosMissiles = 1;
    cog->chaosMissileCount = 1;
    frame();
    ASSERT_EQ(launches->made.size(), 1u);
    const MissileLaunch& bolt = launches->made[0];
    EXPECT_EQ(bolt.type, MissileCreator::CHAOS);
    EXPECT_EQ(bolt.dx, 0);
    EXPECT_EQ(bolt.dy, -1);
    EXPECT_EQ(bolt.speed, 5);
    EXPECT_TRUE(bolt.alchemical);
    EXPECT_EQ(bolt.reflections, 0);
    EXPECT_EQ(bolt.firingTeam, 0);
    ASSERT_TRUE(bolt.effect);
    EXPECT_EQ(bolt.effect->name, Effect::CHAOS);
    EXPECT_GE(bolt.effect->level, 1);
    EXPECT_LE(bolt.effect->level, 19);
    EXPECT_EQ(cog->chaosMissiles, 0);
    frames(200);
    EXPECT_EQ(launches->made.size(), 1u) << "no bolts left";
}

// shootChaos is called by hand with no frame in between, so it reads the state and direction just
// as they are set here. The rat's bolt ignores its facing, while the bat's depends on whether it
// roosts or flies.
TEST_F(Critters, BoltsFlyByKind) {
    struct Case {
        std::string what;
        int id, state, dir;
        double dx, dy;
    };
    const std::vector<Case> cases = {
        {"a rat fires straight up", MapTileConverter::COG_RAT, Critter::PATROL, Collider::RIGHT, 0,
         -1},
        {"a roosting bat fires down", MapTileConverter::COG_BAT, Critter::PAUSE, Collider::LEFT, 0,
         1},
        {"a flying bat fires ahead", MapTileConverter::COG_BAT, Critter::PATROL, Collider::RIGHT, 1,
         0},
    };
    for (const auto& c : cases) {
        auto critter = critterAt(c.id, 6, 3);
        critter->state = c.state;
        critter->count = 1000;
        critter->collider->state = Collider::HOVER;
        critter->collider->gravity = 0;
        critter->dir = c.dir;
        critter->speed = 0;
        launches->made.clear();
        critter->shootChaos();
        ASSERT_EQ(launches->made.size(), 1u) << c.what;
        EXPECT_EQ(launches->made[0].dx, c.dx) << c.what;
        EXPECT_EQ(launches->made[0].dy, c.dy) << c.what;
        critter->kill();
    }
}

// The rat's picture faces left unless mirrored, so scaleX is 1 going left and -1 going right. Each
// spider is drawn over a ground its thread must stand out from: a light thread on black, and the
// clockwork one's dark thread on white.
TEST_F(Critters, ARatFacesItsRunAndASpiderHangsOnAThreadOfItsColour) {
    auto rat = critterAt(MapTileConverter::RAT, 6, 4);
    for (auto [dir, scale] : {std::pair{Collider::LEFT, 1.0}, {Collider::RIGHT, -1.0}}) {
        rat->dir = dir;
        rat->render();
        EXPECT_EQ(rat->gfx->scaleX, scale);
    }
    struct Case {
        int id;
        uint32_t ground;
        bool lighter;
    };
    BitmapData& screen = *Game::renderer->bitmapData;
    for (const Case& c : {Case{MapTileConverter::SPIDER, 0xFF000000, true},
                          Case{MapTileConverter::COG_SPIDER, 0xFFFFFFFF, false}}) {
        auto spider = critterAt(c.id, 9, 1);
        // With the body's top at 48 and the thread's start at 16, the thread is 32 pixels long, so
        // at least 30 must show.
        spider->collider->y = 3 * 16; // well down its span
        screen.fillRect(screen.rect(), c.ground);
        spider->render();
        const int x = int(spider->gfx->x - Game::renderer->bitmap->x);
        const int origin = int(spider->gfx->y - Game::renderer->bitmap->y);
        const int length = int(spider->collider->y - spider->topOfThreadY);
        int thread = 0;
        for (int y = origin - length; y < origin; ++y) {
            // The mask keeps the lowest 8 bits, the blue channel, which is enough to tell light
            // from dark: above 64 counts on black and below 192 counts on white.
            const uint32_t p = screen.getPixel32(x, y) & 0xFF;
            thread += c.lighter ? p > 0x40 : p < 0xC0;
        }
        EXPECT_GE(thread, length - 2) << c.id;
        spider->kill();
    }
}

// No block touches the tile (6, 2), so the cog gets neither a surface nor a direction. It must
// then hang where it was made, without crawling or dropping.
TEST_F(Critters, ACogWithNoFaceStaysPut) {
    auto cog = critterAt(MapTileConverter::COG, 6, 2);
    EXPECT_EQ(cog->surface, 0);
    EXPECT_EQ(cog->dir, 0);
    const double x = cog->collider->x, y = cog->collider->y;
    frames(120);
    EXPECT_TRUE(cog->active);
    EXPECT_DOUBLE_EQ(cog->collider->x, x);
    EXPECT_DOUBLE_EQ(cog->collider->y, y);
}

TEST_F(Critters, ACritterLeavingTheWindowIsParkedWhereItStandsAndComesBackAsItWas) {
    std::vector<std::string> wide(6, "#" + std::string(78, '.') + "#");
    wide.front() = wide.back() = std::string(80, '#');
    level(wide);
    game->mapTileManager->init(6, 3);
    placeRogue(3, 4);
    auto rat = critterAt(MapTileConverter::RAT, 6, 4);
    frames(5);
    // These values are set by hand so that the checks at the end can tell a rat that was kept from
    // one made anew.
    rat->state = Critter::PAUSE;
    rat->count = 77;
    const int x = rat->mapX;
    game->mapTileManager->init(70, 3); // the view goes far away
    frame();
    EXPECT_FALSE(rat->active);
    EXPECT_FALSE(rat->collider->world);
    EXPECT_FALSE((*stored)[MapTileManager::ENTITY_LAYER][4][size_t(x)].empty()) << "parked";
    // No frame runs between this call and the checks, so init itself has to bring the rat back
    // into the world.
    game->mapTileManager->init(6, 3); // and comes back
    EXPECT_TRUE(rat->active);
    EXPECT_TRUE(rat->collider->world);
    EXPECT_EQ(rat->state, Critter::PAUSE);
    EXPECT_EQ(rat->count, 77) << "parked before its frame ran";
}

} // namespace
