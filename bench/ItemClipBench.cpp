// The busy frame of the renderer's benchmark with five more characters: bare (argument 0), or
// wearing special equipment (1): an invisible wearer refracting the scene behind it and four
// wearers of following clips. Both build the scene from the same fixed seeds, so the level and
// its population are the same, and the difference is what the equipment clips add to a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "engine/Character.h"
#include "engine/Item.h"

namespace {

struct Worn {
    int id, type;
    bool throwing = false;
};

struct Wearer {
    std::shared_ptr<Character> body;
    // each item, and whether it is held for throwing
    std::vector<std::pair<std::shared_ptr<Item>, bool>> items;
};

struct WornScene {
    ScratchDataDir scratch{"bench"};
    busy::Scene scene;
    std::vector<Wearer> wearers;
    bool dressed = false;

    WornScene() {
        const double y = scene.game->map->height * 8;
        add(Character::ROGUE, 330, y, {{Item::INVISIBILITY, Item::ARMOUR}});
        add(Character::ROGUE, 300, y,
            {{Item::SHORT_BOW, Item::WEAPON}, {Item::TIARA, Item::ARMOUR}});
        add(Character::ORC, 350, y,
            {{Item::LEECH_WEAPON, Item::WEAPON, true}, {Item::HELMET, Item::ARMOUR}});
        add(Character::KOBOLD, 370, y, {{Item::CROWN, Item::ARMOUR}});
        add(Character::GOBLIN, 390, y, {{Item::WHIP, Item::WEAPON}});
    }

    void add(int race, double x, double y, const std::vector<Worn>& worn) {
        Game& game = *scene.game;
        Wearer w;
        w.body = std::make_shared<Character>(game.library->getCharacterGfx(race), x, y, race,
                                             Character::MONSTER, 1, false);
        w.body->ownCollider();
        for (const Worn& item : worn)
            w.items.emplace_back(
                std::make_shared<Item>(game.library->getItemGfx(item.id, item.type), item.id,
                                       item.type, 1),
                item.throwing);
        game.entities.push_back(w.body);
        wearers.push_back(std::move(w));
    }

    void dress(bool on) {
        if (on == dressed) return;
        dressed = on;
        for (const Wearer& w : wearers)
            for (const auto& [item, throwing] : w.items) {
                if (on)
                    w.body->equip(item, throwing);
                else
                    w.body->unequip(item);
            }
    }

    // As each character's frame does: shown again, and a strike now and then changing the pose.
    void frame(int i) {
        for (const Wearer& w : wearers) {
            w.body->gfx->visible = true;
            w.body->state = (i / 10) % 2 ? Character::LUNGING : Character::WALKING;
        }
        scene.frame();
        ++scene.game->frameCount;
    }
};

void BM_RendererFrameWornClips(benchmark::State& state) {
    // A scene of each run's own: a game kept past the end of the program would outlive the
    // stores its last level gives back to.
    WornScene worn;
    worn.dress(state.range(0) != 0);
    for (int i = 0; i < 60; ++i)
        worn.frame(i);
    int i = 0;
    for (auto _ : state) {
        worn.frame(i++);
        benchmark::DoNotOptimize(worn.scene.view.data());
    }
    state.counters["objects"] = double(worn.scene.game->entities.size());
}
BENCHMARK(BM_RendererFrameWornClips)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
