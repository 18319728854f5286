// The busy frame of the renderer's benchmark with five more characters: bare (argument 0), or
// wearing special equipment (1): an invisible wearer refracting the scene behind it and four
// wearers of following clips. The difference is what the equipment clips add to a frame.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "../tests/ScratchDataDir.h"
#include "../tests/gfx/BusyLevel.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "phys/Collider.h"

namespace {

struct Worn {
    int id, type;
    bool throwing = false;
};

std::shared_ptr<Character> wearer(Game& game, int race, double x, double y,
                                  const std::vector<Worn>& items, bool dressed) {
    auto c = std::make_shared<Character>(game.library->getCharacterGfx(race), x, y, race,
                                         Character::MONSTER, 1, false);
    c->ownCollider();
    for (const Worn& w : items)
        if (dressed)
            c->equip(
                std::make_shared<Item>(game.library->getItemGfx(w.id, w.type), w.id, w.type, 1),
                w.throwing);
    game.entities.push_back(c);
    return c;
}

void BM_RendererFrameWornClips(benchmark::State& state) {
    ScratchDataDir scratch("bench");
    busy::Scene scene;
    Game& game = *scene.game;
    const double y = game.map->height * 8;
    const bool dressed = state.range(0) != 0;
    std::vector<std::shared_ptr<Character>> wearers = {
        wearer(game, Character::ROGUE, 330, y, {{Item::INVISIBILITY, Item::ARMOUR}}, dressed),
        wearer(game, Character::ROGUE, 300, y,
               {{Item::SHORT_BOW, Item::WEAPON}, {Item::TIARA, Item::ARMOUR}}, dressed),
        wearer(game, Character::ORC, 350, y,
               {{Item::LEECH_WEAPON, Item::WEAPON, true}, {Item::HELMET, Item::ARMOUR}}, dressed),
        wearer(game, Character::KOBOLD, 370, y, {{Item::CROWN, Item::ARMOUR}}, dressed),
        wearer(game, Character::GOBLIN, 390, y, {{Item::WHIP, Item::WEAPON}}, dressed),
    };
    int i = 0;
    for (auto _ : state) {
        // as each character's frame does: shown again, and a strike changing the pose
        for (const auto& c : wearers) {
            c->gfx->visible = true;
            c->state = (i / 10) % 2 ? Character::LUNGING : Character::WALKING;
        }
        scene.frame();
        ++game.frameCount;
        ++i;
        benchmark::DoNotOptimize(scene.view.data());
    }
    state.counters["objects"] = double(game.entities.size());
}
BENCHMARK(BM_RendererFrameWornClips)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
