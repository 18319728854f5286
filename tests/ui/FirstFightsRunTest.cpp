// The first fights, measured: a first-level rogue with her minion, played by keys from the
// title, meets a group of three first-level monsters on her own floor. The three are made by
// the level's own record maker, so they are what the plan puts on level 1; the same fight is
// also played with the group one level up (level 0, what the first levels once made of
// them), and the frames she lasts are printed for both.
#include "KeyPlayerRun.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ai/Brain.h"
#include "engine/Minion.h"
#include "gfx/LightMap.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {

constexpr int GROUP = 3;
constexpr int FIGHT_FRAMES = 30 * 40;

struct Outcome {
    int frames = 0;
    bool won = false;
    int killed = 0;
    double lowest = 1; // her lowest health, as a share of her total
};

class FirstFights : public KeyPlayerRun {
  protected:
    std::vector<std::shared_ptr<Monster>> group;

    int32_t cell(int x, int y) {
        const auto& m = game().world->map;
        if (y < 0 || x < 0 || y >= int(m.size()) || x >= int(m[0].size())) return Collider::WALL;
        return m[size_t(y)][size_t(x)];
    }
    // Bare floor on her own row, a few tiles off, reached without a wall between.
    std::optional<Spot> groupSpot() {
        const Spot at = rogueTile();
        for (int side : {1, -1}) {
            for (int d = 1; d <= 7; ++d) {
                const int x = at.x + side * d;
                if (cell(x, at.y) & Collider::WALL) break;
                if (!(cell(x, at.y + 1) & (Collider::UP | Collider::WALL | Collider::LEDGE))) break;
                if (d >= 3) return Spot{x, at.y};
            }
        }
        return std::nullopt;
    }
    // Three records from the plan's maker for level 1, built and put on the level as the level
    // content puts its monsters; `levelZero` raises them to level 0 first.
    bool stageGroup(bool levelZero) {
        const auto spot = groupSpot();
        if (!spot) return false;
        double share = 0;
        for (const auto& e : game().entities)
            if (auto m = std::dynamic_pointer_cast<Monster>(e))
                share = std::max(share, m->xpReward);
        for (int i = 0; i < GROUP; ++i) {
            const Amf3Value record = Content::createCharacterXML(1, Character::MONSTER);
            auto m = std::dynamic_pointer_cast<Monster>(
                Content::XMLToEntity(spot->x, spot->y, record, 1, Map::MAIN_DUNGEON));
            if (!m) return false;
            if (levelZero) {
                m->level = 0;
                m->setStats();
            }
            m->xpReward = share;
            m->mapInit();
            if (!m->collider->world) game().world->restoreCollider(m->collider);
            game().entities.push_back(m);
            Brain::monsterCharacters.push_back(m);
            game().lightMap->setLight(m, 2, 110);
            group.push_back(m);
        }
        return true;
    }
    std::shared_ptr<Monster> nearestOfGroup() {
        std::shared_ptr<Monster> best;
        int bestDistance = 1 << 30;
        for (const auto& m : group) {
            if (!m->active || m->health <= 0) continue;
            const int d = std::abs(m->mapX - rogueTile().x) + std::abs(m->mapY - rogueTile().y);
            if (d < bestDistance) best = m, bestDistance = d;
        }
        return best;
    }
    // She walks at the nearest of the three and, beside it, keeps walking into it.
    Outcome fight() {
        Outcome out;
        for (; out.frames < FIGHT_FRAMES; ++out.frames) {
            if (dead() || !game().player || !game().player->active) break;
            const auto m = nearestOfGroup();
            if (!m) {
                out.won = true;
                break;
            }
            const Spot at = rogueTile();
            int key = 0;
            if (std::abs(m->mapY - at.y) <= 1 && std::abs(m->mapX - at.x) <= 2) {
                const Collider& mine = *game().player->collider;
                const Collider& its = *m->collider;
                key = its.x + its.width / 2 < mine.x + mine.width / 2 ? Key::LEFT : Key::RIGHT;
            } else {
                key = settled(Route(game().world->map).firstKey(at, Spot{m->mapX, m->mapY}));
            }
            hold(key);
            steps(1);
            if (game().player)
                out.lowest = std::min(out.lowest,
                                      game().player->health / game().player->totalHealth);
        }
        hold(0);
        for (const auto& m : group)
            out.killed += !m->active || m->health <= 0;
        return out;
    }
    Outcome play(const std::string& seed, bool levelZero) {
        startRun(seed);
        EXPECT_TRUE(playing());
        EXPECT_EQ(game().map->level, 1);
        EXPECT_EQ(game().player->level, 1);
        if (!stageGroup(levelZero)) {
            ADD_FAILURE() << "no floor for the group on seed " << seed;
            return {};
        }
        for (const auto& m : group)
            EXPECT_EQ(m->level, levelZero ? 0 : -1) << "seed " << seed;
        return fight();
    }
};

} // namespace

class FirstFightsBySeed : public FirstFights, public ::testing::WithParamInterface<const char*> {};

// The planned group is weaker than the level-0 one, blow for blow: she lasts at least as
// long, and wins at least as often over the seeds (the figures print for the record).
TEST_P(FirstFightsBySeed, AFirstLevelGroupIsTheGentleOneThePlanMade) {
    const Outcome planned = play(GetParam(), false);
    const double plannedHealth = group.empty() ? 0 : group[0]->totalHealth;
    std::cout << "seed " << GetParam() << " planned (level -1): " << planned.frames << " frames, "
              << (planned.won ? "won" : "lost") << ", killed " << planned.killed << "/" << GROUP
              << ", lowest health " << planned.lowest << "\n";
    // The same start again on an empty store.
    group.clear();
    TearDown();
    std::filesystem::remove_all(scratch.path);
    std::filesystem::create_directories(scratch.path);
    SetUp();
    const Outcome before = play(GetParam(), true);
    std::cout << "seed " << GetParam() << " level 0: " << before.frames << " frames, "
              << (before.won ? "won" : "lost") << ", killed " << before.killed << "/" << GROUP
              << ", lowest health " << before.lowest << "\n";
    ASSERT_FALSE(group.empty());
    EXPECT_LT(plannedHealth, group[0]->totalHealth) << "the same race, one level lower";
    EXPECT_GE(planned.killed, before.killed);
    if (!before.won) {
        EXPECT_TRUE(planned.won || planned.frames >= before.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstFightsBySeed, ::testing::Values("2", "3", "4", "5", "6", "7"));
