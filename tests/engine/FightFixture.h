#pragma once
// Characters made from the race table with bodies in an empty world, the rogue beside them
// (she hears every sound and earns every kill), and the game generator scripted draw by
// draw: a state is chosen so that the next draw is the one asked for.
#include "core/CoreFixture.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

// The rogue, keeping every gain of experience she is given.
class RecordingPlayer : public Player {
  public:
    using Player::meleeAttack;
    std::vector<double> gains;
    void addXP(double n) override {
        gains.push_back(n);
        Player::addXP(n);
    }
};

// A character that keeps the race changes asked of it instead of making them.
class Fighter : public Character {
  public:
    using Character::meleeAttack;
    std::vector<int> raceChanges;
    void changeName(int race, std::shared_ptr<DisplayObject>) override {
        raceChanges.push_back(race);
    }
};

class FightFixture : public CoreFixture {
  protected:
    static constexpr int ROW = 4;
    static constexpr uint32_t MODULUS = 2147483647u;
    Renderer* renderer = nullptr;
    std::shared_ptr<RecordingPlayer> rogue;

    void SetUp() override {
        CoreFixture::SetUp();
        renderer = Game::renderer.get();
        ASSERT_NE(renderer, nullptr);
        renderer->fx.clear();
        renderer->fxSpawn.clear();
        renderer->fxThrottle = false;
        renderer->screenshakeOff = false;
        renderer->shakeOffset = Point();
        game->entities.clear();
        game->world = std::make_shared<CollisionWorld>(24, 10, 16);
        if (!game->console) game->console = std::make_shared<Console>();
        rogue = std::make_shared<RecordingPlayer>();
        rogue->level = 1;
        rogue->setStats();
        rogue->mapX = 5;
        rogue->mapY = ROW;
        game->player = rogue;
        quiet();
    }

    // A character of the race table standing (not falling) with its body at tile column x.
    template <typename T = Fighter>
    std::shared_ptr<T> make(int race, int level, int type = Character::MONSTER,
                            int rank = Character::NORMAL, int x = 6) {
        auto c = std::make_shared<T>();
        c->name = race;
        c->level = level;
        c->rank = rank;
        c->type = type;
        c->setStats();
        giveBody(*c, x);
        return c;
    }
    void giveBody(Character& c, int x) {
        c.collider = std::make_shared<Collider>(x * 16.0 + 3, ROW * 16.0 + 2, 10, 14, 16,
                                                Collider::CHARACTER, 0, Collider::STACK);
        c.collider->userData = c.weak_from_this();
        c.mapX = x;
        c.mapY = ROW;
        game->world->restoreCollider(c.collider);
    }

    // --- the generator ---
    static uint32_t mulMod(uint64_t a, uint64_t b) { return uint32_t(a * b % MODULUS); }
    static uint32_t inverse(uint32_t a) {
        uint64_t result = 1, base = a;
        for (uint32_t e = MODULUS - 2; e; e >>= 1) {
            if (e & 1) result = result * base % MODULUS;
            base = base * base % MODULUS;
        }
        return uint32_t(result);
    }
    // The generator's first value at or above v, as the number it divides.
    static uint32_t firstAtOrAbove(double v) {
        auto next = uint32_t((v - Rng::OFFSET) * MODULUS);
        while (double(next) / MODULUS + Rng::OFFSET < v)
            ++next;
        while (next > 1 && double(next - 1) / MODULUS + Rng::OFFSET >= v)
            --next;
        return next;
    }
    void drawFrom(uint32_t next) { game->random.r = mulMod(next, inverse(16807)); }
    // The next draw is the first the generator can give at or above v.
    void drawNext(double v) { drawFrom(firstAtOrAbove(v)); }
    // The next draw is the last it can give below v.
    void drawJustBelow(double v) { drawFrom(firstAtOrAbove(v) - 1); }
    // The value the next draw will give.
    double peek() const {
        Rng probe(game->random.r);
        return probe.value();
    }
    // The first state from the given one whose next draws all pass the test.
    void drawsWhere(const std::function<bool(const std::vector<double>&)>& test, int n,
                    uint32_t from = 12345) {
        for (uint32_t s = from;; ++s) {
            Rng probe(s);
            std::vector<double> draws;
            for (int i = 0; i < n; ++i)
                draws.push_back(probe.value());
            if (test(draws)) {
                game->random.r = s;
                return;
            }
        }
    }
    // The draws taken since the generator stood at the given state.
    int drawsSince(uint32_t state) const {
        int n = 0;
        for (Rng probe(state); uint32_t(probe.r) != uint32_t(game->random.r) && n < 1000; ++n)
            probe.value();
        return n;
    }

    // --- what a strike leaves ---
    void quiet() {
        if (game->soundQueue) game->soundQueue->clear();
    }
    bool queued(const std::string& name) const { return game->soundQueue->sounds.count(name); }
    bool groupAsked(const std::string& key) const { return game->soundQueue->groups.count(key); }
    static std::string shown(std::string line) {
        for (auto& ch : line)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return line;
    }
    // The console's newest line as it was printed (the console shows capitals).
    std::string lastLine() const {
        const std::string& log = game->console->log;
        if (log.empty()) return "";
        const std::string body = log.substr(0, log.size() - 1);
        const size_t at = body.rfind('\n');
        return at == std::string::npos ? body : body.substr(at + 1);
    }
    int linesPrinted() const { return game->console->logLines; }
    template <typename T> size_t countEntities() const {
        size_t n = 0;
        for (const auto& e : game->entities)
            if (dynamic_cast<T*>(e.get())) ++n;
        return n;
    }

    static std::shared_ptr<Item> weapon(int range, double damage = 0, int level = 1) {
        auto item = std::make_shared<Item>(Item::SWORD, Item::WEAPON, level);
        item->range = range;
        item->damage = damage;
        return item;
    }
};
