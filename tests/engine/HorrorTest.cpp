// Fear's horrors on small text levels with scripted draws: where they rise, how they rise,
// drain, speak, haunt and end, and how the fear effect reaches them.
#include <cmath>
#include <random>

#include "GoldenPicture.h"
#include "ai/BrainFixture.h"
#include "ai/HorrorBrain.h"
#include "engine/EffectReach.h"
#include "engine/Horror.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"

namespace seams {
void reachEffects(Game* game);
}

namespace {

// A victim that writes its wounds down and takes them.
class Haunted : public Character {
  public:
    struct Wound {
        double n;
        std::string source;
        double knockback;
        bool critical;
        Character* aggressor;
        bool defaultSound;
    };
    std::vector<Wound> wounds;
    void applyDamage(double n, const std::string& source, double knockback, bool critical,
                     Character* aggressor, bool defaultSound) override {
        wounds.push_back({n, source, knockback, critical, aggressor, defaultSound});
        Character::applyDamage(n, source, knockback, critical, aggressor, defaultSound);
    }
};

class HorrorTest : public BrainFixture {
  public:
    // Open floor along row 10, a ledge row at 5 with a chaos cell under column 20.
    static inline const std::vector<std::string> FIELD = {
        "##############################", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "#............................#", //
        "##############################", //
    };

    void SetUp() override {
        BrainFixture::SetUp();
        if (!game->console) game->console = std::make_shared<Console>();
        HorrorBrain::horrorVoiceCount = 0;
    }
    void TearDown() override {
        game->entities.clear();
        HorrorBrain::horrorVoiceCount = 0;
        BrainFixture::TearDown();
    }

    // A victim of the race and type standing on tile (x, y), with a monster brain.
    std::shared_ptr<Haunted> victimAt(int race, int type, int x, int y) {
        auto c = std::make_shared<Haunted>();
        c->name = race;
        c->type = type;
        c->setStats();
        const double width = Character::stats["widths"][race].get<double>();
        c->collider = std::make_shared<Collider>(
            (x + 0.5) * 16 - width / 2, (y + 1) * 16 - 14, width, 14, 16,
            Collider::CHARACTER | Collider::SOLID, Collider::CORPSE | Collider::ITEM);
        c->collider->userData = std::weak_ptr<Entity>(c);
        game->world->restoreCollider(c->collider);
        refresh(*c);
        c->brain = std::make_shared<Brain>(c.get(), Brain::MONSTER);
        return c;
    }

    // Draws that put the first spawn draw on tile (x, y) for a victim on (vx, vy).
    static Draw toward(int tile, int victim) { return Draw::whole(tile - victim + 15, 30); }

    // A horror of the victim rising on tile (x, y).
    std::shared_ptr<Horror> raiseAt(Character& victim, int x, int y, int count) {
        script({toward(x, victim.mapX), toward(y, victim.mapY)});
        auto h = Horror::raise(victim, count);
        EXPECT_TRUE(h);
        if (h) {
            EXPECT_DOUBLE_EQ(h->collider->x + h->collider->width / 2, (x + 0.5) * 16);
            EXPECT_DOUBLE_EQ(h->collider->y + h->collider->height, (y + 1) * 16);
        }
        return h;
    }

    // One frame as the loop steps it: physics, tiles, the horror.
    void frame(Horror& h) {
        game->world->main();
        if (h.collider) refresh(h);
        h.main();
    }
};

// Each rule of the spawn tile turns a draw away; the next draw is then taken.
TEST_F(HorrorTest, SpawnDrawsAreTurnedAwayByEachRule) {
    struct Case {
        std::string what;
        std::vector<std::string> changes; // "x,y,c": cell (x, y) set to c
        int x, y;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"five tiles away on the floor", {}, 15, 10, true},
        {"four tiles away", {}, 14, 10, false},
        {"on a ledge, Manhattan four", {"11,8,-"}, 11, 7, false},
        {"on a ledge, Manhattan five", {"12,8,-"}, 12, 7, true},
        {"in the outer ring", {"0,10,."}, 0, 10, false},
        {"in a wall", {"20,10,#"}, 20, 10, false},
        {"in the air", {}, 20, 6, false},
        {"above a chaos wall", {"20,11,C"}, 20, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = FIELD;
        bool chaos = false;
        for (const auto& change : c.changes) {
            const int x = std::stoi(change), y = std::stoi(change.substr(change.find(',') + 1));
            if (change.back() == 'C')
                chaos = true;
            else
                rows[size_t(y)][size_t(x)] = change.back();
        }
        level(rows);
        if (chaos) game->world->map[11][20] |= Collider::CHAOS;
        auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
        script({toward(c.x, 10), toward(c.y, 10)});
        const auto tile =
            Horror::getSpawnLocation(*victim, game->world->map, Rectangle(0, 0, 30 * 16, 12 * 16));
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->x == c.x && tile->y == c.y, c.accepted) << tile->toString();
    }
}

TEST_F(HorrorTest, SpawnTileOutsideTheAccessibleRectangleIsTurnedAway) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        script({toward(20, 10), toward(10, 10)});
        const Rectangle rect =
            inside ? Rectangle(0, 0, 20.5 * 16 + 1, 12 * 16) : Rectangle(0, 0, 20.5 * 16, 12 * 16);
        const auto tile = Horror::getSpawnLocation(*victim, game->world->map, rect);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->x == 20 && tile->y == 10, inside);
    }
}

// Rooms of random walls, ledges and ladders, chaos here and there, victims anywhere: every
// tile accepted keeps all five rules, and the same generator gives the same tile.
TEST_F(HorrorTest, SpawnPropertyOverRandomRooms) {
    std::mt19937 rng(27);
    const CellOdds odds{0.25, 0.1, 0.05, 0.02};
    int accepted = 0;
    for (int room = 0; room < 60; ++room) {
        const int w = 12 + int(rng() % 30), h = 8 + int(rng() % 20);
        level(randomRoom(w, h, odds, rng));
        auto& map = game->world->map;
        for (auto& row : map)
            for (auto& cell : row)
                if ((cell & Collider::WALL) && rng() % 7 == 0) cell |= Collider::CHAOS;
        const Rectangle rect(16 * int(rng() % 3), 0, 16 * (w - int(rng() % 3)), 16 * h);
        for (int v = 0; v < 5; ++v) {
            Character victim;
            victim.mapX = int(rng() % uint32_t(w));
            victim.mapY = int(rng() % uint32_t(h));
            const uint32_t seed = 1 + rng() % 1'000'000;
            game->random.r = seed;
            const auto tile = Horror::getSpawnLocation(victim, map, rect);
            game->random.r = seed;
            const auto again = Horror::getSpawnLocation(victim, map, rect);
            ASSERT_EQ(tile.has_value(), again.has_value());
            if (!tile) continue;
            ++accepted;
            EXPECT_EQ(tile->x, again->x);
            EXPECT_EQ(tile->y, again->y);
            EXPECT_GE(tile->mDist(Pixel(victim.mapX, victim.mapY)), 5);
            ASSERT_GE(tile->x, 1);
            ASSERT_LE(tile->x, w - 2);
            ASSERT_GE(tile->y, 1);
            ASSERT_LE(tile->y, h - 2);
            EXPECT_FALSE(map[size_t(tile->y)][size_t(tile->x)] & Collider::WALL);
            const int32_t below = map[size_t(tile->y + 1)][size_t(tile->x)];
            EXPECT_TRUE(below & Collider::UP);
            EXPECT_FALSE(below & Collider::CHAOS);
            EXPECT_TRUE(rect.contains((tile->x + 0.5) * 16, (tile->y + 0.5) * 16));
        }
    }
    EXPECT_GT(accepted, 100);
}

// A shaft with no floor within reach: the draws run out and no horror is made.
TEST_F(HorrorTest, NoQualifyingTileMakesNoHorror) {
    level({
        "#######", //
        "#.....#", //
        "#.....#", //
        "#######", //
    });
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 3, 2);
    std::vector<std::string> traced;
    Game::trace = [&traced](const std::string& line) { traced.push_back(line); };
    const int lines = game->console->logLines;
    const size_t entities = game->entities.size();
    EXPECT_FALSE(Horror::raise(*victim, 30));
    Game::trace = nullptr;
    EXPECT_EQ(game->entities.size(), entities);
    EXPECT_EQ(game->console->logLines, lines);
    EXPECT_NE(victim->brain->state, Brain::FLEE);
    EXPECT_EQ(traced.size(), 1u);
}

// Levels where no tile within reach qualifies, each for another rule: the search stops after
// its fixed number of draws and no horror is made.
TEST_F(HorrorTest, FixturesWhereNothingQualifiesGetNoHorror) {
    struct Case {
        std::string what;
        std::vector<std::string> rows;
        bool chaosFloor;
        bool narrowRect;
    };
    const std::vector<Case> cases = {
        {"floor only within four tiles",
         {"#########", "#.......#", "#.......#", "#.......#", "#########"},
         false,
         false},
        {"floor only over chaos walls", FIELD, true, false},
        {"floor only outside the accessible rectangle", FIELD, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level(c.rows);
        const int w = int(c.rows[0].size()), h = int(c.rows.size());
        auto& map = game->world->map;
        if (c.chaosFloor)
            for (auto& cell : map[size_t(h - 1)])
                cell |= Collider::CHAOS;
        const int vx = w / 2, vy = h - 2;
        auto victim = victimAt(Character::KOBOLD, Character::MONSTER, vx, vy);
        const Rectangle rect = c.narrowRect ? Rectangle((vx - 4) * 16, 0, 9 * 16, h * 16)
                                            : Rectangle(0, 0, w * 16, h * 16);
        game->random.r = 4242;
        Rng expected(4242);
        for (int i = 0; i < 2 * Horror::MAX_SPAWN_DRAWS; ++i)
            expected.value();
        EXPECT_FALSE(Horror::getSpawnLocation(*victim, map, rect));
        EXPECT_EQ(game->random.r, expected.r) << "two draws for each of the fixed number";
        game->entities.clear();
    }
}

// Who the victim is decides the look, the line, the voice and the debris.
TEST_F(HorrorTest, LookLineAndVoiceByVictim) {
    struct Case {
        std::string what;
        int race, type;
        std::string line;
        ColorTransform tint;
        const std::vector<std::string>* voice;
        int debris;
    };
    const std::vector<Case> cases = {
        {"the rogue", Character::ROGUE, Character::PLAYER, "HE COMES...", Horror::BLACK_TINT,
         &SoundGroups::HORROR_VOICES, Renderer::STONE},
        {"the minion", Character::SKELETON, Character::MINION, "HE COMES...", Horror::BLACK_TINT,
         &SoundGroups::HORROR_VOICES, Renderer::STONE},
        {"a monster", Character::ORC, Character::MONSTER, "YOUR FURY TAKES FORM...",
         Horror::RED_TINT, &SoundGroups::FURY_VOICES, Renderer::BLOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(FIELD);
        auto victim = victimAt(c.race, c.type, 10, 10);
        victim->level = 3;
        victim->setStats();
        auto h = raiseAt(*victim, 20, 10, 30);
        ASSERT_TRUE(h);
        EXPECT_EQ(game->console->getLog(1), c.line);
        EXPECT_EQ(h->voice, *c.voice);
        EXPECT_EQ(h->debrisType, c.debris);
        EXPECT_EQ(h->gfx->colorTransform.redMultiplier, c.tint.redMultiplier);
        EXPECT_EQ(h->gfx->colorTransform.redOffset, c.tint.redOffset);
        EXPECT_EQ(h->gfx->colorTransform.greenMultiplier, 0);
        EXPECT_EQ(h->gfx->colorTransform.blueMultiplier, 0);
        EXPECT_EQ(h->gfx->colorTransform.alphaMultiplier, 1);
        EXPECT_EQ(h->name, c.race);
        EXPECT_EQ(h->level, 3);
        EXPECT_EQ(h->rank, Character::NORMAL);
        EXPECT_DOUBLE_EQ(h->damage, victim->totalHealth / 90);
        Character plain;
        plain.name = c.race;
        plain.level = 3;
        plain.setStats();
        EXPECT_DOUBLE_EQ(h->speed, plain.speed * 0.75);
        EXPECT_EQ(h->type, Character::HORROR);
        EXPECT_EQ(h->state, Horror::SPAWNING);
        EXPECT_EQ(h->collider->world, nullptr);
        EXPECT_TRUE(std::find(game->entities.begin(), game->entities.end(), h) !=
                    game->entities.end());
        EXPECT_TRUE(Brain::playerCharacters.empty());
        EXPECT_TRUE(Brain::monsterCharacters.empty());
        game->entities.clear();
    }
}

// It rises a pixel a frame for its body's height, walks its count, and ends on the frame after.
TEST_F(HorrorTest, RisesWalksItsCountThenEnds) {
    for (const int count : {0, 1, 12}) {
        SCOPED_TRACE(count);
        level(FIELD);
        auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 8, 10);
        auto h = raiseAt(*victim, 20, 10, count);
        ASSERT_TRUE(h);
        const int height = int(h->collider->height);
        ASSERT_GT(height, 0);
        const double bottom = h->collider->y + h->collider->height;
        EXPECT_DOUBLE_EQ(h->spawnRect->y, bottom - 1);
        EXPECT_DOUBLE_EQ(h->spawnRect->height, 1);
        int risen = 0, ended = 0;
        for (int f = 1; f <= height + count + 5 && h->active; ++f) {
            frame(*h);
            if (!risen && h->state == Character::WALKING) {
                risen = f;
                EXPECT_EQ(h->collider->world, game->world.get());
                EXPECT_EQ(h->spawnRect.get(), static_cast<Rectangle*>(h->collider.get()));
            }
            if (h->state == Horror::SPAWNING) {
                EXPECT_DOUBLE_EQ(h->spawnRect->height, 1 + f);
                EXPECT_DOUBLE_EQ(h->spawnRect->y + h->spawnRect->height, bottom);
            }
            if (!h->active) ended = f;
        }
        EXPECT_EQ(risen, height);
        EXPECT_EQ(ended, height + count + 1);
        EXPECT_EQ(h->collider->world, nullptr);
    }
}

// A ninetieth of the victim's total a frame through the strip, as "horror", without the hit
// sound; an indifferent victim takes nothing.
TEST_F(HorrorTest, DrainsTheVictimItOverlaps) {
    for (const bool indifferent : {false, true}) {
        SCOPED_TRACE(indifferent);
        level(FIELD);
        auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 8, 10);
        victim->totalHealth = victim->health = 90;
        victim->indifferent = indifferent;
        auto h = raiseAt(*victim, 20, 10, 30);
        ASSERT_TRUE(h);
        // overlapping only the strip's pixel row while it rises
        place(*victim, h->collider->x + h->collider->width / 2,
              h->collider->y + h->collider->height);
        victim->collider->vy = 0;
        victim->wounds.clear();
        h->main();
        if (indifferent) {
            EXPECT_TRUE(victim->wounds.empty());
            EXPECT_DOUBLE_EQ(victim->health, 90);
            continue;
        }
        ASSERT_EQ(victim->wounds.size(), 1u);
        const auto& w = victim->wounds[0];
        EXPECT_DOUBLE_EQ(w.n, 1);
        EXPECT_EQ(w.source, "horror");
        EXPECT_EQ(w.knockback, 0);
        EXPECT_FALSE(w.critical);
        EXPECT_EQ(w.aggressor, h.get());
        EXPECT_FALSE(w.defaultSound);
        EXPECT_DOUBLE_EQ(victim->health, 89);
        // moved clear of the strip it takes nothing
        place(*victim, h->collider->x + h->collider->width / 2 + 48, h->collider->y);
        h->main();
        EXPECT_EQ(victim->wounds.size(), 1u);
    }
}

// A gone victim ends the horror at once, rising or risen; the null rune ends it on its next
// walking frame, after it has risen.
TEST_F(HorrorTest, EndsWithItsVictimOrTheNullRune) {
    struct Case {
        std::string what;
        int framesBefore; // stepped before the victim goes or is cleansed
        bool cleansed;    // by the null rune rather than gone
        int endsAfter;    // frames more until it is inactive; -1: its height
    };
    const std::vector<Case> cases = {
        {"gone while rising", 3, false, 1},
        {"gone once risen", 40, false, 1},
        {"cleansed while rising", 3, true, -1},
        {"cleansed once risen", 40, true, 1},
    };
    seams::reachEffects(game.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(FIELD);
        auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 8, 10);
        auto h = raiseAt(*victim, 20, 10, 500);
        ASSERT_TRUE(h);
        const int height = int(h->collider->height);
        ASSERT_LT(height, 40);
        for (int f = 0; f < c.framesBefore; ++f)
            frame(*h);
        ASSERT_TRUE(h->active);
        if (c.cleansed)
            EffectReach::endHorrors(*victim);
        else
            victim->active = false;
        const int expected = c.endsAfter < 0 ? height - c.framesBefore + 1 : c.endsAfter;
        int n = 0;
        while (h->active && n < 100) {
            frame(*h);
            ++n;
        }
        EXPECT_EQ(n, expected);
    }
    seams::reachEffects(nullptr);
}

// All horrors share one voice a cool-down of 70 frames.
TEST_F(HorrorTest, OneVoiceForAllHorrorsPerCoolDown) {
    level(FIELD);
    auto rogue = std::make_shared<Player>();
    game->player = rogue;
    rogue->mapX = 20;
    rogue->mapY = 10;
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    auto a = raiseAt(*victim, 20, 10, 500);
    auto b = raiseAt(*victim, 21, 10, 500);
    ASSERT_TRUE(a && b);
    a->state = b->state = Character::WALKING;
    game->world->restoreCollider(a->collider);
    game->world->restoreCollider(b->collider);
    auto heard = [&] {
        const bool any = game->soundQueue->groups.count("horror") > 0;
        game->soundQueue->clear();
        return any;
    };
    game->soundQueue->clear();
    std::vector<int> voicedAt;
    for (int f = 0; f < 150; ++f) {
        refresh(*a);
        a->brain->main();
        if (heard()) voicedAt.push_back(f);
        refresh(*b);
        b->brain->main();
        EXPECT_FALSE(heard()) << f;
        if (HorrorBrain::horrorVoiceCount != 0) --HorrorBrain::horrorVoiceCount;
    }
    EXPECT_EQ(voicedAt, (std::vector<int>{0, 70, 140}));
    game->player.reset();
}

// A haunted monster flees at once; later a brain left with no target flees again, but one
// busy with another fight is not pulled away, and the rogue's brain is never made to.
TEST_F(HorrorTest, HauntedBrainsFleeUnlessBusy) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    auto other = victimAt(Character::ORC, Character::PLAYER, 5, 10);
    auto h = raiseAt(*victim, 20, 10, 500);
    ASSERT_TRUE(h);
    EXPECT_EQ(victim->brain->state, Brain::FLEE);
    EXPECT_EQ(victim->brain->target.lock(), h);
    h->state = Character::WALKING;
    game->world->restoreCollider(h->collider);

    struct Case {
        std::string what;
        int type;
        std::shared_ptr<Character> target;
        bool flees;
    };
    const std::vector<Case> cases = {
        {"idle monster", Character::MONSTER, nullptr, true},
        {"monster attacking someone", Character::MONSTER, other, false},
        {"idle rogue", Character::PLAYER, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        victim->type = c.type;
        victim->brain->clear();
        if (c.target) victim->brain->attack(c.target);
        refresh(*h);
        h->brain->main();
        EXPECT_EQ(victim->brain->state == Brain::FLEE, c.flees);
        EXPECT_EQ(victim->brain->target.lock(), c.flees ? h : c.target);
    }
}

// A haunted monster in the light whose flight runs out turns on the horror and follows it,
// but nothing it does can touch it.
TEST_F(HorrorTest, AHauntedMonsterTurnsOnItInVain) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    victim->active = true;
    auto h = raiseAt(*victim, 16, 10, 1000);
    ASSERT_TRUE(h);
    for (int f = 0; f < 60 && h->state == Horror::SPAWNING; ++f)
        frame(*h);
    ASSERT_EQ(h->state, Character::WALKING);
    ASSERT_EQ(victim->brain->state, Brain::FLEE);
    victim->brain->count = 0;
    victim->light = 1;
    const double whole = h->health;
    int attacking = 0;
    for (int f = 0; f < 120 && h->active; ++f) {
        frame(*h);
        refresh(*victim);
        victim->brain->main();
        victim->main();
        attacking += victim->brain->state == Brain::ATTACK && victim->brain->target.lock() == h;
        ASSERT_EQ(h->health, whole) << "frame " << f;
    }
    EXPECT_GT(attacking, 0);
    EXPECT_TRUE(h->active);
}

// The horror's brain keeps its victim through a clear, so the chase never stops.
TEST_F(HorrorTest, ClearKeepsTheVictim) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    auto h = raiseAt(*victim, 20, 10, 500);
    ASSERT_TRUE(h);
    h->brain->clear();
    EXPECT_EQ(h->brain->target.lock(), victim);
    EXPECT_EQ(h->brain->allegiance, Brain::NONE);
    EXPECT_TRUE(h->brain->wallWalker);
    EXPECT_EQ(h->brain->searchSteps, 14);
}

// Walls between them do not stop it: it walks through them sideways after its victim.
TEST_F(HorrorTest, WalksThroughAWallAfterItsVictim) {
    level({
        "##############################", //
        "#............................#", //
        "#............#...............#", //
        "#............#...............#", //
        "#............#...............#", //
        "##############################", //
    });
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 6, 4);
    victim->brain.reset(); // stands still
    auto h = raiseAt(*victim, 20, 4, 2000);
    ASSERT_TRUE(h);
    for (int f = 0; f < 600 && victim->wounds.empty(); ++f) {
        frame(*h);
        refresh(*victim);
    }
    EXPECT_LT(h->mapX, 14);
    EXPECT_GT(victim->wounds.size(), 0u);
}

// Rising, only the strip above the floor is drawn; risen, the whole body; black for the
// rogue's side, crimson for anyone else, and drawn in the dark as in the light.
TEST_F(HorrorTest, DrawnClippedWhileRisingInItsTint) {
    struct Case {
        std::string what;
        int type;
        int frames;
        bool dark;
        bool black;
        std::string golden;
    };
    const std::vector<Case> cases = {
        {"half risen, rogue's", Character::PLAYER, 8, false, true, "horror_half_risen_black"},
        {"risen, rogue's", Character::PLAYER, 40, true, true, "horror_risen_black"},
        {"half risen, a monster's", Character::MONSTER, 8, true, false,
         "horror_half_risen_crimson"},
        {"risen, a monster's", Character::MONSTER, 40, false, false, "horror_risen_crimson"},
    };
    Renderer& r = *Game::renderer;
    if (!r.bitmap) r.createRenderLayers(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(FIELD);
        auto victim = victimAt(Character::ORC, c.type, 8, 10);
        auto h = raiseAt(*victim, 14, 10, 500);
        ASSERT_TRUE(h);
        const int height = int(h->collider->height);
        for (int f = 0; f < c.frames; ++f)
            frame(*h);
        ASSERT_EQ(h->state == Horror::SPAWNING, c.frames < height);
        if (c.dark) h->gfx->visible = false;
        r.bitmapData->fillRect(Rectangle(0, 0, r.bitmapData->width(), r.bitmapData->height()), 0);
        h->main();
        h->render();
        const int top = int(h->spawnRect->y - r.bitmap->y);
        const int bottom = int(h->collider->y + h->collider->height - r.bitmap->y);
        int drawn = 0, minY = 1 << 30, maxY = -1;
        for (int y = 0; y < r.bitmapData->height(); ++y)
            for (int x = 0; x < r.bitmapData->width(); ++x) {
                const uint32_t p = r.bitmapData->getPixel32(x, y);
                if ((p >> 24) == 0) continue;
                ++drawn;
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                EXPECT_EQ(p & 0xFFFF, 0u) << x << "," << y; // no green, no blue
                if (c.black) {
                    EXPECT_EQ(p & 0xFF0000, 0u);
                } else {
                    EXPECT_GE((p >> 16) & 0xFF, 200u);
                }
            }
        ASSERT_GT(drawn, 0);
        EXPECT_GE(minY, top);
        EXPECT_LT(maxY, bottom);
        if (c.frames >= height) {
            EXPECT_GT(maxY - minY, height / 2);
        }
        const double left = h->collider->x + h->collider->width / 2 - 24 - r.bitmap->x;
        BitmapData seen(48, 48, true, 0xFF000000);
        seen.copyPixels(*r.bitmapData, Rectangle(left, bottom - 40, 48, 48), Point(0, 0));
        expectGoldenPicture(seen, VESSAMINE_TEST_DATA, c.golden);
        game->entities.clear();
    }
}

// A stun does not take on a horror.
TEST_F(HorrorTest, CannotBeStunned) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    auto h = raiseAt(*victim, 20, 10, 500);
    ASSERT_TRUE(h);
    h->state = Character::WALKING;
    h->applyStun(30);
    EXPECT_EQ(h->state, Character::WALKING);
    EXPECT_EQ(h->stunCount, 0);
}

// The fear effect's hook raises a horror for the frames it gives.
TEST_F(HorrorTest, FearHookRaisesAHorror) {
    level(FIELD);
    auto victim = victimAt(Character::KOBOLD, Character::MONSTER, 10, 10);
    seams::reachEffects(game.get());
    script({toward(20, 10), toward(10, 10)});
    EffectReach::raiseHorror(*victim, 90);
    seams::reachEffects(nullptr);
    EXPECT_FALSE(EffectReach::raiseHorror);
    Horror* h = nullptr;
    for (const auto& e : game->entities)
        if (auto* found = dynamic_cast<Horror*>(e.get())) h = found;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 90);
    EXPECT_EQ(h->victim.lock(), victim);
}

} // namespace
