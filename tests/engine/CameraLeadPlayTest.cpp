// The view leads the rogue where she faces and looks, in play: held arrows run her one way and
// the other along a floor in the middle of a wide level, and the camera, stepped by the real
// frame, puts her behind the view's centre on the side she comes from; a view that only
// followed her body would keep her in the middle. With VESSAMINE_CAMERA_PNG_DIR set the pan
// is also written there, a frame every few steps:
//   VESSAMINE_CAMERA_PNG_DIR=/tmp/pan ./build/release/tests/test_engine
//   --gtest_filter='CameraLead.*'
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Game.h"
#include "engine/Player.h"
#include "engine/StagedScenes.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "runtime/Rectangle.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

class CameraLead : public StagedScenes {
  protected:
    static constexpr double RUN_SEED = 1;
    // The view's centre line and the least lead that shows on screen.
    static constexpr double CENTRE_X = Game::WIDTH / 2.0;
    static constexpr double SHOWN_LEAD = 40;
    CameraLead() : StagedScenes("VESSAMINE_CAMERA_PNG_DIR", "cameralead", RUN_SEED) {}

    int frames = 0;

    void frame(const std::string& phase) {
        stage->enterFrame();
        if (++frames % 6 == 0) shoot(phase);
    }
    void hold(int code, bool down) { play->holdKey(code, down); }

    int32_t cell(int x, int y) const {
        const auto& m = game->world->map;
        if (y < 0 || x < 0 || y >= int(m.size()) || x >= int(m[0].size())) return Collider::WALL;
        return m[size_t(y)][size_t(x)];
    }
    bool floorAt(int x, int y) const {
        return !(cell(x, y) & (Collider::WALL | Collider::LADDER | Collider::LEDGE)) &&
               (cell(x, y + 1) & Collider::UP);
    }
    // The longest stretch of bare floor whose view, lead and all, stays inside the map
    // rectangle, so no clamp at the map's sides hides the lead; its middle tile.
    std::optional<Pixel> runway() const {
        const Rectangle& m = *Game::renderer->camera->mapRect;
        const double margin = CENTRE_X + Player::CAMERA_DISPLACEMENT_X + 2 * 16;
        std::optional<Pixel> best;
        int bestLength = 0;
        for (int y = 1; y + 1 < int(game->world->map.size()); ++y)
            for (int x = 1, run = 0; x + 1 < int(game->world->map[0].size()); ++x) {
                const bool inside =
                    x * 16 >= m.x + margin && (x + 1) * 16 <= m.x + m.width - margin;
                run = inside && floorAt(x, y) ? run + 1 : 0;
                if (run > bestLength) {
                    bestLength = run;
                    best = Pixel(x - run / 2, y);
                }
            }
        return bestLength >= 8 ? best : std::nullopt;
    }
    // Where her body's centre is drawn on the screen.
    double screenX() const {
        const Collider& body = *game->player->collider;
        return body.x + body.width * 0.5 + Game::renderer->canvas->x;
    }
};

TEST_F(CameraLead, TheViewLeadsHerTheWaySheFacesAndKeepsLeadingWhenSheStops) {
    // The monsters' draws from here on repeat from run to run.
    game->random = Rng(99);
    for (int i = 0; i < 200 && game->transition->active; ++i)
        stage->enterFrame();
    // The first wide level of the run, entered as the stairs enter it.
    for (int level = 1; level <= 10; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        if (runway()) break;
    }
    const std::optional<Pixel> spot = runway();
    ASSERT_TRUE(spot) << "no level of the run has a floor wide enough for the lead to show";
    Player& rogue = *game->player;
    for (int i = 0; i < 200 && rogue.state != Character::WALKING; ++i)
        stage->enterFrame();
    ASSERT_EQ(rogue.state, Character::WALKING);
    // Staged on the runway, the view snapped to her, looking nowhere yet.
    Collider& body = *rogue.collider;
    body.x = (spot->x + 0.5) * 16 - body.width * 0.5;
    body.y = (spot->y + 1) * 16 - body.height;
    rogue.looking = 0;
    rogue.cameraDisplacement = Point(0, 0);
    rogue.snapCamera();
    stage->enterFrame();
    EXPECT_NEAR(screenX(), CENTRE_X, 2) << "no lead before she faces a way";

    struct Leg {
        int key;
        const char* name;
        int sign; // the side of the centre she ends on: behind where she runs
    };
    for (const Leg& leg : {Leg{Key::RIGHT, "right", -1}, Leg{Key::LEFT, "left", +1}}) {
        hold(leg.key, true);
        for (int i = 0; i < 90; ++i)
            frame(std::string("run_") + leg.name);
        hold(leg.key, false);
        EXPECT_NEAR(std::abs(rogue.cameraDisplacement.x), Player::CAMERA_DISPLACEMENT_X, 1)
            << leg.name;
        EXPECT_GT(leg.sign * (screenX() - CENTRE_X), SHOWN_LEAD)
            << "running " << leg.name << " she stands at " << screenX();
        // Standing, she still faces that way: the view keeps its lead.
        for (int i = 0; i < 30; ++i)
            frame(std::string("stand_") + leg.name);
        EXPECT_GT(leg.sign * (screenX() - CENTRE_X), SHOWN_LEAD)
            << "standing after running " << leg.name;
    }
}

} // namespace
