#pragma once
// The root object in play on a stage of its own, as the app runs it at scale 1, on an empty
// store holding only a run seed: the first level entered, the focus given. Scenes that are
// looked at (and checked) through the real frame loop build on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Game.h"
#include "ScratchDataDir.h"
#include "UserData.h"
#include "geom/Pixel.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "ui/Dialog.h"
#include "ui/Key.h"

struct StagedPlay {
    std::optional<ScratchDataDir> scratch;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::unique_ptr<Game> game;
    bool savedOnline = Game::ONLINE;

    // A play seed fixes the play generator before the first level is entered, so all it draws
    // (monsters, torches' reach) replays.
    StagedPlay(const std::string& scratchName, double runSeed,
               std::optional<uint32_t> playSeed = std::nullopt) {
        scratch.emplace(scratchName);
        UserData::disabled = false;
        UserData::initSettings();
        UserData::initGameState();
        UserData::settings["randomSeed"] = runSeed;
        UserData::push();
        Key::resetForTests();
        Game::trace = nullptr;
        Game::dialog = nullptr;
        Game::ONLINE = false;
        game = std::make_unique<Game>();
        if (playSeed) game->random.r = *playSeed;
        stage->addChild(game->root);
        game->addedToStage();
        game->root->scaleX = game->root->scaleY = 1;
        stage->activate();
        game->state = Game::GAME;
    }
    ~StagedPlay() {
        Game::dialog = nullptr;
        game.reset();
        Game::ONLINE = savedOnline;
        Key::resetForTests();
        UserData::random = nullptr;
        scratch.reset();
    }
    // A key held or let go, as the host delivers it: the keyboard state, then the stage.
    void holdKey(int code, bool down) {
        if (down) {
            Key::onKeyDown(code);
            stage->keyDown(uint32_t(code));
        } else {
            Key::onKeyUp(code);
            stage->keyUp(uint32_t(code));
        }
    }
    // The first stretch of bare floor `length` tiles long, in reading order: a hall to stage
    // a scene in.
    std::optional<Pixel> corridor(int length) const {
        const auto& m = game->world->map;
        auto cell = [&m](int x, int y) -> int32_t {
            if (y < 0 || x < 0 || y >= int(m.size()) || x >= int(m[0].size()))
                return Collider::WALL;
            return m[size_t(y)][size_t(x)];
        };
        for (int y = 1; y + 1 < int(m.size()); ++y)
            for (int x = 1; x + length < int(m[0].size()); ++x) {
                bool ok = true;
                for (int i = 0; i < length && ok; ++i)
                    ok =
                        !(cell(x + i, y) & (Collider::WALL | Collider::LADDER | Collider::LEDGE)) &&
                        (cell(x + i, y + 1) & Collider::UP);
                if (ok) return Pixel(x, y);
            }
        return std::nullopt;
    }
    StagedPlay(const StagedPlay&) = delete;
    StagedPlay& operator=(const StagedPlay&) = delete;
};
