#pragma once
// Characters on a small map drawn as text, stepped as the frame loop steps them: the physics,
// each body's tile refreshed, every character's main, then every character drawn.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Library.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "gfx/Renderer.h"
#include "phys/CollisionWorld.h"
#include "phys/PhysFixture.h"
#include "runtime/Bitmap.h"
#include "runtime/Shape.h"
#include "sound/SoundQueue.h"

// A character whose strikes and wounds are written down instead of fought out.
class Body : public Character {
  public:
    struct Wound {
        double n;
        std::string source;
        bool critical;
    };
    std::vector<std::weak_ptr<Character>> struck;
    std::vector<Wound> wounds;
    // Wounds at or above this kill.
    double lethal = 1e9;

    Body(std::shared_ptr<DisplayObject> gfx, double x, double y, int race, int type, int level)
        : Character(std::move(gfx), x, y, race, type, level, false) {}

    void meleeAttack(const std::shared_ptr<Character>& target) override {
        struck.push_back(target);
        state = LUNGING;
        attackCount = 0;
    }
    void applyDamage(double n, const std::string& source, double, bool critical, Character*,
                     bool) override {
        wounds.push_back({n, source, critical});
        if (n >= lethal) active = false;
    }
};

class CharacterWorld : public CoreFixture {
  protected:
    std::vector<std::shared_ptr<Body>> cast;

    void SetUp() override {
        CoreFixture::SetUp();
        if (!Game::renderer->bitmap) Game::renderer->createRenderLayers(nullptr);
        Brain::monsterCharacters.clear();
        Brain::playerCharacters.clear();
    }
    void TearDown() override {
        cast.clear();
        Brain::monsterCharacters.clear();
        Brain::playerCharacters.clear();
        CoreFixture::TearDown();
    }

    void useMap(const std::vector<std::string>& rows) {
        game->world = std::shared_ptr<CollisionWorld>(makeWorld(rows).release());
    }

    // Standing in tile (col, row): its bottom centre on the tile's bottom centre.
    std::shared_ptr<Body> spawn(int race, int type, int col, int row, bool inWorld = true) {
        auto gfx = game->library->getCharacterGfx(race);
        auto b = std::make_shared<Body>(gfx, (col + 0.5) * 16, (row + 1) * 16, race, type, 1);
        b->ownCollider();
        if (inWorld) game->world->restoreCollider(b->collider);
        cast.push_back(b);
        return b;
    }

    // As the frame loop does it before any character runs.
    void refreshTile(Character& c) {
        auto& body = *c.collider;
        if (!body.world) return;
        body.pushDamping = 0;
        c.mapX = static_cast<int>((body.x + body.width * 0.5) / 16);
        c.mapY = static_cast<int>((body.y + body.height * 0.5) / 16);
        c.mapProperties =
            game->world->map[static_cast<size_t>(c.mapY)][static_cast<size_t>(c.mapX)];
    }

    void frame() {
        game->world->main();
        for (auto& c : cast)
            if (c->active) refreshTile(*c);
        for (auto& c : cast) {
            if (!c->active) continue;
            c->tileCenter = (c->mapX + 0.5) * 16;
            c->main();
        }
        for (auto& c : cast)
            if (c->active) c->render();
        ++game->frameCount;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until the body comes to rest on something.
    void settle() {
        for (int i = 0; i < 60; ++i) {
            frame();
            bool resting = true;
            for (auto& c : cast)
                resting = resting && (!c->collider->world || c->collider->state != Collider::FALL);
            if (resting) return;
        }
    }
    static double centreX(const Character& c) { return c.collider->x + c.collider->width * 0.5; }
    static double bottom(const Character& c) { return c.collider->y + c.collider->height; }
};
