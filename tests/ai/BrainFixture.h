#pragma once
// A root object with a small level drawn as text: its collision world and its two path graphs,
// characters standing on its tiles, and draws of the play generator scripted ahead.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "phys/PhysFixture.h"
#include "runtime/BitmapData.h"

// One draw of the play generator: a value in [lo, hi).
struct Draw {
    double lo = 0, hi = 1;
    static Draw heads() { return {0, 0.5}; }
    static Draw tails() { return {0.5, 1}; }
    // A whole number below n equal to k.
    static Draw whole(int k, int n) { return {double(k) / n, double(k + 1) / n}; }
    static Draw any() { return {0, 1}; }
};

class BrainFixture : public CoreFixture {
  public:
    // A closed hall with a floor along row 3.
    static inline const std::vector<std::string> HALL = {
        "##################", //
        "#................#", //
        "#................#", //
        "#................#", //
        "##################", //
    };

    // Drawn as the physics fixtures draw their maps (cellBits).
    std::vector<std::string> text;

    void SetUp() override {
        CoreFixture::SetUp();
        Brain::initCharacterLists();
        Brain::voiceCount = 0;
    }
    void TearDown() override {
        Brain::initCharacterLists();
        Brain::mapGraph.reset();
        Brain::walkWalkGraph.reset();
        game->world.reset();
        CoreFixture::TearDown();
    }

    static uint32_t codeOf(char c) {
        switch (c) {
        case '#':
            return 0xFFFF0000;
        case '-':
            return 0xFF00FF00;
        case 'H':
            return 0xFF0000FF;
        case '=':
            return 0xFF00FFFF;
        default:
            return 0xFFFFFF00;
        }
    }

    void level(std::vector<std::string> rows, std::optional<Pixel> exit = std::nullopt) {
        text = std::move(rows);
        const int h = int(text.size()), w = int(text[0].size());
        game->world = makeWorld(text);
        BitmapData bitmap(w, h, true, 0xFFFF0000);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bitmap.setPixel32(x, y, codeOf(text[size_t(y)][size_t(x)]));
        Brain::initMapGraph(bitmap, exit);
    }

    // A character of the race standing on tile (x, y), its body in the world.
    std::shared_ptr<Character> spawn(int race, int type, int x, int y,
                                     int rank = Character::NORMAL) {
        auto c = std::make_shared<Character>();
        c->name = race;
        c->type = type;
        c->rank = rank;
        c->setStats();
        const double width = Character::stats["widths"][race].get<double>();
        const double height = 14;
        int32_t props = Collider::CHARACTER | Collider::SOLID;
        props |= type == Character::PLAYER    ? Collider::PLAYER
                 : type == Character::MINION  ? Collider::MINION
                 : type == Character::MONSTER ? Collider::MONSTER
                                              : 0;
        c->collider =
            std::make_shared<Collider>((x + 0.5) * 16 - width / 2, (y + 1) * 16 - height, width,
                                       height, 16, props, Collider::CORPSE | Collider::ITEM);
        c->collider->userData = std::weak_ptr<Entity>(c);
        game->world->restoreCollider(c->collider);
        refresh(*c);
        return c;
    }
    std::shared_ptr<Brain> brainFor(const std::shared_ptr<Character>& c, int allegiance,
                                    const std::shared_ptr<Character>& leader = nullptr) {
        auto b = std::make_shared<Brain>(c.get(), allegiance, leader);
        c->brain = b;
        return b;
    }

    // What the frame loop does for every character before any of them acts.
    void refresh(Character& c) {
        const Collider& k = *c.collider;
        c.mapX = int((k.x + k.width * 0.5) / 16);
        c.mapY = int((k.y + k.height * 0.5) / 16);
        const auto& map = game->world->map;
        c.mapProperties =
            c.mapY >= 0 && c.mapY < int(map.size()) && c.mapX >= 0 && c.mapX < int(map[0].size())
                ? map[size_t(c.mapY)][size_t(c.mapX)]
                : 0;
        c.tileCenter = (c.mapX + 0.5) * 16;
    }
    // Physics steps, so bodies land on what is under them.
    void settle(int steps = 3) {
        for (int i = 0; i < steps; ++i)
            game->world->main();
    }
    void think(Character& c) {
        refresh(c);
        c.brain->main();
    }
    static void place(Character& c, double centreX, double bottom) {
        c.collider->x = centreX - c.collider->width / 2;
        c.collider->y = bottom - c.collider->height;
    }

    // Sets the play generator so that its next draws fall where asked.
    void script(std::initializer_list<Draw> draws) {
        for (uint32_t seed = 1; seed < 50'000'000; ++seed) {
            Rng probe(seed);
            bool ok = true;
            for (const Draw& d : draws) {
                const double v = probe.value();
                if (v < d.lo || v >= d.hi) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                game->random.r = seed;
                return;
            }
        }
        FAIL() << "no seed gives those draws";
    }
};
