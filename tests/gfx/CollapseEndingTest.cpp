// The overworld's collapse, frame by frame through play: the calm, the rumble with its bats,
// the crumbling stairs, the way home and what happens to the amulet at the door.
#include "SceneFixture.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "engine/Critter.h"
#include "engine/Epilogue.h"
#include "engine/Explosion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/BlitSprite.h"
#include "gfx/CollapseEnding.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/Graphics.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "ui/Console.h"

namespace {

class Collapse : public SceneFixture {
  protected:
    CollapseEnding* ending() { return scene() ? scene()->endingData.get() : nullptr; }

    void enterWith(bool amulet) {
        if (amulet)
            carryAmulet();
        else
            UserData::gameState["husband"] = true;
        enter(Map::OVERWORLD, Map::AREA);
        ASSERT_NE(ending(), nullptr);
    }
    // World steps with the rogue held still, so she neither walks off nor into anything.
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            if (game->player && game->player->collider) game->player->collider->vx = 0;
            game->main();
        }
    }
    // The console keeps its lines in capitals.
    bool logged(std::string line) const {
        for (char& ch : line)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return game->console->log.find(line) != std::string::npos;
    }
    std::shared_ptr<Portal> stairsDown() const {
        for (const auto& p : game->portals)
            if (p->type == Portal::STAIRS && p->targetLevel == 1) return p;
        return nullptr;
    }
    // Cog bats seen so far, held so that each counts once even after it leaves the list.
    std::set<std::shared_ptr<Entity>> batsSeen;
    int cogBats() {
        for (const auto& e : game->entities)
            if (auto c = std::dynamic_pointer_cast<Critter>(e);
                c && c->name == (Critter::COG | Critter::BAT))
                batsSeen.insert(e);
        return static_cast<int>(batsSeen.size());
    }
    // Through the calm and the rumble to the first crumble frame.
    void toCrumble() {
        play(CollapseEnding::FIRST_DELAY + CollapseEnding::DEBRIS_DELAY + 1);
        ASSERT_TRUE(ending()->crumbling);
    }
    void toHomePortal() {
        toCrumble();
        for (int i = 0; i < 2000 && !ending()->homePortal.lock(); ++i)
            play(1);
        ASSERT_TRUE(ending()->homePortal.lock());
    }
};

// The hatch stands whole until the ending shows its broken frame: named pieces inside the
// tile, none sharing a pixel.
TEST_F(Collapse, TheHatchHasItsBrokenFrame) {
    enterWith(true);
    auto clip = std::dynamic_pointer_cast<MovieClip>(stairsDown()->gfx);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 1);
    ASSERT_TRUE(clip->gotoAndStop("destroy"));
    ASSERT_GT(clip->numChildren(), 1);
    std::set<std::string> names;
    std::set<std::pair<int, int>> covered;
    for (int i = 0; i < clip->numChildren(); ++i) {
        auto piece = std::dynamic_pointer_cast<Bitmap>(clip->getChildAt(i));
        ASSERT_TRUE(piece);
        EXPECT_TRUE(names.insert(piece->name).second) << "a name of its own: " << piece->name;
        const BitmapData& b = *piece->bitmapData;
        EXPECT_GE(piece->x, 0);
        EXPECT_GE(piece->y, 0);
        EXPECT_LE(piece->x + b.width(), 16);
        EXPECT_LE(piece->y + b.height(), 16);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.getPixel32(x, y) >> 24) {
                    EXPECT_TRUE(covered.insert({int(piece->x) + x, int(piece->y) + y}).second)
                        << piece->name << " overlaps another piece";
                }
    }
}

TEST_F(Collapse, CalmThenTheStairsStopServing) {
    enterWith(true);

    const auto stairs = stairsDown();
    ASSERT_TRUE(stairs);
    ASSERT_TRUE(stairs->playerPortal);
    play(CollapseEnding::FIRST_DELAY - 1);
    EXPECT_TRUE(stairs->playerPortal);
    EXPECT_FALSE(logged("chaos dungeon collapses"));
    const double health = game->player->health;
    play(1);
    EXPECT_EQ(ending()->stairs.lock(), stairs);
    EXPECT_FALSE(stairs->playerPortal) << "unusable from now on";
    EXPECT_TRUE(logged("chaos dungeon collapses"));
    ASSERT_FALSE(game->explosions.empty());
    const auto& blast = game->explosions.front();
    EXPECT_EQ(blast->mapX, Map::OVERWORLD_STAIRS_X);
    EXPECT_EQ(blast->mapY, game->map->height - 2);
    EXPECT_EQ(blast->damage, 0);
    play(20);
    EXPECT_EQ(game->player->health, health) << "a harmless blast";
}

// The first rumble frame sends out a bat and one follows every 6 to 10 frames; screams and
// the pieces' first delay are drawn as the rumble goes.
TEST_F(Collapse, TheRumbleSendsBats) {
    enterWith(true);
    play(CollapseEnding::FIRST_DELAY);
    const int before = cogBats();
    play(1);
    EXPECT_EQ(cogBats(), before + 1) << "the first rumble frame";
    EXPECT_EQ(ending()->debrisDelay, CollapseEnding::DEBRIS_DELAY - 1);
    for (int i = 1; i < CollapseEnding::DEBRIS_DELAY; ++i) {
        play(1);
        cogBats();
    }
    const int bats = cogBats() - before;
    EXPECT_GE(bats, 1 + (CollapseEnding::DEBRIS_DELAY - 1) / 10);
    EXPECT_LE(bats, 1 + (CollapseEnding::DEBRIS_DELAY - 1) / 6);
    EXPECT_EQ(ending()->debrisDelay, 0);
    EXPECT_GE(ending()->fxDeathDelay, 10);
    EXPECT_LT(ending()->fxDeathDelay, 20);
    EXPECT_GE(ending()->screamDelay, 0);
    EXPECT_LT(ending()->screamDelay, 80);
    EXPECT_FALSE(ending()->crumbling);
}

// The stairs fall into their pieces where they stand, the cog rises, the stairs leave the
// level and the portal hash; pieces break one by one until none is left.
TEST_F(Collapse, TheStairsCrumble) {
    enterWith(true);
    const auto stairs = stairsDown();
    ASSERT_TRUE(stairs);
    const std::string key = stairs->hashKey;
    game->portalHash[key] = stairs;
    toCrumble();
    auto clip = std::dynamic_pointer_cast<MovieClip>(stairs->gfx);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->currentLabel(), "destroy");
    const auto& e = *ending();
    ASSERT_EQ(e.blits.size(), clip->numChildren());
    ASSERT_GT(e.blits.size(), 1u) << "the hatch breaks into pieces";
    ASSERT_EQ(e.fx.size(), e.blits.size());
    for (size_t i = 0; i < e.fx.size(); ++i) {
        EXPECT_TRUE(e.fx[i]->looped);
        EXPECT_DOUBLE_EQ(e.fx[i]->x, clip->getChildAt(int(i))->x + Map::OVERWORLD_STAIRS_X * 16);
        EXPECT_NEAR(e.fx[i]->y - e.fx[i]->dir->y,
                    clip->getChildAt(int(i))->y + (game->map->height - 2) * 16 + 1, 1e-9)
            << "one frame's drift from where the piece stood, a pixel lower";
        ASSERT_TRUE(e.fx[i]->dir);
        EXPECT_LE(e.fx[i]->dir->y, 0);
        EXPECT_GT(e.fx[i]->dir->y, -0.5);
    }
    ASSERT_TRUE(e.cog);
    EXPECT_DOUBLE_EQ(e.cog->dir->y, -0.25);
    EXPECT_FALSE(stairs->active);
    EXPECT_EQ(game->portalHash.count(key), 0u);
    size_t pieces = e.blits.size();
    int frames = 0;
    while (!e.blits.empty() && frames < 2000) {
        play(1);
        ++frames;
        ASSERT_LE(e.blits.size(), pieces);
        if (e.blits.size() < pieces) {
            EXPECT_GE(e.fxDeathDelay, 5);
            EXPECT_LT(e.fxDeathDelay, 15);
            pieces = e.blits.size();
        }
    }
    EXPECT_TRUE(e.blits.empty());
    EXPECT_FALSE(e.homePortal.lock()) << "not on the frame the last piece breaks";
    play(1);
    EXPECT_TRUE(e.homePortal.lock());
}

// The fountain closes on its 81st crumble frame and sprays no more.
TEST_F(Collapse, TheFountainCloses) {
    enterWith(true);
    toCrumble();
    const auto& e = *ending();
    play(79);
    EXPECT_GT(e.debrisRect.width, 0);
    play(1);
    EXPECT_LE(e.debrisRect.width, 1e-9);
    EXPECT_NEAR(e.debrisRect.x, Map::OVERWORLD_STAIRS_X * 16 + 8.1, 1e-9) << "81 steps of 0.1";
    EXPECT_LT(e.debrisRect.width, 0) << "shut on the 81st crumble frame";
}

// The way home: an ending portal on the stairs' tile back to the first level, its base
// masked, bolts from the cog for ten frames.
TEST_F(Collapse, TheWayHomeOpens) {
    enterWith(false);
    toHomePortal();
    const auto& e = *ending();
    const Portal& home = *e.homePortal.lock();
    EXPECT_EQ(home.type, Portal::ENDING);
    EXPECT_EQ(home.mapX, Map::OVERWORLD_STAIRS_X);
    EXPECT_EQ(home.mapY, game->map->height - 2);
    EXPECT_EQ(home.targetLevel, 1);
    EXPECT_EQ(home.targetType, Map::MAIN_DUNGEON);
    EXPECT_TRUE(home.playerPortal);
    EXPECT_TRUE(logged("rng opens the way home"));
    EXPECT_NE(std::find(game->portals.begin(), game->portals.end(), e.homePortal.lock()),
              game->portals.end());
    // The frame it opens strikes the first of ten frames of bolts.
    for (int i = CollapseEnding::HOME_PORTAL_DELAY - 1; i >= 0; --i) {
        EXPECT_EQ(e.homePortalDelay, i);
        EXPECT_FALSE(Game::renderer->lightningShape->graphics.empty()) << i;
        play(1);
    }
    EXPECT_TRUE(Game::renderer->lightningShape->graphics.empty()) << "the bolts are over";
}

// Only an amulet left on the floor as she steps through is taken.
TEST_F(Collapse, TheAmuletAtTheDoor) {
    for (bool onFloor : {false, true}) {
        SCOPED_TRACE(onFloor ? "on the floor" : "carried");
        reseed(seed);
        auto amulet = carryAmulet();
        enter(Map::OVERWORLD, Map::AREA);
        toHomePortal();
        if (onFloor) {
            game->gameMenu->inventoryList->removeItem(amulet);
            amulet->dropToMap(game->player->mapX, game->player->mapY);
            ASSERT_EQ(game->getFloorItem(Item::YENDOR, Item::ARMOUR), amulet);
        }
        game->player->exitLevel(ending()->homePortal.lock());
        play(1);
        EXPECT_EQ(logged("rng takes yendor"), onFloor);
        if (onFloor) {
            EXPECT_FALSE(amulet->active);
        } else {
            EXPECT_TRUE(game->carriesAmulet());
        }
    }
}

// With no live stairs when the calm ends, the ending skips what needs them and the way home
// still opens on their tile.
TEST_F(Collapse, WithoutTheStairsTheWayHomeStillOpens) {
    enterWith(true);
    auto stairs = stairsDown();
    ASSERT_TRUE(stairs);
    stairs->active = false;
    toCrumble();
    const auto& e = *ending();
    EXPECT_FALSE(e.stairs.lock());
    EXPECT_TRUE(e.blits.empty());
    EXPECT_TRUE(e.cog) << "the cog rises from the stairs' tile";
    play(1);
    const auto home = e.homePortal.lock();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->type, Portal::ENDING);
    EXPECT_EQ(home->mapX, Map::OVERWORLD_STAIRS_X);
}

// Taking the way home ends the run in the epilogue.
TEST_F(Collapse, TheWayHomeLeadsToTheEpilogue) {
    enterWith(true);
    toHomePortal();
    game->player->exitLevel(ending()->homePortal.lock());
    for (int i = 0; i < 600 && game->state != Game::EPILOGUE; ++i)
        play(1);
    EXPECT_EQ(game->state, Game::EPILOGUE);
    EXPECT_TRUE(logged(" ascended"));
    ASSERT_TRUE(game->epilogue);
    EXPECT_EQ(game->epilogue->type, Epilogue::YENDOR) << "she carried the amulet home";
}

} // namespace
