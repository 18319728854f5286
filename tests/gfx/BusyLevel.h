#pragma once
// A busy frame of play for the renderer's benchmarks and its allocation tests: the root object
// on a stage in play, a generated level of a fixed run seed entered as the game enters it
// (layers pre-rendered, backdrop, live window), and 120 characters drawing their playing clips
// at whole pixels, half of them facing left, while the view scrolls across the level.
#include <cmath>
#include <memory>
#include <vector>

#include "../ui/FreshGame.h"
#include "Game.h"
#include "Library.h"
#include "engine/Entity.h"
#include "engine/MapTileConverter.h"
#include "engine/Player.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/AssetLibrary.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"
#include "runtime/Stage.h"
#include "ui/Key.h"

namespace busy {

// A world object drawing its clip through its own transform shifted by the screen offset,
// as every world object draws.
class ClipEntity : public Entity {
  public:
    double x = 0, y = 0;
    bool facingLeft = false;
    explicit ClipEntity(std::shared_ptr<DisplayObject> gfx) : Entity(std::move(gfx)) {}
    void render() override {
        const auto& screen = *renderer->bitmap;
        const double sx = facingLeft ? -1 : 1;
        renderer->bitmapData->draw(*gfx, Matrix(sx, 0, 0, 1, x - screen.x, y - screen.y));
    }
};

// The root object on the stage in play, a main-dungeon level entered as the game enters it.
inline std::unique_ptr<Game> playOn(Stage& stage, int level) {
    Game::ONLINE = false;
    Game::trace = nullptr;
    Key::resetForTests();
    auto game = std::make_unique<Game>();
    stage.addChild(game->root);
    game->addedToStage();
    // as the app's entry does: the stage is the 320 x 240 view itself
    game->root->scaleX = game->root->scaleY = 1;
    game->onFocus();
    game->state = Game::GAME;
    game->setLevel(level, Map::MAIN_DUNGEON);
    return game;
}

// The run seed of every measurement: one level, the same each time.
inline constexpr double RUN_SEED = 4242;

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::unique_ptr<Game> game;
    Renderer* renderer = nullptr;
    BitmapData view{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};
    double targetX = 0;
    double step = 1;
    // Where the level's entry put her body, before the pan carries it.
    double rogueX = 0, rogueY = 0;
    // The stretch the view's target swings across.
    double lo = 200, hi = 420;

    explicit Scene(int level = 8, double runSeed = RUN_SEED) {
        storeSeeds(runSeed);
        game = playOn(*stage, level);
        renderer = Game::renderer.get();
        Map& map = *game->map;
        addCharacters(map);
        targetX = 200;
        if (game->player && game->player->collider) {
            rogueX = game->player->collider->x;
            rogueY = game->player->collider->y;
        }
        carryRogue();
        renderer->camera->setTarget(targetX, map.height * 8);
        renderer->camera->skipPan();
        for (int i = 0; i < 60; ++i)
            frame(); // past the first easing and every lazy buffer
    }
    ~Scene() {
        game.reset();
        Game::PLAY_SEED = 0;
        Key::resetForTests();
    }

    // A fixed profile, run and play generator, and the run seed as the options set it, in the
    // store before the root loads it.
    static void storeSeeds(double runSeed) {
        startFromDefaults();
        UserData::settings["randomSeed"] = runSeed;
        UserData::push();
    }

    void addCharacters(const Map& map) {
        static const char* races[] = {"RogueMC", "KoboldMC", "GoblinMC", "OrcMC", "TrollMC"};
        for (int i = 0; i < 120; ++i) {
            auto clip = game->library->assets->newClipOrPlaceholder(races[i % 5]);
            // Every frame built once here, so that playing takes nothing from the heap later;
            // each starts at its own frame.
            for (int f = 1; f <= clip->totalFrames(); ++f)
                clip->gotoAndStop(f);
            clip->gotoAndPlay(1 + (i * 7) % clip->totalFrames());
            auto e = std::make_shared<ClipEntity>(clip);
            // spread over the part of the level the pan crosses
            e->x = 40 + (i * 37) % 400;
            e->y = 32 + (i * 53) % std::max(64, map.height * 16 - 64);
            e->facingLeft = i % 2 == 1;
            game->entities.push_back(e);
        }
    }

    // The view scrolls a pixel a frame across a stretch of the level and back.
    void pan() {
        targetX += step;
        if (targetX > hi || targetX < lo) step = -step;
        carryRogue();
    }
    // The view swings within one tile column of its offset from then on: crossing a column
    // wakes and parks objects, which may take from the heap.
    void swingInsideOneTile() {
        const double base = std::floor(renderer->canvas->x / 16) * 16;
        lo = 160 - base - 14;
        hi = 160 - base - 4;
        targetX = lo;
    }
    // The camera follows her body, so the body is carried to the view's target.
    void carryRogue() {
        if (!game->player || !game->player->collider) return;
        Collider& body = *game->player->collider;
        body.x = targetX - body.width * 0.5;
        body.y = game->map->height * 8;
    }
    void rendererMain() {
        stage->advanceClips();
        pan();
        renderer->main();
    }
    void compose() { stage->render(view); }
    void frame() {
        rendererMain();
        compose();
    }
};

} // namespace busy
