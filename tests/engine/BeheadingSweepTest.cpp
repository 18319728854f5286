// Fights with beheadings over many seeds of generated levels in play: every monster in reach
// of the live window dies by a critical blow, and what the deaths leave is watched through
// the real frame loop. Every corpse bursts (but the boss's), no head comes to rest inside
// rock or off the grid, about one destroyed head in four leaves a face, and nothing of it
// outlives the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "engine/Balrog.h"
#include "engine/Corpse.h"
#include "engine/Face.h"
#include "engine/Head.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Stage.h"
#include "ui/Transition.h"

namespace {

constexpr int SEEDS = 24;

struct Tally {
    int victims = 0;
    int corpses = 0;
    int burst = 0;
    int heads = 0;
    int destroyed = 0;
    int faces = 0;
};

void frames(StagedPlay& play, int n) {
    for (int i = 0; i < n; ++i)
        play.stage->enterFrame();
}

template <typename T> std::vector<std::shared_ptr<T>> liveOf(const Game& game) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : game.entities)
        if (auto t = std::dynamic_pointer_cast<T>(e); t && t->active) out.push_back(t);
    return out;
}

size_t facesOnTheLevel(const Game& game) {
    size_t n = 0;
    for (const auto& e : game.items)
        n += dynamic_cast<const Face*>(e.get()) != nullptr;
    return n;
}

// Where a head's body rests: its centre's cell, on the grid and not rock.
void expectRestingInTheOpen(const Game& game, const Head& head, uint32_t seed) {
    const CollisionWorld& world = *game.world;
    const Collider& body = *head.collider;
    const int x = int((body.x + body.width * 0.5) / world.scale);
    const int y = int((body.y + body.height * 0.5) / world.scale);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < world.width && y < world.height)
        << "seed " << seed << " head off the grid at " << x << "," << y;
    EXPECT_EQ(world.map[size_t(y)][size_t(x)] & Collider::WALL, 0)
        << "seed " << seed << " head in rock at " << x << "," << y;
}

TEST(BeheadingSweep, CorpsesBurstHeadsRestInTheOpenAndAboutOneInFourLeavesAFace) {
    Tally t;
    for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
        StagedPlay play("beheadings", double(seed), seed);
        Game& game = *play.game;
        game.random.r = seed * 7919;
        game.setLevel(4 + int(seed % 8), Map::MAIN_DUNGEON);
        frames(play, 1);
        for (int i = 0; i < 200 && game.transition->active; ++i)
            frames(play, 1);
        const std::vector<std::shared_ptr<Character>> monsters = Brain::monsterCharacters;
        for (const auto& m : monsters) {
            if (!m->active || !dynamic_cast<Monster*>(m.get()) || dynamic_cast<Balrog*>(m.get()))
                continue;
            ++t.victims;
            m->applyDamage(m->totalHealth * 4 + 100, "rogue", 0, true, game.player.get());
        }
        std::vector<std::weak_ptr<Entity>> left;
        auto corpses = liveOf<Corpse>(game);
        auto heads = liveOf<Head>(game);
        t.corpses += int(corpses.size());
        t.heads += int(heads.size());
        for (const auto& c : corpses)
            left.push_back(c);
        for (const auto& h : heads)
            left.push_back(h);
        // a corpse walks 91 frames at most; heads fly, bounce and settle
        frames(play, 150);
        for (const auto& c : corpses)
            t.burst += !c->active;
        for (const auto& h : heads) {
            if (!h->active) continue;
            expectRestingInTheOpen(game, *h, seed);
            const size_t before = facesOnTheLevel(game);
            h->kill();
            ++t.destroyed;
            t.faces += int(facesOnTheLevel(game) - before);
        }
        corpses.clear();
        heads.clear();
        game.setLevel(game.map->level + 1, Map::MAIN_DUNGEON);
        for (const auto& w : left)
            EXPECT_TRUE(w.expired()) << "seed " << seed << ": it outlived its level";
    }
    std::printf("%d beheadings over %d seeds: %d corpses burst, %d faces from %d heads\n",
                t.victims, SEEDS, t.burst, t.faces, t.destroyed);
    EXPECT_GT(t.victims, SEEDS) << "too few fights to say anything";
    EXPECT_EQ(t.corpses, t.victims) << "each beheading leaves one corpse";
    EXPECT_EQ(t.heads, t.victims) << "and one head";
    EXPECT_EQ(t.burst, t.corpses) << "every corpse bursts";
    ASSERT_GT(t.destroyed, 40);
    const double share = double(t.faces) / t.destroyed;
    EXPECT_GT(share, 0.15) << t.faces << " faces from " << t.destroyed << " heads";
    EXPECT_LT(share, 0.35) << t.faces << " faces from " << t.destroyed << " heads";
}

} // namespace
