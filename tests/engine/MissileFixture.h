#pragma once
// A level drawn as text (walls '#', ledges '-', ladders 'H', ladder tops '='), characters
// standing in its tiles, and world steps run as the game runs them: the physics, then the
// entity walk, then the blast walk. The play generator is scripted by the fight fixture.
#include <memory>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "ai/Brain.h"
#include "engine/EffectReach.h"
#include "engine/Explosion.h"
#include "engine/Missile.h"
#include "engine/MissileFactory.h"
#include "phys/PhysFixture.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"

class MissileFixture : public FightFixture {
  protected:
    std::shared_ptr<BitmapData> savedScreen;
    std::shared_ptr<Bitmap> savedScreenBitmap;

    void SetUp() override {
        FightFixture::SetUp();
        Brain::initCharacterLists();
        game->explosions.clear();
        Missile::initInvasionSite = nullptr;
    }
    void TearDown() override {
        if (savedScreen) {
            renderer->bitmapData = savedScreen;
            renderer->bitmap = savedScreenBitmap;
        }
        Missile::initInvasionSite = nullptr;
        Brain::initCharacterLists();
        game->entities.clear();
        game->explosions.clear();
        game->items.clear();
        FightFixture::TearDown();
    }

    // A blank screen bitmap of its own for the renderer, at (x, y) in the level; the old one
    // comes back at the end.
    std::shared_ptr<BitmapData> ownScreen(int w, int h, double x = 0, double y = 0) {
        if (!savedScreen) {
            savedScreen = renderer->bitmapData;
            savedScreenBitmap = renderer->bitmap;
        }
        auto screen = std::make_shared<BitmapData>(w, h, true, 0);
        renderer->bitmapData = screen;
        renderer->bitmap = std::make_shared<Bitmap>(screen);
        renderer->bitmap->x = x;
        renderer->bitmap->y = y;
        return screen;
    }

    void grid(const std::vector<std::string>& rows) {
        game->world = std::shared_ptr<CollisionWorld>(makeWorld(rows).release());
        Explosion::initMap(game->world->width, game->world->height);
        game->entities.clear();
        game->explosions.clear();
    }

    // A race-table character standing on the floor of tile (column, row).
    template <typename T = Fighter>
    std::shared_ptr<T> stand(int column, int row, int type = Character::MONSTER,
                             int race = Character::ORC, int level = 1) {
        auto c = std::make_shared<T>();
        c->name = race;
        c->level = level;
        c->type = type;
        c->setStats();
        c->collider =
            std::make_shared<Collider>(column * 16.0 + 3, row * 16.0 + 2, 10, 14, 16,
                                       Collider::CHARACTER | Collider::SOLID, 0, Collider::STACK);
        c->collider->userData = c->weak_from_this();
        c->mapX = column;
        c->mapY = row;
        game->world->restoreCollider(c->collider);
        return c;
    }

    // A missile with no graphic (a 6 x 6 body) centred at (x, y), flying along (dx, dy).
    std::shared_ptr<Missile> fire(int type, double x, double y, double dx, double dy,
                                  std::shared_ptr<Character> sender = nullptr,
                                  std::shared_ptr<Item> item = nullptr,
                                  std::shared_ptr<Effect> effect = nullptr, int reflections = 0,
                                  bool alchemical = false, int ignore = 0) {
        MissileLaunch l;
        l.x = x;
        l.y = y;
        l.type = type;
        l.sender = std::move(sender);
        l.dx = dx;
        l.dy = dy;
        l.speed = 5;
        l.ignore = ignore;
        l.effect = std::move(effect);
        l.item = std::move(item);
        l.reflections = reflections;
        l.alchemical = alchemical;
        return Missile::launch(l);
    }

    // One world step as the game takes it, without drawing.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game->world->main();
            walk(game->entities, [](Entity& e) { return e.callMain; });
            walk(game->explosions, [](Entity&) { return true; });
            ++game->frameCount;
        }
    }
    template <typename T, typename F> static void walk(std::vector<std::shared_ptr<T>>& list, F f) {
        for (size_t i = list.size(); i-- > 0;) {
            if (i >= list.size()) continue;
            auto m = list[i];
            if (!m || !m->active)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            else if (f(*m))
                m->main();
        }
    }
    // Steps until no blast tile is left, at most the given number of frames.
    void blastOut(int limit = 200) {
        for (int i = 0; i < limit && !game->explosions.empty(); ++i)
            step();
    }
    size_t missilesFlying() const { return countEntities<Missile>(); }
    std::shared_ptr<Missile> onlyMissile() const {
        for (const auto& e : game->entities)
            if (auto m = std::dynamic_pointer_cast<Missile>(e)) return m;
        return nullptr;
    }
    static std::shared_ptr<Item> throwing(int id, int level = 1) {
        auto item = std::make_shared<Item>(id, Item::WEAPON, level);
        item->setStats();
        item->location = Item::FLIGHT;
        return item;
    }
};
