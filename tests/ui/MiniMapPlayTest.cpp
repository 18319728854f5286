// The minimap's portal marks in play: a staged level is cleared through the real frame by the
// rogue striking its last monster, and the reveal marks the level's portal and stairs with a
// flash; coming back into the cleared level marks them again, its entrance quietly. With
// VESSAMINE_MINIMAP_PNG_DIR set the view and the whole explored map are written there:
//   VESSAMINE_MINIMAP_PNG_DIR=/tmp/mini ./build/release/tests/test_ui
//   --gtest_filter='MiniMapPlay.*'
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/StagedScenes.h"
#include "gfx/LightMap.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Key.h"
#include "ui/MiniMap.h"
#include "ui/Transition.h"

namespace {

class MiniMapPlay : public StagedScenes {
  protected:
    static constexpr double RUN_SEED = 1;
    static constexpr int LEVEL = 2;
    MiniMapPlay() : StagedScenes("VESSAMINE_MINIMAP_PNG_DIR", "minimapplay", RUN_SEED) {}

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->enterFrame();
    }
    // Down the stairs into a level, or back up into it, as the stairs record the way.
    void enterByStairs(int level, int from) {
        Player::previousLevel = from;
        Player::previousPortalType = Portal::STAIRS;
        Player::previousMapType = Map::MAIN_DUNGEON;
        game->setLevel(level, Map::MAIN_DUNGEON);
        for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
            stage->enterFrame();
        ASSERT_EQ(game->player->state, Character::WALKING);
    }
    const MinimapFX* markerAt(const Pixel& at, const std::shared_ptr<BlitClip>& blit) const {
        for (const auto& m : game->miniMap->fx)
            if (m->active && m->blit == blit && int(m->x) == at.x && int(m->y) == at.y)
                return m.get();
        return nullptr;
    }
    bool flashAt(const Pixel& at) const {
        return markerAt(at, game->miniMap->featureRevealedBlit) != nullptr;
    }
    std::shared_ptr<Portal> portalAt(const Pixel& at) const {
        for (const auto& p : game->portals)
            if (p->mapX == at.x && p->mapY == at.y) return p;
        const MapCell& c = game->map->layers[Map::ENTITIES][size_t(at.y)][size_t(at.x)];
        for (const auto& thing : c.things())
            if (auto* e = std::get_if<std::shared_ptr<Entity>>(&thing))
                if (auto p = std::dynamic_pointer_cast<Portal>(*e)) return p;
        return nullptr;
    }
    // A weak monster beside her on her floor, the way she faces.
    std::shared_ptr<Monster> lastMonsterBeside(Player& rogue, int side) {
        const Collider& body = *rogue.collider;
        const double x = body.x + body.width * 0.5 + side * 20;
        auto m = std::make_shared<Monster>(game->library->getCharacterGfx(Character::KOBOLD), x,
                                           body.y + body.height, Character::KOBOLD, 1,
                                           std::vector<std::shared_ptr<Item>>{});
        m->mapInit();
        if (!m->collider->world) game->world->restoreCollider(m->collider);
        game->entities.push_back(m);
        Brain::monsterCharacters.push_back(m);
        m->health = 1;
        return m;
    }
    void shootMap(const std::string& name) {
        if (dir.empty()) return;
        BitmapData whole(game->map->width * 2, game->map->height * 2, true, 0xFF333333);
        game->miniMap->renderTo(whole);
        std::string error;
        EXPECT_TRUE(PngFile::write(whole, dir + "/" + name + "_map.png", error)) << error;
        shoot(name);
    }
};

TEST_F(MiniMapPlay, ClearingALevelInPlayMarksItsPortalAndReenteringMarksItsEntranceQuietly) {
    // The monsters' draws from here on repeat from run to run.
    game->random = Rng(99);
    for (int i = 0; i < 200 && game->transition->active; ++i)
        stage->enterFrame();
    // The run keeps a portal on the level, as an opened portal leaves one behind.
    Amf3Value byLevel = UserData::gameState["portalsByLevel"];
    ASSERT_TRUE(byLevel.isArray() && byLevel.size() > size_t(LEVEL));
    byLevel[LEVEL].push(Content::portalXML(Portal::PORTAL, Map::UNDERWORLD, Map::AREA));

    enterByStairs(LEVEL, LEVEL - 1);
    ASSERT_EQ(game->map->portals.size(), 1u);
    const Pixel portal = game->map->portals[0];
    ASSERT_TRUE(game->map->stairsUp && game->map->stairsDown);
    const Pixel up = *game->map->stairsUp, down = *game->map->stairsDown;
    MiniMap& mini = *game->miniMap;
    ASSERT_FALSE(markerAt(portal, mini.portalBlit)) << "the portal is not in sight at the start";

    // Everything else of the level already counted off: one monster left, struck by walking.
    Player& rogue = *game->player;
    const int side = rogue.looking & Character::LEFT ? -1 : 1;
    game->map->completionCount = 1;
    auto last = lastMonsterBeside(rogue, side);
    const int key = side < 0 ? Key::LEFT : Key::RIGHT;
    play->holdKey(key, true);
    for (int i = 0; i < 120 && last->active; ++i)
        stage->enterFrame();
    play->holdKey(key, false);
    ASSERT_FALSE(last->active) << "she did not kill it";
    EXPECT_TRUE(game->map->cleared);
    frames(2);
    shootMap("cleared");

    const MinimapFX* mark = markerAt(portal, mini.portalBlit);
    ASSERT_TRUE(mark) << "the cleared level's portal has no mark";
    EXPECT_TRUE(mark->looped);
    EXPECT_TRUE(portalAt(portal)->seen);
    EXPECT_TRUE(markerAt(down, mini.stairsDownBlit));
    EXPECT_TRUE(markerAt(up, mini.stairsUpBlit)) << "her entrance was in sight or is revealed";
    frames(10); // the flash gone, the marks go on
    shootMap("cleared_later");

    // Down to the next level and back up: the cleared level shows itself at once, every
    // portal and stairs marked, all but the entrance she comes back through with a flash.
    enterByStairs(LEVEL + 1, LEVEL);
    enterByStairs(LEVEL, LEVEL + 1);
    // (What is left on a level is stored again, so its access points may stand elsewhere.)
    EXPECT_TRUE(game->map->cleared);
    ASSERT_TRUE(game->entrance);
    ASSERT_EQ(game->map->portals.size(), 1u);
    const Pixel back = *game->map->stairsDown;
    EXPECT_EQ(Pixel(game->entrance->mapX, game->entrance->mapY), back);
    shootMap("reentered");
    EXPECT_TRUE(markerAt(game->map->portals[0], mini.portalBlit));
    EXPECT_TRUE(markerAt(*game->map->stairsUp, mini.stairsUpBlit));
    EXPECT_TRUE(markerAt(back, mini.stairsDownBlit));
}

// On entering a cleared level the reveal runs before the first frame: the portals and the far
// stairs are marked with the flash and ping, the entrance she stands in gets its mark alone.
TEST_F(MiniMapPlay, EnteringAClearedLevelFlashesEveryFeatureButTheEntrance) {
    game->random = Rng(99);
    for (int i = 0; i < 200 && game->transition->active; ++i)
        stage->enterFrame();
    Amf3Value byLevel = UserData::gameState["portalsByLevel"];
    byLevel[LEVEL].push(Content::portalXML(Portal::PORTAL, Map::UNDERWORLD, Map::AREA));
    game->content->clearLevel(LEVEL, Map::MAIN_DUNGEON);
    int pings = 0;
    game->miniMap->ping = [&] { ++pings; };

    Player::previousLevel = LEVEL - 1;
    Player::previousPortalType = Portal::STAIRS;
    Player::previousMapType = Map::MAIN_DUNGEON;
    game->setLevel(LEVEL, Map::MAIN_DUNGEON);
    ASSERT_TRUE(game->map->cleared);
    ASSERT_TRUE(game->entrance);
    const Pixel up = *game->map->stairsUp, down = *game->map->stairsDown;
    const Pixel portal = game->map->portals.at(0);
    MiniMap& mini = *game->miniMap;
    EXPECT_EQ(Pixel(game->entrance->mapX, game->entrance->mapY), up);
    EXPECT_TRUE(markerAt(up, mini.stairsUpBlit));
    EXPECT_FALSE(flashAt(up)) << "no flash at the entrance";
    for (const Pixel& p : {down, portal})
        EXPECT_TRUE(flashAt(p)) << p.x << "," << p.y;
    EXPECT_TRUE(markerAt(portal, mini.portalBlit));
    EXPECT_EQ(pings, 2) << "one ping each for the stairs down and the portal";
    game->miniMap->ping = nullptr;
}

} // namespace
