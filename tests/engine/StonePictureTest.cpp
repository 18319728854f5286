// The stones as the screen shows them, pinned by committed pictures: a found secret wall on
// each side of the level, the heal stone in the middle of its flare, and Death holding its
// scythe. Also the heal stone's flare running once and coming to rest. Regenerate the
// pictures after a deliberate change of the look with VESSAMINE_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GoldenPicture.h"
#include "engine/StoneFixture.h"
#include "level/Content.h"
#include "runtime/MovieClip.h"

namespace {

using namespace stones;

class StonePictures : public Stones {
  protected:
    // The hall's walls and floor with whatever `draw` puts on the screen over them, cut to
    // `area` (level pixels).
    void snapshot(const Rectangle& area, BitmapData& seen, const std::function<void()>& draw) {
        Renderer& r = *Game::renderer;
        BitmapData& screen = *r.bitmapData;
        const Point camera(r.bitmap->x, r.bitmap->y);
        screen.fillRect(screen.rect(), 0xFF000000);
        for (int y = 0; y < int(text.size()); ++y)
            for (int x = 0; x < int(text[0].size()); ++x)
                screen.fillRect(Rectangle(x * 16 - camera.x, y * 16 - camera.y, 16, 16),
                                text[size_t(y)][size_t(x)] == '#' ? WALL_COL : BACK_COL);
        draw();
        seen.copyPixels(screen,
                        Rectangle(area.x - camera.x, area.y - camera.y, area.width, area.height),
                        Point(0, 0));
    }
    static MovieClip& clipOf(const Stone& s) { return dynamic_cast<MovieClip&>(*s.gfx); }
};

TEST_F(StonePictures, AFoundWallShowsItsSeamTowardsItsRoomOnEitherSide) {
    auto left = stoneAt(0, 2, Stone::SECRET_WALL, Collider::LEFT);
    auto right = stoneAt(17, 2, Stone::SECRET_WALL, Collider::RIGHT);
    left->reveal();
    right->reveal();
    BitmapData leftSeen(32, 48, true, 0xFF000000), rightSeen(32, 48, true, 0xFF000000);
    snapshot(Rectangle(0, 16, 32, 48), leftSeen, [&] { left->render(); });
    snapshot(Rectangle(256, 16, 32, 48), rightSeen, [&] { right->render(); });
    expectGoldenPicture(leftSeen, VESSAMINE_TEST_DATA, "secret_wall_left");
    expectGoldenPicture(rightSeen, VESSAMINE_TEST_DATA, "secret_wall_right");
    // The seam lies on the tile, at the edge facing the room: mirrored images of each other.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(leftSeen.getPixel32(x, y), rightSeen.getPixel32(31 - x, y)) << x << "," << y;
}

TEST_F(StonePictures, TheHealStoneFlaresOnceAndComesToRest) {
    auto heal = stoneAt(1, 2, Stone::HEAL);
    MovieClip& clip = clipOf(*heal);
    ASSERT_FALSE(clip.isPlaying()) << "it rests until struck";
    const int rest = clip.currentFrame();
    heal->applyDamage(2, "rogue", 0, false, rogue.get());
    ASSERT_EQ(clip.currentLabel(), "hit");
    clip.advanceFrame();
    clip.advanceFrame();
    clip.advanceFrame();
    BitmapData seen(16, 16, true, 0xFF000000);
    snapshot(Rectangle(16, 32, 16, 16), seen, [&] { heal->render(); });
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "heal_stone_hit");
    for (int i = 0; i < 3 * clip.totalFrames(); ++i)
        clip.advanceFrame();
    EXPECT_FALSE(clip.isPlaying()) << "the flare runs once";
    EXPECT_EQ(clip.currentFrame(), clip.totalFrames());
    BitmapData after(16, 16, true, 0xFF000000), resting(16, 16, true, 0xFF000000);
    snapshot(Rectangle(16, 32, 16, 16), after, [&] { heal->render(); });
    clip.gotoAndStop(rest);
    snapshot(Rectangle(16, 32, 16, 16), resting, [&] { heal->render(); });
    EXPECT_EQ(after.compare(resting), 0) << "it stops on the resting picture";
    heal->applyDamage(2, "rogue", 0, false, rogue.get());
    EXPECT_TRUE(clip.isPlaying()) << "the next blow flares again";
}

TEST_F(StonePictures, DeathHoldsItsScythe) {
    if (!game->content) game->content = std::make_shared<Content>();
    auto scythe = std::make_shared<Item>(Item::SCYTHE, Item::WEAPON, 20);
    scythe->location = Item::UNASSIGNED;
    game->content->deathsScythe = scythe;
    auto death = Stone::create(8.5 * 16, 4 * 16.0, Stone::DEATH);
    death->mapX = death->initX = 8;
    death->mapY = death->initY = 3;
    goLive(death);
    game->world->restoreCollider(death->collider);
    ASSERT_EQ(death->weapon, scythe);
    BitmapData seen(48, 48, true, 0xFF000000);
    snapshot(Rectangle(112, 16, 48, 48), seen, [&] { death->render(); });
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "death_scythe");
    ASSERT_TRUE(clipOf(*death).hasNamedPoint("weapon"));
    EXPECT_TRUE(scythe->gfx && scythe->gfx->visible) << "drawn at its hands";
}

} // namespace
