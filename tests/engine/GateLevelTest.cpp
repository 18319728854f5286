// Gates on generated levels 1 to 20 (every zone), played through the root loop, with extra raise
// and chaos gates at the free gate sites in the live window: pried, unlocked and cycling, no gate
// leaves its shaft or moves faster than its speed, and no body is left inside a gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "Game.h"
#include "core/CoreFixture.h"
#include "engine/Gate.h"
#include "engine/LiveGate.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

// Plays real levels through game->main() and judges the gates from outside. Order matters: enter()
// makes the level, some frames are played before addExtraGates() asks the live window and the
// physics world about a site, and liveGates() comes last so that it also finds the added gates.
class GateLevels : public CoreFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 2626.0;
        store();
    }
    // Reseeding from the level number keeps the draws spent on earlier levels from changing this
    // one.
    void enter(int level) {
        game->random.r = 2626 + uint32_t(level);
        game->setLevel(level, Map::MAIN_DUNGEON);
        game->onFocus();
        game->state = Game::GAME;
    }
    // The shared pointers keep a gate readable after it dies, as the unlocked lock gate does
    // during the test.
    std::vector<std::shared_ptr<Gate>> liveGates() const {
        std::vector<std::shared_ptr<Gate>> out;
        for (const auto& e : game->entities)
            if (auto g = std::dynamic_pointer_cast<Gate>(e); g && g->active) out.push_back(g);
        return out;
    }
    // A site is skipped when it lies outside the window, its entity tile is taken or a character
    // stands in it, since that body would start out inside the gate. n advances on used sites
    // only: the first gets RAISE, the second CHAOS, and so on.
    void addExtraGates() {
        const auto& sites = game->map->bitmap->gates;
        auto& tiles = *game->mapTileManager;
        int n = 0;
        for (const Pixel& s : sites)
            if (tiles.containsTile(s.x, s.y, MapTileManager::ENTITY_LAYER) &&
                tiles.getTile(s.x, s.y, MapTileManager::ENTITY_LAYER).empty() &&
                game->world
                    ->getCollidersIn(Rectangle(s.x * 16, s.y * 16, 16, 16), nullptr,
                                     Collider::CHARACTER)
                    .empty())
                liveGate(*game, s.x, s.y, n++ % 2 ? Gate::CHAOS : Gate::RAISE);
    }
};

// Bodies that touch, or sink into each other by no more than the tolerance on either axis, do not
// count. With 0.5, a body ending at x 16 and one starting at 15.6 pass.
bool overlaps(const Collider& a, const Collider& b, double tolerance) {
    return a.x + tolerance < b.x + b.width && b.x + tolerance < a.x + a.width &&
           a.y + tolerance < b.y + b.height && b.y + tolerance < a.y + a.height;
}

TEST_F(GateLevels, PriedUnlockedAndCyclingGatesStayInTheirShaftsAndCrushNoOneIntoThem) {
    std::set<int> zones;
    int gatesSeen = 0, lockGates = 0;
    for (int level = 1; level <= 20; ++level) {
        enter(level);
        zones.insert(game->map->zone);
        for (int i = 0; i < 90; ++i)
            game->main();
        addExtraGates();
        auto gates = liveGates();
        gatesSeen += int(gates.size());
        std::shared_ptr<Gate> lock;
        for (auto& g : gates) {
            if (g->name == Gate::RAISE)
                for (int i = 0; i < Gate::RAISE_HIT_TOTAL; ++i)
                    g->applyDamage(1, "melee", 0, false, game->player.get());
            if (g->name == Gate::LOCK) {
                lock = g;
                game->player->keyItem = true;
                g->applyDamage(1, "melee", 0, false, game->player.get());
                EXPECT_FALSE(game->player->keyItem);
            }
        }
        // Heights are noted after the strikes and before the first frame, so that the speed limit
        // covers the first move too.
        std::vector<double> last;
        for (auto& g : gates)
            last.push_back(g->collider->y);
        for (int f = 0; f < 200; ++f) {
            game->main();
            for (size_t i = 0; i < gates.size(); ++i) {
                const Gate& g = *gates[i];
                if (!g.active) continue;
                const double y = g.collider->y;
                // The shaft is one cell high: openY is the top of the travel and openY + 16 the
                // shut position.
                EXPECT_GE(y, g.openY - 1e-6) << "level " << level << " frame " << f;
                EXPECT_LE(y, g.openY + 16 + 1e-6) << "level " << level << " frame " << f;
                EXPECT_LE(std::abs(y - last[i]), Gate::SPEED + 1e-9);
                last[i] = y;
                std::vector<std::shared_ptr<Character>> bodies;
                if (game->player && game->player->collider) bodies.push_back(game->player);
                // A gate is a Character too; without the type test it would be found overlapping
                // itself.
                for (const auto& e : game->entities)
                    if (auto c = std::dynamic_pointer_cast<Character>(e);
                        c && c->active && c->collider && !(c->type & Character::GATE))
                        bodies.push_back(c);
                for (const auto& c : bodies) {
                    // A body outside the physics world is not moved or pushed, so its position
                    // proves nothing.
                    if (!c->collider->world) continue;
                    EXPECT_FALSE(overlaps(*c->collider, *g.collider, 0.5))
                        << "level " << level << " frame " << f << " " << c->nameToString()
                        << " inside a gate";
                }
            }
        }
        if (lock) {
            ++lockGates;
            EXPECT_FALSE(lock->active) << "level " << level << ": the unlocked gate is gone";
            EXPECT_FALSE(Surface::fragmentationMap) << "level " << level;
        }
    }
    // These keep the test from passing emptily, with a zone left out or no gate to watch.
    EXPECT_EQ(zones.size(), size_t(Map::ZONE_TOTAL));
    EXPECT_GE(gatesSeen, 10);
    EXPECT_GT(lockGates, 0);
}

} // namespace
