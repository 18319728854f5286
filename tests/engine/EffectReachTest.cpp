// Rune effects reaching the level they act in, through the hooks the root sets: portals open,
// lights follow, the darkness and the camera answer a teleport.
#include <gtest/gtest.h>

#include <memory>

#include "WalkedInFixture.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/CanvasCamera.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/BitmapData.h"

namespace {

// Runs runes on a real level and checks the answer in the level's own objects: its portals, light
// map, darkness image and camera. The base fixture's setup comes first and supplies the game and
// its player, whom the tests use as the rogue; a missing light map stops a test before its body.
// Monsters are put on her tile by hand, and the tests step a portal or the light map themselves
// when they need time to pass.
class EffectReachLevel : public WalkedInFixture {
  protected:
    // Set in the constructor because SetUp runs later, so the base setup already finds it. The
    // teleport test depends on where this seed sends her.
    EffectReachLevel() { runSeed = 777; }

    void SetUp() override {
        WalkedInFixture::SetUp();
        ASSERT_TRUE(game->lightMap);
    }
    std::shared_ptr<Monster> monsterBesideHer(int race) {
        const Player& rogue = *game->player;
        // Pixels from 16-pixel tiles: the middle of the tile across and its lower edge down. Tile
        // (5, 3) gives (88, 64).
        auto m = std::make_shared<Monster>(nullptr, (rogue.mapX + 0.5) * 16, (rogue.mapY + 1) * 16,
                                           race, 2);
        m->mapX = rogue.mapX;
        m->mapY = rogue.mapY;
        game->entities.push_back(m);
        return m;
    }
    size_t portalsTo(int targetLevel, int targetType, int type) const {
        size_t n = 0;
        for (const auto& p : game->portals)
            n += p->type == type && p->targetLevel == targetLevel && p->targetType == targetType;
        return n;
    }
    bool lit(const Entity& e) const {
        // The light map holds weak pointers; one that has expired locks to null and matches
        // nothing.
        for (const auto& w : game->lightMap->entities)
            if (w.lock().get() == &e) return true;
        return false;
    }
};

TEST_F(EffectReachLevel, AnEatenPortalRuneOpensTheWayToTheOverworld) {
    ASSERT_EQ(portalsTo(Map::OVERWORLD, Map::AREA, Portal::PORTAL), 0u);
    Effect::create(Effect::PORTAL, 1, Effect::EATEN, game->player);
    ASSERT_EQ(portalsTo(Map::OVERWORLD, Map::AREA, Portal::PORTAL), 1u);
    const auto key = Portal::makeHashKey(Portal::PORTAL, Map::OVERWORLD, Map::AREA);
    // Checked with count first, because indexing a missing key would insert an empty pointer that
    // the next line would dereference.
    ASSERT_TRUE(game->portalHash.count(key));
    EXPECT_EQ(game->portalHash[key]->state, Portal::OPENING);
    // A second one closes the first: one way out per destination.
    auto first = game->portalHash[key];
    // The first portal is held by its own pointer, so it can still be examined once the hash entry
    // is replaced.
    Effect::create(Effect::PORTAL, 1, Effect::EATEN, game->player);
    EXPECT_EQ(first->state, Portal::CLOSING);
    EXPECT_NE(game->portalHash[key], first);
}

TEST_F(EffectReachLevel, APortalRuneThrownAtAMonsterLetsItsClonesOut) {
    auto orc = monsterBesideHer(Character::ORC);
    Effect::create(Effect::PORTAL, 1, Effect::THROWN, orc);
    ASSERT_EQ(portalsTo(0, 0, Portal::MONSTER), 1u);
    std::shared_ptr<Portal> portal;
    for (const auto& p : game->portals)
        if (p->type == Portal::MONSTER) portal = p;
    const size_t before = Brain::monsterCharacters.size();
    // Stops at the first new monster, so the last in the list is the clone, still entering. The
    // bound keeps a portal that releases nothing from hanging the test.
    for (int i = 0; i < 3 * Portal::OPEN_CLOSE_DELAY && Brain::monsterCharacters.size() == before;
         ++i)
        portal->main();
    ASSERT_EQ(Brain::monsterCharacters.size(), before + 1);
    const auto& clone = Brain::monsterCharacters.back();
    EXPECT_NE(clone, orc);
    EXPECT_EQ(clone->name, Character::ORC);
    EXPECT_EQ(clone->state, Character::ENTERING);
}

TEST_F(EffectReachLevel, ALightRuneGivesAMonsterALightUntilItWearsOff) {
    auto kobold = monsterBesideHer(Character::KOBOLD);
    ASSERT_FALSE(lit(*kobold));
    auto rune = Effect::create(Effect::LIGHT, 4, Effect::EATEN, kobold);
    EXPECT_TRUE(lit(*kobold));
    EXPECT_EQ(kobold->light, 2);
    rune->dismiss();
    EXPECT_FALSE(lit(*kobold));
    EXPECT_EQ(kobold->light, 0);

    // Hers grows and shrinks back to where it was.
    auto& rogue = *game->player;
    const int before = rogue.light;
    // Half of level 6 adds 3. She was lit before the rune, so losing it must restore her old light
    // and leave her on the map, unlike the kobold.
    auto own = Effect::create(Effect::LIGHT, 6, Effect::EATEN, game->player);
    EXPECT_EQ(rogue.light, before + 3);
    own->dismiss();
    EXPECT_EQ(rogue.light, before);
    EXPECT_TRUE(lit(rogue));
}

TEST_F(EffectReachLevel, ATeleportedRogueFindsTheDarknessBackAndTheCameraOnHer) {
    auto& rogue = *game->player;
    // The light map needs some steps to mark her tile as seen; otherwise a dark image after the
    // teleport would prove nothing.
    for (int i = 0; i < 10; ++i)
        game->lightMap->main();
    const int fromX = rogue.mapX, fromY = rogue.mapY;
    rogue.snapCamera();
    const double oldX = Game::renderer->camera->canvasX, oldY = Game::renderer->camera->canvasY;
    ASSERT_TRUE(game->lightMap->seen(fromX, fromY));
    Effect::create(Effect::TELEPORT, 1, Effect::EATEN, game->player);
    ASSERT_TRUE(rogue.mapX != fromX || rogue.mapY != fromY);
    const BitmapData& dark = *game->lightMap->darkImage;
    // The light map isn't stepped after the teleport, so not one pixel may have been lit again
    // yet.
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x)
            ASSERT_EQ(dark.getPixel32(x, y), LightMap::UNSEEN) << x << "," << y;
    // The camera is on her new spot at once: snapping it again moves nothing.
    auto& camera = *Game::renderer->camera;
    const double x = camera.canvasX, y = camera.canvasY;
    // If the view hadn't moved, a camera that ignored the teleport would pass the checks below.
    ASSERT_TRUE(x != oldX || y != oldY) << "the seed should carry her out of the old view";
    rogue.snapCamera();
    EXPECT_EQ(camera.canvasX, x);
    EXPECT_EQ(camera.canvasY, y);
}

} // namespace
