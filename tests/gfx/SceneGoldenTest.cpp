// The scenery's pictures against committed ones. To regenerate after a deliberate change:
//     VESSAMINE_UPDATE_GOLDEN=1 build/release/tests/test_gfx --gtest_filter='SceneGolden*'
// then look at the new pictures before committing them.
#include "GoldenPicture.h"
#include "SceneFixture.h"

#include "engine/Player.h"
#include "gfx/CanvasCamera.h"
#include "gfx/CollapseEnding.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"

namespace {

class SceneGolden : public SceneFixture {
  protected:
    // The pictures are of the phone variant's view, whichever variant the build makes.
    bool savedMobile = Game::MOBILE;
    void SetUp() override {
        Game::MOBILE = true;
        SceneFixture::SetUp();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Game::MOBILE = savedMobile;
    }
    // The play view as the canvas shows it over black, every layer composed.
    static BitmapData view() {
        BitmapData out(Game::WIDTH, Game::HEIGHT, false, 0xFF000000);
        out.draw(*Game::renderer->canvas, Game::renderer->canvas->localMatrix());
        return out;
    }
    void expectGolden(const BitmapData& got, const std::string& name) {
        expectGoldenPicture(got, VESSAMINE_TEST_DATA, name);
    }
};

// Stars under the tiles, the waves over the water and whoever stands in it.
TEST_F(SceneGolden, Underworld) {
    enter(Map::UNDERWORLD, Map::AREA);
    for (int i = 0; i < 12; ++i)
        Game::renderer->main();
    expectGolden(view(), "scene_underworld");
}

// The backdrop after 400 frames of crawling with one slide, the crawlers' source seeded.
TEST_F(SceneGolden, ChaosBackdrop) {
    enter(levelInZone(Map::CHAOS), Map::MAIN_DUNGEON);
    SceneManager& s = *scene();
    for (int i = 0; i < 400; ++i)
        s.renderBackground();
    expectGolden(*Game::renderer->backgroundBitmapData, "scene_chaos_backdrop");
}

// The stairs in pieces drifting up over the fountain, the cog rising.
TEST_F(SceneGolden, CollapseMidCrumble) {
    carryAmulet();
    enter(Map::OVERWORLD, Map::AREA);
    // She steps back four tiles, out of the way of the pieces.
    game->player->collider->x -= 4 * 16;
    for (int i = 0; i < CollapseEnding::FIRST_DELAY + CollapseEnding::DEBRIS_DELAY + 24; ++i) {
        game->player->collider->vx = 0;
        game->main();
    }
    ASSERT_FALSE(scene()->endingData->blits.empty());
    expectGolden(view(), "scene_collapse");
}

} // namespace
