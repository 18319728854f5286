// Property tests: pairs of random races, levels and ranks fight on generated levels under
// scripted intent, and the rules that must hold whatever happens are checked every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "engine/Corpse.h"
#include "engine/Head.h"
#include "engine/Player.h"
#include "gfx/DebrisFX.h"
#include "gfx/DripFX.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "util/Rng.h"

namespace {

// A fighter that writes down what happens to it.
class Fighter : public Character {
  public:
    using Character::Character;
    bool diedDecapitated = false;
    int deaths = 0;
    bool hurtWhileUntouchable = false;

    void death(const std::string& cause, bool decapitation, Character* aggressor) override {
        if (!active) return;
        ++deaths;
        diedDecapitated = decapitation || (name == GOBLIN && rank == ELITE);
        Character::death(cause, decapitation, aggressor);
    }
    void applyDamage(double n, const std::string& source, double knockback, bool critical,
                     Character* aggressor, bool defaultSound) override {
        const bool untouchable = state == ENTERING || state == EXITING || state == QUICKENING;
        const double before = health;
        Character::applyDamage(n, source, knockback, critical, aggressor, defaultSound);
        if (untouchable && health != before) hurtWhileUntouchable = true;
    }
};

class CharacterArena : public SeededCoreFixture {
  protected:
    struct Outcome {
        std::vector<double> healths;
        int deaths = 0;
    };

    // One fight of four pairs on the seed's first level; returns what a repeat must match.
    Outcome fight(uint32_t s) {
        Rng pick(s);
        // The level is entered again from the seeded generator, so its own monsters repeat.
        game->random = Rng(s);
        game->setLevel(1, Map::MAIN_DUNGEON);
        game->state = Game::GAME;
        auto rogue = game->player;
        // She watches from afar: her brain and body stay out of it.
        rogue->brain.reset();
        for (int i = 0; i < 200 && rogue->state != Character::WALKING; ++i)
            game->main();
        if (rogue->collider && rogue->collider->world) game->world->removeCollider(rogue->collider);
        Brain::leave(Brain::playerCharacters, rogue.get());
        rogue->level = 1;
        const auto start = *game->map->start;
        std::vector<std::shared_ptr<Fighter>> fighters;
        for (int pair = 0; pair < 4; ++pair) {
            for (int side = 0; side < 2; ++side) {
                const int race = 1 + pick.rangeInt(19);
                const int type = side == 0 ? Character::MINION : Character::MONSTER;
                const double x = (start.x + 0.5) * 16 + (side == 0 ? -5 : 5) + pair * 2;
                const double y = (start.y + 1) * 16;
                auto f = std::make_shared<Fighter>(game->library->getCharacterGfx(race), x, y, race,
                                                   type, pick.rangeInt(12), false);
                f->rank = pick.rangeInt(3);
                f->setStats();
                f->xpReward = 1 + pick.rangeInt(5);
                game->world->restoreCollider(f->collider);
                game->entities.push_back(f);
                fighters.push_back(f);
            }
        }
        Outcome out;
        for (int frame = 0; frame < 600; ++frame) {
            for (size_t i = 0; i < fighters.size(); ++i) {
                auto& f = fighters[i];
                if (!f->active) continue;
                // Toward the other side, now and then a jump or a level up.
                f->dir = i % 2 == 0 ? Character::RIGHT : Character::LEFT;
                f->looking = f->dir;
                if (pick.value() < 0.01) f->jump();
                if (pick.value() < 0.002) f->levelUp();
            }
            const double xpBefore = rogue->xp;
            double owed = 0;
            // The level's own monsters fight the cast too: every monster that falls pays (one
            // the live window parks is out of play, not dead).
            std::vector<std::shared_ptr<Character>> monstersUp;
            for (const auto& e : game->entities)
                if (auto c = std::dynamic_pointer_cast<Character>(e);
                    c && c->active && (c->type & Character::MONSTER) &&
                    !std::dynamic_pointer_cast<Fighter>(c))
                    monstersUp.push_back(c);
            std::vector<int> deathsBefore;
            for (auto& f : fighters)
                deathsBefore.push_back(f->deaths);
            game->main();
            for (size_t i = 0; i < fighters.size(); ++i) {
                auto& f = fighters[i];
                if (f->deaths > deathsBefore[i] && (f->type & Character::MONSTER))
                    owed += f->xpReward * (f->rank + 1);
                EXPECT_FALSE(std::isnan(f->health)) << "seed " << s;
                EXPECT_LE(f->health, f->totalHealth) << "seed " << s;
                if (f->deaths > deathsBefore[i] && !f->active) {
                    EXPECT_EQ(f->collider->world, nullptr) << "seed " << s;
                    int heads = 0, corpses = 0;
                    for (const auto& e : game->entities) {
                        if (auto h = std::dynamic_pointer_cast<Head>(e); h && h->victim.lock() == f)
                            ++heads;
                        if (auto c = std::dynamic_pointer_cast<Corpse>(e);
                            c && c->victim.lock() == f)
                            ++corpses;
                    }
                    EXPECT_EQ(heads, f->diedDecapitated ? 1 : 0) << "seed " << s;
                    EXPECT_EQ(corpses, f->diedDecapitated ? 1 : 0) << "seed " << s;
                }
                EXPECT_FALSE(f->hurtWhileUntouchable) << "seed " << s;
            }
            for (const auto& c : monstersUp)
                if (!c->active && c->health <= 0) owed += c->xpReward * (c->rank + 1);
            EXPECT_NEAR(rogue->xp - xpBefore, owed, 1e-9) << "seed " << s;
            out.deaths = 0;
            for (auto& f : fighters)
                out.deaths += f->deaths;
        }
        // Every piece of debris and every drip ends once the fighting stops (the prints they
        // leave stay on the floor).
        for (auto& f : fighters)
            f->dir = 0;
        auto flying = [] {
            size_t n = 0;
            for (const auto& fx : Game::renderer->fx)
                if (dynamic_cast<DebrisFX*>(fx.get()) || dynamic_cast<DripFX*>(fx.get())) ++n;
            return n;
        };
        for (int frame = 0; frame < 3000 && flying() != 0; ++frame)
            game->main();
        EXPECT_EQ(flying(), 0u) << "seed " << s;
        // The dead have left the entity list by now.
        for (const auto& f : fighters) {
            if (f->active) continue;
            for (const auto& e : game->entities)
                EXPECT_NE(e, f) << "seed " << s;
        }
        for (const auto& f : fighters)
            out.healths.push_back(f->health);
        return out;
    }
};

TEST_F(CharacterArena, RulesHoldOverManySeedsAndASeedRepeats) {
    int deaths = 0;
    for (uint32_t s = 1; s <= 12; ++s) {
        reseed(s);
        Outcome first = fight(s);
        reseed(s);
        Outcome again = fight(s);
        EXPECT_EQ(first.healths, again.healths) << "seed " << s;
        EXPECT_EQ(first.deaths, again.deaths) << "seed " << s;
        deaths += first.deaths;
    }
    // The fights are real: characters die.
    EXPECT_GT(deaths, 12);
    std::cout << "[ arena ] deaths over 12 seeds: " << deaths << "\n";
}

} // namespace
