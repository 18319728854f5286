// Pictures of play as a player sees it, for looking at rather than comparing: with
// VESSAMINE_PLAY_PNG_DIR set, the first dungeons, sewers and caves levels of a run are entered
// through the game's own level entry, drawn by the renderer and composed to the stage, and
// written there as PNG files; so are frames of a walk across a wide one under shakes,
// with the low-health vignette round the rogue's tile.
#include "PlayCaptureFixture.h"

#include <string>

#include "engine/Player.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/PngFile.h"
#include "ui/ProgressBar.h"

namespace {

class PlayPictureTest : public PlayCaptureFixture {
  protected:
    PlayPictureTest() : PlayCaptureFixture("VESSAMINE_PLAY_PNG_DIR") {}

    // The first level of the run in the zone, entered as play enters it; 0 when none is.
    int enterFirstOf(int zone) {
        for (int level = 1; level <= Game::MAX_LEVEL; ++level) {
            game->setLevel(level, Map::MAIN_DUNGEON);
            if (game->map->zone == zone) return level;
        }
        return 0;
    }
};

TEST_F(PlayPictureTest, OneLevelOfEachZone) {
    const struct {
        int zone;
        const char* name;
    } zones[] = {{Map::DUNGEONS, "dungeons"}, {Map::SEWERS, "sewers"}, {Map::CAVES, "caves"}};
    for (const auto& z : zones) {
        const int level = enterFirstOf(z.zone);
        ASSERT_NE(level, 0) << z.name;
        for (int i = 0; i < 3; ++i)
            frame(); // past the live window's first steps
        write(frame(), std::string("play_") + z.name + "_level" + std::to_string(level));
    }
}

// She walks the width of the first wide level at low health, the view following her, while
// shakes come and die away.
TEST_F(PlayPictureTest, APanUnderAShakeWithTheVignette) {
    int level = 1;
    for (game->setLevel(level, Map::MAIN_DUNGEON); game->map->width < 50 && level < 10;)
        game->setLevel(++level, Map::MAIN_DUNGEON);
    const Pixel start = game->map->start.value_or(Pixel(0, 0));
    auto rogue = std::make_shared<Player>();
    rogue->active = true;
    rogue->mapY = start.y;
    game->player = rogue;
    game->playerHealthBar->glowActive = true;
    Renderer& renderer = *Game::renderer;
    const double from = renderer.camera->mapRect->x + 160, y = (start.y + 0.5) * 16;
    rogue->mapX = int(from / 16);
    renderer.camera->setTarget(from, y);
    renderer.camera->skipPan();
    for (int i = 0; i < 90; ++i) {
        if (i % 30 == 10) renderer.shake(6, 6);
        ProgressBar::glowCount = i % 30;
        const double x = from + 5 * i; // about her running speed
        rogue->mapX = int(x / 16);
        renderer.camera->setTarget(x, y);
        const BitmapData shown = frame();
        if (i % 10 == 0 || i % 30 == 11)
            write(shown,
                  "pan_level" + std::to_string(level) + "_" + std::to_string(100 + i).substr(1));
    }
    game->player = nullptr;
}

} // namespace
