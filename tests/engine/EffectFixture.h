#pragma once
// Characters for the effect and race-change tests, on a root built as the app builds it.
// Their damage, healing, stun, level-up and smite do the least the rules under test need
// (the fighting rules are built and tested on their own): health moves and is capped, a
// death clears active and dismisses the effects, and each call is recorded.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Library.h"
#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "phys/Collider.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

template <class Base> class Scripted : public Base {
  public:
    std::vector<double> stuns;
    std::vector<double> smites;
    std::string lastCause;
    int levelUps = 0;

    void applyHealth(double n) override {
        this->health = std::min(this->totalHealth, this->health + n);
    }
    void applyDamage(double n, const std::string& cause, double = 0, bool = false,
                     Character* = nullptr, bool = true) override {
        this->health -= n;
        lastCause = cause;
        if (this->health > 0) return;
        this->active = false;
        while (!this->effects.empty())
            this->effects.front()->dismiss();
    }
    void applyStun(double delay) override { stuns.push_back(delay); }
    void levelUp() override { ++levelUps; }
    void smite(int, double damage) override { smites.push_back(damage); }
};

using Dummy = Scripted<Character>;
using DummyMinion = Scripted<Minion>;

class DummyRogue : public Scripted<Player> {
  public:
    std::vector<double> gains;
    void addXP(double n) override {
        gains.push_back(n);
        xp += n;
    }
};

class EffectFixture : public CoreFixture {
  protected:
    std::vector<std::string> traces;

    void SetUp() override {
        CoreFixture::SetUp();
        Game::trace = [this](const std::string& s) { traces.push_back(s); };
        EffectReach::clear();
        if (!game->console) game->console = std::make_shared<Console>();
        game->effects.clear();
        game->random = Rng(12345);
        // the experience table is built with the first content plan
        if (Content::xpTable.empty()) Content plan;
    }
    void TearDown() override {
        EffectReach::clear();
        CoreFixture::TearDown();
    }

    template <class T = Dummy>
    std::shared_ptr<T> make(int race, int level, int rank = Character::NORMAL,
                            int type = Character::MONSTER) {
        auto c = std::make_shared<T>();
        c->name = race;
        c->level = level;
        c->rank = rank;
        c->type = type;
        c->active = true;
        c->setStats();
        return c;
    }

    // The race's clip and a body standing at (x, y) pixels, outside any world.
    template <class T> void giveBody(const std::shared_ptr<T>& c, double x, double y) {
        c->gfx = game->library->getCharacterGfx(c->name);
        c->createCollider(x, y, Collider::CHARACTER | Collider::SOLID, 0);
    }

    // A rogue near every tile the tests use, so distance sounds are heard.
    std::shared_ptr<DummyRogue> rogueAt(int x, int y, int level = 5) {
        auto r = make<DummyRogue>(Character::ROGUE, level, Character::NORMAL, Character::PLAYER);
        r->mapX = x;
        r->mapY = y;
        game->player = r;
        return r;
    }

    std::string log() const { return game->console->log; }
    // The console keeps its lines in upper case.
    bool logHas(const std::string& line) const {
        std::string upper = line;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return log().find(upper) != std::string::npos;
    }
    // Seeds spread over the generator's range: neighbouring small seeds draw alike at first.
    static Rng seeded(uint32_t i) { return Rng(i * 2654435761u % Rng::MODULUS); }
    bool soundAsked(const std::string& name) const {
        return game->soundQueue->sounds.find(name) != nullptr;
    }
    size_t ticking(const std::shared_ptr<Effect>& e) const {
        return size_t(std::count(game->effects.begin(), game->effects.end(), e));
    }
    // The run's effect walk, as the frame steps it.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            auto& list = game->effects;
            for (size_t k = list.size(); k-- > 0;) {
                if (k >= list.size()) continue;
                auto e = list[k];
                if (!e->active)
                    list.erase(list.begin() + std::ptrdiff_t(k));
                else
                    e->main();
            }
            ++game->frameCount;
        }
    }
};
