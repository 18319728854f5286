// Chaos walls on text levels: waking by sight and distance, the retreat's timing and wave,
// crumbling and the golem, the demon boss, and invasion chains over many random rooms.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Balrog.h"
#include "engine/ChaosWall.h"
#include "engine/LevelFeatureFixture.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

namespace {

using namespace features;

// A wall column with a chaos wall at (5, 3), plain wall above and below it.
const std::vector<std::string> COLUMN = {
    "##########", //
    "##########", //
    "#....#...#", //
    "#....#...#", //
    "##########", //
};

// A closed hall with nothing in it.
const std::vector<std::string> OPEN = {
    "##########", //
    "#........#", //
    "#........#", //
    "#........#", //
    "##########", //
};

// Adds helpers to the level fixture for setting up one wall at a time. Tests call level() first,
// since the helpers write to and read from the current world map.
class ChaosWalls : public LevelFeatures {
  protected:
    // Puts a waking-ready chaos wall on any tile, open or solid. The map cell is set to solid wall
    // here, so a later EMPTY cell shows that the wall itself opened it, even on a tile the text
    // level left as floor.
    std::shared_ptr<ChaosWall> wallAt(int x, int y) {
        auto wall = ChaosWall::create(x, y);
        game->world->map[size_t(y)][size_t(x)] = Collider::SOLID | Collider::WALL;
        goLive(wall);
        game->mapTileManager->converter.convertIndicesToObjects(x, y, wall);
        return wall;
    }
    // Replaces the light map with a fresh one built from the current cells, so it has to run after
    // level(). With seen true the whole dark image is filled, which makes every tile count as seen
    // wherever the rogue stands; with false the new map stays as built.
    void sight(bool seen) {
        game->lightMap = std::make_shared<LightMap>(
            std::make_shared<const LightMap::PropertyMap>(game->world->map));
        if (!seen) return;
        game->lightMap->darkImage->fillRect(game->lightMap->darkImage->rect(), 0xFF101010);
    }
    // The minimap holds one pixel per tile, so tile coordinates index it directly.
    uint32_t minimapPixel(int x, int y) const {
        return game->miniMap->bitmapData->getPixel32(x, y);
    }
};

// Counted from the waking frame: frame 1 wakes the wall, frames 2 to 10 hold it READY, frame 11
// starts the move, frame 28 still finds it active and frame 29 ends it.
TEST_F(ChaosWalls, ASeenWallThreeTilesAwayOpensAtOnceMovesTenFramesLaterAndIsGone18After) {
    level(COLUMN);
    sight(true);
    auto wall = wallAt(5, 3);
    placeRogue(2, 3);
    frames(1);
    EXPECT_EQ(wall->state, ChaosWall::READY);
    // Waking opens the tile at once for whatever reads it: the cell, the minimap, the drawn block
    // and the grid are already clear, while the wall's own graphic stays visible until it has
    // drawn back.
    EXPECT_EQ(cell(5, 3), Collider::EMPTY);
    EXPECT_EQ(minimapPixel(5, 3), LightMap::MINIMAP_EMPTY_COL);
    EXPECT_EQ(blockPixel(5, 3), BACK_COL);
    EXPECT_FALSE(ChaosWall::gridAt(5, 3));
    EXPECT_TRUE(wall->gfx->visible);
    frames(9);
    EXPECT_EQ(wall->state, ChaosWall::READY);
    frames(1);
    EXPECT_EQ(wall->state, ChaosWall::MOVING);
    // The tiles left and right of (5, 3) are floor, so only the wall above and the wall below can
    // take it in.
    EXPECT_TRUE(wall->target == Pixel(5, 2) || wall->target == Pixel(5, 4));
    frames(17);
    EXPECT_TRUE(wall->active);
    frames(1);
    EXPECT_FALSE(wall->active);
    EXPECT_EQ(wall->state, ChaosWall::DEAD);
    // It started at y = 48, so it must end at exactly 32 or 64, one whole tile away.
    EXPECT_EQ(wall->collider->y, wall->target.y * 16.0) << "it ended inside the wall it chose";
    frames(1);
    EXPECT_TRUE(game->chaosWalls.empty()) << "the walk dropped it";
}

TEST_F(ChaosWalls, AnAwakeWallDrawsItsSquareAndPushesItsCogsOutToTheCorners) {
    level(COLUMN);
    auto wall = wallAt(5, 3);
    BitmapData& screen = *Game::renderer->bitmapData;
    // Wipes the screen to white before rendering the wall alone, so any pixel that is not white
    // was drawn by this call and nothing carries over from an earlier frame.
    auto drawn = [&] {
        screen.fillRect(screen.rect(), 0xFFFFFFFF);
        wall->render();
    };
    auto changed = [&](int x, int y) { return screen.getPixel32(x, y) != 0xFFFFFFFF; };
    // The centre of tile (5, 3) is (88, 56) in the level; subtracting the renderer bitmap's
    // position gives its place on the screen.
    const int cx = 5 * 16 + 8 - int(Game::renderer->bitmap->x);
    const int cy = 3 * 16 + 8 - int(Game::renderer->bitmap->y);
    placeRogue(1, 3); // four tiles off
    frame();
    drawn();
    EXPECT_FALSE(changed(cx, cy)) << "asleep it is plain wall";
    placeRogue(2, 3);
    frame();
    drawn();
    int black = 0;
    // The tile covers 256 pixels, and the cogs hide part of the black, so the count asks for well
    // under the full square.
    for (int y = cy - 8; y < cy + 8; ++y)
        for (int x = cx - 8; x < cx + 8; ++x)
            black += screen.getPixel32(x, y) == 0xFF000000u;
    EXPECT_GT(black, 100) << "its black square, the cogs gathered on it";
    int outside = 0;
    // With the waking frame this makes nine frames, still inside the ten-frame wait, so the wall
    // has not begun to move and its square is still centred on (cx, cy).
    for (int i = 0; i < 8; ++i) {
        frame();
        drawn();
    }
    // beyond the square's corners, pushed out diagonally
    for (int d = 9; d <= 16; ++d)
        for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            outside += changed(cx + sx * d, cy + sy * d);
    // Eight steps along four diagonals give 32 samples, all taken from the last frame drawn. The
    // square reaches 8 pixels from the centre, so steps from 9 on can only meet cogs.
    EXPECT_GT(outside, 4);
}

TEST_F(ChaosWalls, WakingBySightDistanceAndZone) {
    struct Case {
        std::string what;
        int zone, type, rogueX;
        bool seen;
        // Random draws in the order the wall uses them. In the chaos zone the first picks
        // crumbling or drawing back, and a crumble then takes a second to decide on a golem; a
        // wall that stays asleep or draws back in the dungeons needs none.
        std::vector<Draw> draws;
        int state;
    };
    const std::vector<Case> cases = {
        {"dungeons, 3 tiles, seen",
         Map::DUNGEONS,
         Map::MAIN_DUNGEON,
         2,
         true,
         {},
         ChaosWall::READY},
        {"4 tiles", Map::DUNGEONS, Map::MAIN_DUNGEON, 1, true, {}, ChaosWall::IDLE},
        {"unseen however near", Map::DUNGEONS, Map::MAIN_DUNGEON, 4, false, {}, ChaosWall::IDLE},
        {"an area needs no sight", Map::DUNGEONS, Map::AREA, 2, false, {}, ChaosWall::READY},
        {"the caves crumble",
         Map::CAVES,
         Map::MAIN_DUNGEON,
         2,
         true,
         {atLeast(0.05)},
         ChaosWall::DEAD},
        {"chaos: one in five crumbles",
         Map::CHAOS,
         Map::MAIN_DUNGEON,
         2,
         true,
         {below(0.2), atLeast(0.05)},
         ChaosWall::DEAD},
        {"chaos: the rest draw back",
         Map::CHAOS,
         Map::MAIN_DUNGEON,
         2,
         true,
         {atLeast(0.2)},
         ChaosWall::READY},
    };
    for (const auto& c : cases) {
        level(COLUMN, c.zone, 5, c.type);
        sight(c.seen);
        auto wall = wallAt(5, 3);
        placeRogue(c.rogueX, 3);
        // Scripted last, just before the frame that uses them. Only one or two draws are handled:
        // a case with three would run unscripted.
        if (c.draws.size() == 1) script({c.draws[0]});
        if (c.draws.size() == 2) script({c.draws[0], c.draws[1]});
        frames(1);
        EXPECT_EQ(wall->state, c.state) << c.what;
        // The cell opens both for a wall that draws back and for one that crumbles, so only IDLE
        // may leave it solid.
        EXPECT_EQ(cell(5, 3) == Collider::EMPTY, c.state != ChaosWall::IDLE) << c.what;
    }
}

TEST_F(ChaosWalls, ACrumbleFreesAGolemOneTimeInTwenty) {
    struct Case {
        std::string what;
        Draw golem;
        int completionBefore, completionAfter;
        bool freed;
    };
    const std::vector<Case> cases = {
        {"a golem on a level being cleared", below(0.05), 10, 11, true},
        {"a golem on a cleared level", below(0.05), 0, 0, true},
        {"only debris", atLeast(0.05), 10, 10, false},
    };
    for (const auto& c : cases) {
        level(COLUMN, Map::CAVES);
        // Count and total start equal. A freed golem raises both by one, 10 to 11, but a level
        // with a total of 0 stays at 0, so a cleared level is not reopened.
        game->map->completionCount = game->map->completionTotal = c.completionBefore;
        auto wall = wallAt(5, 3);
        placeRogue(2, 3);
        // Emptied so that a golem found after the frame can only have come from the crumble.
        game->entities.clear();
        script({c.golem});
        frames(1);
        EXPECT_FALSE(wall->active) << c.what;
        std::shared_ptr<Character> golem;
        for (const auto& e : game->entities)
            if (auto ch = std::dynamic_pointer_cast<Character>(e);
                ch && ch->name == Character::GOLEM)
                golem = ch;
        ASSERT_EQ(golem != nullptr, c.freed) << c.what;
        EXPECT_EQ(game->map->completionCount, c.completionAfter) << c.what;
        EXPECT_EQ(game->map->completionTotal, c.completionAfter) << c.what;
        if (!golem) continue;
        EXPECT_EQ(golem->mapX, 5);
        EXPECT_EQ(golem->mapY, 3);
        EXPECT_DOUBLE_EQ(golem->xpReward, Content::getLevelXp(5) / 30);
        EXPECT_TRUE(golem->collider && golem->collider->world) << "made live";
    }
}

TEST_F(ChaosWalls, ARowWakesTenFramesApartEachVanishingWhereItGoes) {
    level({
        "###########", //
        "#.........#", //
        "#.........#", //
        "####...####", //
        "#.........#", //
        "###########", //
    });
    // The rogue at (2, 2) is 2 + 1 = 3 tiles from the first wall but 4 and 5 from the others, so
    // those two are woken by their neighbour as it starts to move, not by her.
    auto a = wallAt(4, 3), b = wallAt(5, 3), c = wallAt(6, 3);
    placeRogue(2, 2);
    frames(1);
    EXPECT_EQ(a->state, ChaosWall::READY);
    EXPECT_EQ(b->state, ChaosWall::IDLE);
    frames(10);
    EXPECT_EQ(b->state, ChaosWall::READY);
    EXPECT_EQ(c->state, ChaosWall::IDLE);
    frames(10);
    EXPECT_EQ(c->state, ChaosWall::READY);
    // The last wall wakes on frame 21, moves on 31 and is gone by 49; this runs to frame 61.
    frames(40);
    for (const auto& w : {a, b, c}) {
        EXPECT_FALSE(w->active);
        EXPECT_EQ(cell(w->mapX, w->mapY), Collider::EMPTY);
        const bool intoWall =
            w->target == Pixel(w->mapX - 1, w->mapY) || w->target == Pixel(w->mapX + 1, w->mapY);
        EXPECT_TRUE(intoWall) << "only the row's ends and its own walls are wall";
    }
    // Taking in a retreating wall leaves the end walls as they were.
    EXPECT_EQ(cell(3, 3), Collider::SOLID | Collider::WALL);
    EXPECT_EQ(cell(7, 3), Collider::SOLID | Collider::WALL);
}

TEST_F(ChaosWalls, AWallWithNothingToDrawBackIntoCrumbles) {
    level(OPEN);
    auto wall = wallAt(5, 2);
    placeRogue(3, 3);
    frames(1);
    EXPECT_EQ(wall->state, ChaosWall::READY);
    // Set after the waking frame, so the draw is there for the crumble on frame 11, when the wall
    // finds no wall on any side; at 0.05 or more it frees no golem.
    script({atLeast(0.05)});
    frames(10);
    EXPECT_EQ(wall->state, ChaosWall::DEAD);
}

TEST_F(ChaosWalls, TheDemonBossBesideAnIdleWallBreaksIt) {
    level(COLUMN, Map::DUNGEONS);
    auto wall = wallAt(5, 3);
    placeRogue(8, 2); // four tiles off
    game->balrog = std::make_shared<Balrog>(nullptr, std::vector<std::shared_ptr<Item>>{},
                                            Balrog::WANDER_LEVEL);
    // Only the map position is set, one tile left of the wall. The rogue is too far off to wake
    // it, so the break can only come from the boss.
    game->balrog->mapX = 4;
    game->balrog->mapY = 3;
    script({atLeast(0.05)});
    frames(1);
    EXPECT_FALSE(wall->active);
    EXPECT_EQ(cell(5, 3), Collider::EMPTY);
    game->balrog.reset();
}

TEST_F(ChaosWalls, SomethingInTheTargetBreaksAnInvader) {
    level(OPEN);
    placeRogue(1, 3);
    // the only free neighbour of the floor tile (7, 4) is the tile above it
    auto invader = ChaosWall::initInvasionSite(7, 4);
    ASSERT_TRUE(invader);
    EXPECT_EQ(invader->target, Pixel(7, 3));
    EXPECT_EQ(invader->state, ChaosWall::READY);
    // An invader is READY from the moment it is made, so it moves after ten frames, where a
    // sleeping wall spends one more on waking.
    frames(10);
    EXPECT_EQ(invader->state, ChaosWall::MOVING);
    auto intruder = add(Character::ORC, Character::MONSTER, 7, 3);
    frames(1);
    EXPECT_FALSE(invader->active);
    EXPECT_EQ(cell(7, 3), Collider::EMPTY);
}

// Random rooms with ladders and ledges, a chain started from random walls far from the rogue.
TEST_F(ChaosWalls, InvasionChainsEndAndNeverSetAWallNearTheRogueOrOverALadderTop) {
    // One fixed seed drives the rooms, the rogue's tile and the sites, while the game's own
    // generator is reseeded for each room, so a failing seed can be repeated.
    std::mt19937 rng(23);
    int rests = 0;
    for (int seed = 0; seed < 30; ++seed) {
        level(randomRoom(14, 10, {0.12, 0.18, 0.24, 0.28}, rng));
        game->random = Rng(uint32_t(seed + 1));
        const int rx = 1 + int(rng() % 12), ry = 1 + int(rng() % 8);
        placeRogue(rx, ry);
        // The distance check below uses her tile after the run, so it is fair to walls that came
        // to rest earlier only if she stays where she was put.
        rogue->collider->state = Collider::HOVER;
        std::vector<Pixel> sites;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 14; ++x)
                if (text[size_t(y)][size_t(x)] == '#') sites.push_back(Pixel(x, y));
        for (int k = 0; k < 3; ++k) {
            // Drawn from all the wall tiles, the border included and whatever their distance from
            // her; the same tile may come up twice.
            const Pixel s = sites[rng() % sites.size()];
            ChaosWall::initInvasionSite(s.x, s.y);
        }
        std::set<std::pair<int, int>> rested;
        int frame = 0;
        auto busy = [&] {
            for (const auto& w : game->chaosWalls)
                if (w->active && w->state != ChaosWall::IDLE) return true;
            return false;
        };
        // The limit is 12600 frames. Three chains crossing all 140 tiles at 28 frames a step, 10
        // waiting and 18 moving, would need 11760, so a chain still busy then is going round
        // without end.
        for (; busy() && frame < 14 * 10 * 30 * 3; ++frame) {
            // The local counter hides the fixture's method of the same name, hence this->.
            this->frame();
            for (const auto& w : game->chaosWalls)
                if (w->active && w->state == ChaosWall::IDLE) rested.insert({w->mapX, w->mapY});
        }
        EXPECT_FALSE(busy()) << "seed " << seed << ": the chain never ended";
        const BitmapData& layout = game->map->bitmap->bitmapData;
        for (auto [x, y] : rested) {
            EXPECT_GE(std::abs(x - rogue->mapX) + std::abs(y - rogue->mapY), ChaosWall::READY_DIST)
                << "seed " << seed << " at " << x << "," << y;
            EXPECT_NE(layout.getPixel32(x, y + 1), MapBitmap::LADDER_LEDGE)
                << "seed " << seed << " at " << x << "," << y;
            // A tile stays in the set once a wall has rested there, so this also requires that no
            // such wall has left or broken since.
            EXPECT_EQ(cell(x, y), Collider::SOLID | Collider::WALL);
            EXPECT_NE(text[size_t(y)][size_t(x)], '#') << "walls move only into open tiles";
        }
        rests += int(rested.size());
    }
    // The checks above run only on tiles where a wall rested, so without this the test would pass
    // if every chain died at once. It asks for more than one rest per room on average.
    EXPECT_GT(rests, 30) << "the chains should have gone somewhere";
}

} // namespace
