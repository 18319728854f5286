// A headless scripted run on a generated dungeons level: the rogue and her minion placed at the
// start as level entry places them, held keys taking her by the level's own escape steps
// (walking, climbing, dropping) to the stairs down with the minion following, a down press
// asking to leave, the accept key walking her out, and the fade into the next level, which
// shows her surroundings lit from its first frame. With VESSAMINE_STAIRS_PNG_DIR set the run
// also writes frames of the walk and the first lit frame there:
//   VESSAMINE_STAIRS_PNG_DIR=/tmp/stairs ./build/release/tests/test_engine
//   --gtest_filter='StairsRun.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/StagedScenes.h"
#include "gfx/LightMap.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/PngFile.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/Transition.h"

namespace {

constexpr int U = Character::UP, D = Character::DOWN, L = Character::LEFT, R = Character::RIGHT;

class StairsRun : public StagedScenes {
  protected:
    static constexpr double RUN_SEED = 1;
    StairsRun() : StagedScenes("VESSAMINE_STAIRS_PNG_DIR", "stairs", RUN_SEED) {}

    int held = 0;

    void TearDown() override {
        hold(0);
        StagedScenes::TearDown();
    }

    void frame() { stage->enterFrame(); }
    // Holds exactly the arrows for the direction bits, as the host would deliver them.
    void hold(int bits) {
        const std::pair<int, int> keys[] = {
            {U, Key::UP}, {D, Key::DOWN}, {L, Key::LEFT}, {R, Key::RIGHT}};
        for (auto [bit, code] : keys) {
            const bool want = bits & bit, had = held & bit;
            if (want && !had) {
                Key::onKeyDown(code);
                stage->keyDown(uint32_t(code));
            } else if (!want && had) {
                Key::onKeyUp(code);
                stage->keyUp(uint32_t(code));
            }
        }
        held = bits;
    }
    void press(int code) {
        Key::onKeyDown(code);
        stage->keyDown(uint32_t(code));
        Key::onKeyUp(code);
        stage->keyUp(uint32_t(code));
    }

    // The tiles within three of a tile: 'o' lit, '.' dark, '#' rock.
    std::string litAround(const Pixel& at) const {
        const LightMap& light = *game->lightMap;
        std::string out;
        for (int y = at.y - 3; y <= at.y + 3; ++y) {
            for (int x = at.x - 3; x <= at.x + 3; ++x) {
                if (x < 0 || y < 0 || x >= light.width || y >= light.height) {
                    out += ' ';
                } else if ((*light.blockMap)[size_t(y)][size_t(x)] & LightMap::WALL) {
                    out += '#';
                } else {
                    out += (light.darkImage->getPixel32(x, y) >> 24) < 0x80 ? 'o' : '.';
                }
            }
            out += '\n';
        }
        return out;
    }

    // The keys a player would hold to take her one escape step on from where she is: the
    // step's way, and up first while she hangs below the row she steps along.
    int keysToward(const Player& rogue) const {
        const MapGraph& g = *Brain::mapGraph;
        Node* next = MapGraph::getEscapeNode(g.escapeNodeAt(rogue.mapX, rogue.mapY));
        if (!next) return held;
        if (next->y < rogue.mapY) return U;
        if (next->y > rogue.mapY) return D;
        const Collider& body = *rogue.collider;
        if (body.state == Collider::HOVER &&
            body.y + body.height - Collider::INTERVAL_TOLERANCE > (rogue.mapY + 1) * 16)
            return U;
        return next->x > rogue.mapX ? R : L;
    }
};

TEST_F(StairsRun, KeysTakeHerDownTheStairsIntoALitLevel) {
    ASSERT_EQ(game->map->level, 1);
    ASSERT_EQ(game->map->zone, Map::DUNGEONS) << "the run seed should open in the dungeons";
    ASSERT_TRUE(game->map->stairsDown && game->minion);
    // The monsters' draws from here on repeat from run to run.
    game->random = Rng(99);
    Player& rogue = *game->player;
    Minion& minion = *game->minion;
    const Pixel start = *game->map->start;
    const Pixel stairs = *game->map->stairsDown;

    // Both wait to come in at the start tile's bottom centre.
    for (Character* c : {static_cast<Character*>(&rogue), static_cast<Character*>(&minion)}) {
        const Collider& b = *c->collider;
        EXPECT_DOUBLE_EQ(b.x + b.width * 0.5, (start.x + 0.5) * 16);
        EXPECT_DOUBLE_EQ(b.y + b.height, (start.y + 1) * 16);
    }
    for (int i = 0; i < 200 && rogue.state != Character::WALKING; ++i)
        frame();
    ASSERT_EQ(rogue.state, Character::WALKING);
    shoot("in");

    // Walk the escape steps; note every way of moving she used on the way.
    std::set<std::string> moves;
    int frames = 0;
    double minionFarthest = 0;
    while (!(rogue.mapX == stairs.x && rogue.mapY == stairs.y &&
             rogue.collider->state == Collider::STACK) &&
           frames < 3000) {
        hold(keysToward(rogue));
        frame();
        ++frames;
        const Collider& b = *rogue.collider;
        if (b.state == Collider::HOVER) moves.insert("climb");
        if (b.state == Collider::FALL && b.vy > 1) moves.insert("drop");
        if (b.state == Collider::STACK && (held & (L | R))) moves.insert("walk");
        if (frames % 15 == 0) shoot("walk");
        if (minion.collider && frames > 120) {
            const Collider& m = *minion.collider;
            minionFarthest = std::max(minionFarthest,
                                      std::hypot(m.x - b.x, (m.y + m.height) - (b.y + b.height)));
        }
    }
    ASSERT_EQ(rogue.mapX, stairs.x) << "not at the stairs after " << frames << " frames";
    ASSERT_EQ(rogue.mapY, stairs.y);
    EXPECT_EQ(moves, (std::set<std::string>{"climb", "drop", "walk"}));
    // The minion keeps up: it never falls more than a few rooms behind.
    EXPECT_LT(minionFarthest, 16 * 16);
    shoot("at_the_stairs");

    // Keys let go for a frame, then a fresh down press asks to leave.
    hold(0);
    frame();
    hold(D);
    for (int i = 0; i < 5 && !Game::dialog; ++i)
        frame();
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(game->state, Game::DIALOG);
    hold(0);
    for (int i = 0; i < 12; ++i)
        frame();
    shoot("exit_dialog");

    // Accepting walks her out; the fade changes the level over behind the black.
    press(Key::RIGHT);
    EXPECT_EQ(rogue.state, Character::EXITING);
    int changeOver = -1;
    for (int i = 0; i < 400 && changeOver < 0; ++i) {
        frame();
        if (game->map->level == 2) changeOver = i;
    }
    ASSERT_GE(changeOver, 0) << "no change-over";
    // The world stands still while the fade runs, so the darkness the fade opens on is the
    // darkness of the change-over: already as lit as her light leaves it once it settles.
    const Pixel next = *game->map->start;
    const std::string firstFrame = litAround(next);
    EXPECT_NE(firstFrame.find('o'), std::string::npos);
    while (game->transition->active)
        frame();
    EXPECT_EQ(litAround(next), firstFrame);
    shoot("first_lit_frame");
    ASSERT_EQ(game->player->mapX, next.x);
    for (int i = 0; i < 20; ++i)
        game->lightMap->main();
    EXPECT_EQ(litAround(next), firstFrame) << "her light had not settled on the first frame";
}

} // namespace
