// A painted wall is rock at once for the physics and the light, and for the path graphs only
// once they are rebuilt from the layout (as "remap ai graph" does).
#include "EditorFixture.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "ai/WallWalkGraph.h"
#include "engine/Player.h"
#include "gfx/LightMap.h"
#include "phys/Collider.h"
#include "ui/Key.h"

namespace {

class EditorWorld : public EditorFixture {
  protected:
    void holdRight(bool down) {
        if (down) {
            Key::onKeyDown(Key::RIGHT);
            stage->keyDown(uint32_t(Key::RIGHT));
        } else {
            Key::onKeyUp(Key::RIGHT);
            stage->keyUp(uint32_t(Key::RIGHT));
        }
    }
    // A wall column on x from the floor row up `height` tiles, painted by one drag.
    void paintColumn(int x, int height) {
        choose({"debug", "editor", "block layer", "wall"});
        mouseDownOn(x, floorRow());
        frames(1);
        for (int y = floorRow() - 1; y > floorRow() - height; --y) {
            mouseMoveTo(x, y);
            frames(1);
        }
        mouseUp();
    }
    uint32_t darkness(int x, int y) const {
        return game->lightMap->darkImage->getPixel32(x, y) >> 24;
    }
};

TEST_F(EditorWorld, APaintedWallStopsAWalker) {
    const Collider& body = *game->player->collider;
    const double startX = body.x;
    holdRight(true);
    frames(15);
    ASSERT_GT(body.x, startX + 8) << "she walks";
    const int wallX = static_cast<int>((body.x + body.width) / 16) + 2;
    paintColumn(wallX, 3);
    holdRight(true);
    frames(90);
    holdRight(false);
    EXPECT_LE(body.x + body.width, wallX * 16 + Collider::MOVEMENT_TOLERANCE);
    EXPECT_GT(body.x + body.width, wallX * 16 - 4) << "she walked up to it";
}

TEST_F(EditorWorld, APaintedWallCastsAShadowAtOnce) {
    const int px = game->player->mapX, row = floorRow() - 1;
    const int behind = px + 3;
    ASSERT_LT(darkness(behind, row), 0x80u) << "lit before";
    paintColumn(px + 2, floorRow() - 1);
    frames(1);
    EXPECT_GE(darkness(behind, row), LightMap::THRESHOLD >> 24) << "in the wall's shadow";
    EXPECT_LT(darkness(px + 1, row), 0x80u) << "her side is still lit";
}

TEST_F(EditorWorld, TheGraphsIgnoreAPaintedWallUntilTheyAreRebuilt) {
    const int x = game->player->mapX - 5;
    ASSERT_TRUE(Brain::mapGraph->nodeAt(x, floorRow()));
    ASSERT_FALSE(Brain::mapGraph->nodeAt(x, floorRow() - 3));
    paintColumn(x, 3);
    EXPECT_TRUE(Brain::mapGraph->nodeAt(x, floorRow())) << "still the built graph";
    EXPECT_FALSE(Brain::mapGraph->nodeAt(x, floorRow() - 3));
    remap();
    EXPECT_FALSE(Brain::mapGraph->nodeAt(x, floorRow())) << "rock now";
    EXPECT_TRUE(Brain::mapGraph->nodeAt(x, floorRow() - 3)) << "standing on the column";
    EXPECT_TRUE(Brain::walkWalkGraph->nodeAt(x, floorRow() - 3));
}

} // namespace

namespace {

// The brains' paths hold nodes of the graphs; once the graphs are rebuilt the paths go, so
// the overlay never draws nodes of a graph that is gone.
TEST_F(EditorWorld, ARemapDropsEveryPathTheOverlayDraws) {
    choose({"debug", "editor", "render", "ai paths", "on"});
    choose({"debug", "editor", "object layer", "monster", Item::raceName(Character::ORC)});
    clickOn(game->player->mapX + 5, floorRow());
    auto orc = Brain::monsterCharacters.back();
    orc->brain->attack(game->player);
    frames(5);
    ASSERT_FALSE(orc->brain->path.empty()) << "it chases along a path";
    remap();
    for (const auto* side : {&Brain::monsterCharacters, &Brain::playerCharacters})
        for (const auto& c : *side)
            if (c->brain) {
                EXPECT_TRUE(c->brain->path.empty());
            }
    frames(5); // drawn over the new graphs (the sanitizers see any old node read)
    EXPECT_TRUE(editor().active);
}

} // namespace
