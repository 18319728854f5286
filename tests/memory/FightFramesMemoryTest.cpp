// A seeded fight through the game's real frame: the rogue on held keys, her minion and a crowd
// of monsters, archers among them, in a corridor, striking, bleeding, shooting and sounding.
// Once warm, its frames take nothing from the heap, arrow shots and console lines included.
// Nobody dies: a death leaves a corpse and a head behind,
// which is the level changing, not a fight's frame.
#include "CountingHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "Game.h"
#include "Library.h"
#include "StagedPlay.h"
#include "ai/Brain.h"
#include "engine/Entity.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/App.h"
#include "runtime/BitmapData.h"
#include "runtime/SoundMixer.h"
#include "runtime/Stage.h"
#include "ui/Console.h"
#include "ui/Key.h"
#include "util/Rng.h"

namespace {

// Races whose blows cast bleeding, stuns, slowness, confusion and fear, and plain fighters;
// none that steals, changes form or drains levels, which changes the cast rather than fights.
constexpr int RACES[] = {Character::KOBOLD,     Character::GOBLIN, Character::ORC,
                         Character::TROLL,      Character::GNOLL,  Character::DROW,
                         Character::CACTUAR,    Character::NAGA,   Character::GORGON,
                         Character::UMBER_HULK, Character::BANSHEE};

class FightFramesMemory : public ::testing::TestWithParam<int> {
  protected:
    std::optional<StagedPlay> play;
    Game* game = nullptr;
    std::vector<std::shared_ptr<Character>> cast;
    std::vector<int16_t> silence = std::vector<int16_t>(size_t(App::AUDIO_FRAMES_PER_FRAME) * 2);
    BitmapData screen{Game::WIDTH, Game::HEIGHT, false, 0xFF000000};

    void SetUp() override {
        play.emplace("fight", 4242, 991u);
        game = play->game.get();
        for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
            play->stage->enterFrame();
    }
    void TearDown() override {
        SoundMixer::shared().stopAll();
        cast.clear();
        play.reset();
    }

    static void standAt(Character& c, int x, int y) {
        Collider& body = *c.collider;
        body.x = (x + 0.5) * 16 - body.width * 0.5;
        body.y = (y + 1) * 16 - body.height;
        c.mapX = x;
        c.mapY = y;
    }

    // The level's own monsters leave; the rogue and her minion stand mid-corridor and the
    // crowd comes at them from both ends, every fifth one with a bow.
    void stageFight(const Pixel& hall, int length, int monsters) {
        for (const auto& e : game->entities)
            if (auto c = std::dynamic_pointer_cast<Character>(e);
                c && c != game->player && c != game->minion && c->collider && c->collider->world)
                game->world->removeCollider(c->collider);
        std::erase_if(game->entities, [&](const auto& e) {
            return e != game->player && e != game->minion &&
                   std::dynamic_pointer_cast<Character>(e);
        });
        Brain::initCharacterLists();
        Brain::playerCharacters.push_back(game->player);
        standAt(*game->player, hall.x + length / 2, hall.y);
        if (game->minion) {
            Brain::playerCharacters.push_back(game->minion);
            standAt(*game->minion, hall.x + length / 2 + 1, hall.y);
            cast.push_back(game->minion);
        }
        game->player->snapCamera();
        cast.push_back(game->player);
        Rng pick(31);
        for (int i = 0; i < monsters; ++i) {
            const int race = RACES[size_t(pick.rangeInt(double(std::size(RACES))))];
            std::vector<std::shared_ptr<Item>> loot;
            if (i % 5 == 4)
                loot.push_back(
                    std::make_shared<Item>(game->library->getItemGfx(Item::SHORT_BOW, Item::WEAPON),
                                           Item::SHORT_BOW, Item::WEAPON, 2));
            const int x = i % 2 ? hall.x + 1 + (i / 2) % 4 : hall.x + length - 2 - (i / 2) % 4;
            auto m = std::make_shared<Monster>(game->library->getCharacterGfx(race), (x + 0.5) * 16,
                                               (hall.y + 1) * 16, race, 1 + pick.rangeInt(3),
                                               std::move(loot));
            m->mapInit();
            if (!m->collider->world) game->world->restoreCollider(m->collider);
            game->entities.push_back(m);
            Brain::monsterCharacters.push_back(m);
            cast.push_back(m);
        }
    }
    // One frame as the app runs it without a sound device: the mixer plays a block, the
    // ended sounds report, the stage steps and is drawn. The rogue turns about now and then,
    // and everyone's wounds close so that the fight goes on.
    void frame(int n) {
        if (n % 90 == 0) play->holdKey(Key::LEFT, (n / 90) % 2 == 0);
        if (n % 90 == 45) play->holdKey(Key::RIGHT, (n / 90) % 2 == 0);
        // Wounds close each frame; a blow bigger than a whole life would still kill, so the
        // cast carries far more life than any blow takes.
        for (const auto& c : cast)
            c->health = c->totalHealth = 1e6;
        SoundMixer::shared().mix(silence.data(), App::AUDIO_FRAMES_PER_FRAME);
        SoundMixer::shared().deliverCompletions();
        play->stage->enterFrame();
        play->stage->render(screen);
    }
};

TEST_P(FightFramesMemory, FramesAfterWarmUpAllocateNothing) {
    const int length = 16;
    std::optional<Pixel> hall = play->corridor(length);
    for (int level = 2; level <= 8 && !hall; ++level) {
        game->setLevel(level, Map::MAIN_DUNGEON);
        for (int i = 0; i < 200 && game->player->state != Character::WALKING; ++i)
            play->stage->enterFrame();
        hall = play->corridor(length);
    }
    ASSERT_TRUE(hall) << "no level with a long corridor";
    game->random = Rng(77);
    stageFight(*hall, length, GetParam());

    for (int n = 0; n < 300; ++n)
        frame(n);
    // Every frame counts, those in which an archer looses an arrow (it joins the level's
    // objects) or a spell on the rogue or her minion is told (a console line) included.
    // With VESSAMINE_HEAP_TRACE set, every allocation's call stack goes to stderr.
    const bool tracing = std::getenv("VESSAMINE_HEAP_TRACE") != nullptr;
    int allocating = 0, shots = 0, told = 0;
    size_t allocations = 0;
    for (int n = 300; n < 1200; ++n) {
        const int lines = game->console->logLines;
        const size_t entities = game->entities.size();
        const Entity* last = entities ? game->entities.back().get() : nullptr;
        const size_t before = CountingHeap::allocationCount();
        CountingHeap::setTracing(tracing);
        frame(n);
        CountingHeap::setTracing(false);
        const size_t made = CountingHeap::allocationCount() - before;
        shots += game->entities.size() > entities ||
                 (!game->entities.empty() && game->entities.back().get() != last);
        told += game->console->logLines != lines;
        allocating += made > 0;
        allocations += made;
    }
    EXPECT_EQ(allocations, 0u) << allocations << " allocations in " << allocating
                               << " of 900 frames";
    // It was a fight with arrows in it (and, in the big crowd, a spell on her told), and
    // everyone is still up.
    EXPECT_GT(shots, 0);
    EXPECT_TRUE(told > 0 || GetParam() < 50);
    for (const auto& c : cast)
        EXPECT_TRUE(c->active);
}

INSTANTIATE_TEST_SUITE_P(Crowds, FightFramesMemory, ::testing::Values(10, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Monsters"; });

} // namespace
