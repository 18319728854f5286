// The boss's tables on the hall: gates on either side, the walk down the stairs, flight and
// confusion, the brain's transitions, and the odd states a level can hand it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "Library.h"
#include "ai/BossFixture.h"
#include "ai/MapGraph.h"
#include "ai/Node.h"
#include "engine/Gate.h"
#include "engine/Minion.h"
#include "gfx/CanvasCamera.h"
#include "gfx/Renderer.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObject.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"

namespace {

class BossTables : public BossFixture {
  public:
    void SetUp() override {
        BossFixture::SetUp();
        if (!game->console) game->console = std::make_shared<Console>();
    }
    void TearDown() override {
        game->entities.clear();
        BossFixture::TearDown();
    }

    // A body of the player's side standing on tile (x, row 3), with a monster's plain brain
    // left out: a clone, say, that is not the rogue.
    std::shared_ptr<Character> playerSideAt(int x, int type = Character::PLAYER) {
        auto c = spawn(Character::KOBOLD, type, x, FLOOR_ROW);
        c->active = true;
        return c;
    }
    // Someone touching the boss's left side, as the physics found it.
    void touchLeft(const Character& c) { boss->collider->leftContact = c.collider; }
    // A missile of the rogue's side dx pixels left of the boss's body, flying at it.
    std::shared_ptr<Collider> shotFrom(double dx) {
        const Collider& body = *boss->collider;
        auto shot = std::make_shared<Collider>(body.x - dx - 4, body.y + 4, 4, 4, 16,
                                               Collider::PLAYER_MISSILE, 0);
        shot->vx = 3;
        game->world->restoreCollider(shot);
        return shot;
    }
};

// A gate touching the boss on either side is smashed at once, whatever the boss is doing.
TEST_F(BossTables, AGateTouchingEitherSideIsSmashedInEveryState) {
    struct Case {
        std::string what;
        bool left;
        int state;
        int brainState;
    };
    const std::vector<Case> cases = {
        {"left, taunting", true, Character::WALKING, BalrogBrain::TAUNT},
        {"right, taunting", false, Character::WALKING, BalrogBrain::TAUNT},
        {"left, escaping", true, Character::WALKING, BalrogBrain::ESCAPE},
        {"right, pausing", false, Character::WALKING, Brain::PAUSE},
        {"left, stunned", true, Character::STUNNED, BalrogBrain::ESCAPE},
        {"right, lunging", false, Character::LUNGING, Brain::ATTACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(10, c.brainState);
        rogueBeside(-100);
        boss->state = c.state;
        auto gate = std::make_shared<Gate>((c.left ? 9 : 11) * 16.0, FLOOR_ROW * 16.0, Gate::RAISE);
        gate->active = true;
        gate->ownCollider();
        game->world->restoreCollider(gate->collider);
        (c.left ? boss->collider->leftContact : boss->collider->rightContact) = gate->collider;
        boss->main();
        EXPECT_FALSE(gate->active);
        EXPECT_FALSE(gate->collider->world);
        Brain::initCharacterLists();
    }
}

// A wall or a monster touching it is left alone.
TEST_F(BossTables, OnlyGatesAreSmashed) {
    bossAt(10, BalrogBrain::TAUNT);
    rogueBeside(-100);
    auto kobold = spawn(Character::KOBOLD, Character::MONSTER, 9, FLOOR_ROW);
    kobold->active = true;
    touchLeft(*kobold);
    boss->main();
    EXPECT_TRUE(kobold->active);
}

// Taken, the stairs are walked down two pixels right and two down on the frames whose walk
// counter is not 0, until the body is a tile below the stairs' floor: then the line, and the
// boss is gone from the root but not from the side list.
TEST_F(BossTables, TheWalkDownTheStairsToItsEnd) {
    auto drawn = game->library->getCharacterGfx(Character::BALROG);
    ASSERT_TRUE(drawn);
    bossAt(STAIRS_X, BalrogBrain::TAUNT);
    rogueBeside(-20);
    boss->gfx = drawn;
    game->miniMap = std::make_shared<MiniMap>(game->world->map, game.get(), Game::renderer.get());
    boss->addMinimapFeature();
    auto stairs = stairsDown();
    UserData::gameState["balrog"]["mapLevel"] = 12;
    bossFrame();
    boss->render();
    ASSERT_EQ(boss->portalContact, stairs);
    game->soundQueue->clear();
    bossFrame();
    ASSERT_EQ(boss->state, Character::EXITING);
    EXPECT_EQ(game->soundQueue->groups.count("laughter"), 1u);
    EXPECT_EQ(drawn->x, (STAIRS_X + 0.5) * 16);
    std::weak_ptr<Balrog> held = boss;
    boss.reset();
    Balrog& walker = *game->balrog;
    const double endY = (FLOOR_ROW + 1) * 16 + Character::PORTAL_DISTANCE;
    std::string steps;
    for (int f = 0; f < 60 && walker.active; ++f) {
        const double x = drawn->x, y = drawn->y;
        const int counter = walker.moveCount;
        game->world->main();
        walker.main();
        const double dx = drawn->x - x, dy = drawn->y - y;
        if (walker.active) walker.render();
        EXPECT_EQ(dx, dy) << "frame " << f;
        EXPECT_EQ(dx, counter != 0 ? Character::STAIRS_SPEED : 0) << "frame " << f;
        steps += dx != 0 ? "m" : ".";
        ++game->frameCount;
    }
    EXPECT_FALSE(walker.active);
    EXPECT_GE(drawn->y, endY);
    EXPECT_LT(drawn->y - Character::STAIRS_SPEED, endY);
    EXPECT_EQ(steps.find("mmm"), std::string::npos) << steps;
    EXPECT_EQ(steps.find(".."), std::string::npos) << steps;
    EXPECT_FALSE(game->balrog);
    EXPECT_FALSE(held.expired()) << "held until its world step ends";
    bool listed = false;
    for (const auto& c : Brain::monsterCharacters)
        listed = listed || c.get() == &walker;
    EXPECT_TRUE(listed);
    EXPECT_EQ(game->console->getLog(1), "THE BALROG DESCENDED TO LEVEL 13");
    EXPECT_DOUBLE_EQ(UserData::gameState["balrog"]["mapLevel"].toNumber(), 13);
    Brain::initCharacterLists();
    game->departedBalrog.reset();
    EXPECT_TRUE(held.expired()) << "nothing else keeps it";
}

// Taunting, a shot of her side flying at it from within two tiles sends it down even with
// her far away; a shot flying away, or one beyond the reach, does not.
TEST_F(BossTables, AShotAtATauntingBossSendsItDown) {
    struct Case {
        double dx;
        double vx;
        bool leaves;
    } cases[] = {{20, 3, true}, {20, -3, false}, {40, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        bossAt(STAIRS_X, BalrogBrain::TAUNT);
        rogueBeside(-150);
        shotFrom(c.dx)->vx = c.vx;
        game->frameCount = 9;
        boss->exitLevelCount = -1;
        thinkBoss();
        EXPECT_EQ(boss->exitLevelCount, c.leaves ? 9 : -1);
        Brain::initCharacterLists();
        level(HALL, Pixel(STAIRS_X, FLOOR_ROW));
    }
}

// Fleeing: from her side it runs for the stairs, from anyone else it avoids them; a target
// gone ends it; on the stairs it asks to leave; touched by an enemy it turns on its target.
TEST_F(BossTables, FleeRows) {
    struct Case {
        std::string what;
        int bossX;
        int from; // 0 the rogue, 1 her minion, 2 another of her side
        bool fromActive;
        bool touched;
        int state;
        int dir;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"from the rogue: for the stairs", 10, 0, true, false, Brain::FLEE, Character::RIGHT,
         false},
        {"from her minion: for the stairs", 10, 1, true, false, Brain::FLEE, Character::RIGHT,
         false},
        {"from a clone right of it: away, left", 10, 2, true, false, Brain::FLEE, Character::LEFT,
         false},
        {"from one gone", 10, 2, false, false, BalrogBrain::ESCAPE, -1, false},
        {"on the stairs: asks to leave", STAIRS_X, 0, true, false, Brain::FLEE, -1, true},
        {"touched: turns to attack", 10, 0, true, true, Brain::ATTACK, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(c.bossX, Brain::FLEE);
        rogueBeside(c.from == 0 ? -40 : -150);
        std::shared_ptr<Character> from = rogue;
        if (c.from == 1) {
            game->minion = std::make_shared<Minion>();
            from = game->minion;
            from->name = Character::KOBOLD;
            from->type = Character::MINION;
            from->setStats();
            from->collider = std::make_shared<Collider>(8 * 16 + 4, FLOOR_ROW * 16 + 2, 8, 14, 16,
                                                        Collider::CHARACTER | Collider::MINION, 0);
            from->collider->userData = std::weak_ptr<Entity>(from);
            from->active = true;
            refresh(*from);
        } else if (c.from == 2) {
            from = playerSideAt(13);
        }
        from->active = c.fromActive;
        brain->target = from;
        brain->count = 20;
        game->frameCount = 31;
        boss->exitLevelCount = -1;
        if (c.touched) touchLeft(*rogue);
        thinkBoss();
        EXPECT_EQ(brain->state, c.state);
        if (c.dir >= 0) {
            EXPECT_EQ(boss->dir & (Character::LEFT | Character::RIGHT), c.dir);
        }
        EXPECT_EQ(boss->exitLevelCount, c.asks ? 31 : -1);
        game->minion.reset();
        Brain::initCharacterLists();
    }
}

// A flight whose count runs out: in the dark it keeps fleeing while it hangs on a ladder and
// clears otherwise; in the light it turns on its pursuer, unless that is a gate.
TEST_F(BossTables, AFlightWhoseCountRunsOut) {
    struct Case {
        std::string what;
        bool dark;
        bool hanging;
        bool gate;
        int state;
    };
    const std::vector<Case> cases = {
        {"dark, on a ladder", true, true, false, Brain::FLEE},
        {"dark, standing", true, false, false, BalrogBrain::ESCAPE},
        {"light", false, false, false, Brain::ATTACK},
        {"light, from a gate", false, false, true, BalrogBrain::ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(10, Brain::FLEE);
        rogueBeside(-150);
        std::shared_ptr<Character> from = rogue;
        std::shared_ptr<Gate> gate;
        if (c.gate) {
            gate = std::make_shared<Gate>(5 * 16.0, FLOOR_ROW * 16.0, Gate::RAISE);
            gate->active = true;
            from = gate;
        }
        brain->target = from;
        brain->count = 0;
        boss->inTheDark = c.dark;
        if (c.hanging) boss->collider->state = Collider::HOVER;
        script({Draw::whole(6, 50), Draw::whole(3, 50)});
        thinkBoss();
        EXPECT_EQ(brain->state, c.state);
        if (c.state == Brain::FLEE) {
            EXPECT_EQ(brain->count, 1 + 6);
        }
        if (c.state == Brain::ATTACK) {
            EXPECT_EQ(brain->count, brain->delay + 6) << "the attack's count";
        }
        Brain::initCharacterLists();
    }
}

// While confused the last candidate stays but is never near: a taunt with her at its feet
// does not leave, a pause does not run; confusion ends in the escape; every 30th frame the
// confused act picks someone to flee from or attack.
TEST_F(BossTables, ConfusionRows) {
    struct Case {
        std::string what;
        int x;
        int state;
        int confused;
        int after;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"taunting, her at its feet", STAIRS_X, BalrogBrain::TAUNT, 5, BalrogBrain::TAUNT, false},
        {"pausing, her at its feet", 10, Brain::PAUSE, 5, Brain::PAUSE, false},
        {"escaping, its candidate kept", 10, BalrogBrain::ESCAPE, 5, BalrogBrain::ESCAPE, false},
        {"its last confused frame", 10, Brain::PAUSE, 1, BalrogBrain::ESCAPE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(c.x, c.state);
        rogueBeside(-20);
        // the candidate was seen before the confusion
        brain->scheduleTarget = rogue;
        brain->confusedCount = c.confused;
        brain->count = 10;
        game->frameCount = 40;
        boss->exitLevelCount = -1;
        thinkBoss();
        EXPECT_EQ(brain->state, c.after);
        EXPECT_EQ(brain->confusedCount, c.confused - 1);
        EXPECT_EQ(boss->exitLevelCount, c.asks ? 40 : -1);
        Brain::initCharacterLists();
    }
    // The confused act, on its 30th frame: a coin for flight or attack.
    for (const bool heads : {true, false}) {
        bossAt(10, BalrogBrain::ESCAPE);
        rogueBeside(-100);
        brain->confusedCount = 31;
        script({Draw::whole(1, 2), heads ? Draw::heads() : Draw::tails(), Draw::any()});
        thinkBoss();
        EXPECT_EQ(brain->state, heads ? Brain::FLEE : Brain::ATTACK) << heads;
        EXPECT_EQ(brain->target.lock(), rogue);
        Brain::initCharacterLists();
    }
}

// The transitions not met above: an enemy's touch starts a timed fight from the escape and
// the pause, with the count drawn again after the attack; a target right above makes it
// flee, a gate right above ends the fight; a target gone ends it; a teleport's clear
// escapes from any state; an indifferent boss ignores the touch.
TEST_F(BossTables, TransitionRows) {
    struct Case {
        std::string what;
        int state;
        std::string setup;
        int after;
    };
    const std::vector<Case> cases = {
        {"escape, touched", BalrogBrain::ESCAPE, "touch", Brain::ATTACK},
        {"pause, touched", Brain::PAUSE, "touch", Brain::ATTACK},
        {"pause, touched, indifferent", Brain::PAUSE, "touch indifferent", Brain::PAUSE},
        {"attack, the target right above", Brain::ATTACK, "above", Brain::FLEE},
        {"attack, a gate right above", Brain::ATTACK, "gate above", BalrogBrain::ESCAPE},
        {"attack, the target gone", Brain::ATTACK, "gone", BalrogBrain::ESCAPE},
        {"attack, chasing", Brain::ATTACK, "", Brain::ATTACK},
        {"taunt, cleared", BalrogBrain::TAUNT, "clear", BalrogBrain::ESCAPE},
        {"flee, cleared", Brain::FLEE, "clear", BalrogBrain::ESCAPE},
        {"attack, cleared", Brain::ATTACK, "clear", BalrogBrain::ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(10, c.state);
        rogueBeside(-100);
        brain->count = 30;
        brain->target = rogue;
        if (c.setup.find("touch") == 0) {
            auto touching = playerSideAt(9);
            touchLeft(*touching);
            boss->indifferent = c.setup.find("indifferent") != std::string::npos;
            script({Draw::whole(11, 50), Draw::whole(22, 50), Draw::any(), Draw::any()});
            thinkBoss();
            if (c.after == Brain::ATTACK) {
                EXPECT_EQ(brain->target.lock(), touching);
                EXPECT_EQ(brain->count, brain->delay + 22) << "drawn again after the attack";
            }
        } else if (c.setup == "above" || c.setup == "gate above") {
            std::shared_ptr<Character> over = rogue;
            if (c.setup == "gate above") {
                auto gate = std::make_shared<Gate>(10 * 16.0, 1 * 16.0, Gate::RAISE);
                gate->active = true;
                over = gate;
            }
            over->collider->x = boss->collider->x;
            over->collider->y = boss->collider->y - over->collider->height;
            brain->target = over;
            thinkBoss();
        } else if (c.setup == "gone") {
            auto clone = playerSideAt(12);
            clone->active = false;
            brain->target = clone;
            thinkBoss();
        } else if (c.setup == "clear") {
            brain->clear();
        } else {
            thinkBoss();
        }
        EXPECT_EQ(brain->state, c.after);
        Brain::initCharacterLists();
    }
}

// Roused from its pause it cries out even while the shared voice cool-down runs, and leaves
// the cool-down as it was.
TEST_F(BossTables, ThePausesCryIsOutsideTheSharedCoolDown) {
    bossAt(10, Brain::PAUSE);
    rogueBeside(-20);
    Brain::voiceCount = 20;
    game->soundQueue->clear();
    thinkBoss();
    EXPECT_EQ(brain->state, BalrogBrain::ESCAPE);
    EXPECT_EQ(game->soundQueue->groups.count("voice"), 1u);
    EXPECT_EQ(Brain::voiceCount, 20);
}

// A boss stored as walking in whose walk-in the entry did not start takes its first frame
// as wandering, its body in the world (where it is moved to is the level's test).
TEST_F(BossTables, AWalkInThatNeverStartedWanders) {
    newBossAt(2.5 * 16, Balrog::ENTER_STAIRS_UP);
    rogueBeside(100);
    bossFrame();
    EXPECT_EQ(boss->levelState, Balrog::WANDER_LEVEL);
    EXPECT_EQ(boss->collider->world, game->world.get());
    EXPECT_EQ(boss->state, Character::WALKING);
}

// On a level with no stairs down nothing counts as the stairs-down tile: a taunt turns into
// an escape, an escape never taunts while she is there, a flight never asks to leave, and no
// portal becomes its contact; it runs along the reversed walk edges the escape nodes hold.
TEST_F(BossTables, WithoutStairsDownItNeverTauntsNorLeaves) {
    game->map->stairsDown.reset();
    level(HALL);
    struct Case {
        std::string what;
        int state;
        int after;
    };
    const std::vector<Case> cases = {
        {"taunting", BalrogBrain::TAUNT, BalrogBrain::ESCAPE},
        {"escaping", BalrogBrain::ESCAPE, BalrogBrain::ESCAPE},
        {"fleeing", Brain::FLEE, Brain::FLEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossAt(STAIRS_X, c.state);
        rogueBeside(-40);
        brain->target = rogue;
        brain->count = 20;
        game->frameCount = 5;
        boss->exitLevelCount = -1;
        for (int f = 0; f < 3; ++f)
            bossFrame();
        EXPECT_EQ(brain->state, c.after);
        EXPECT_EQ(boss->exitLevelCount, -1);
        EXPECT_FALSE(boss->portalContact);
        if (c.state != BalrogBrain::TAUNT) {
            const Node* next =
                MapGraph::getEscapeNode(Brain::mapGraph->escapeNodeAt(boss->mapX, boss->mapY));
            ASSERT_TRUE(next);
            EXPECT_EQ(boss->dir, next->x < boss->mapX ? Character::LEFT : Character::RIGHT);
        }
        Brain::initCharacterLists();
    }
}

// With the rogue's soul inside it the boss is a monster where it stands: it patrols, never
// takes the stairs, and the camera can be put on it.
TEST_F(BossTables, TheBossOfAConsumedSoulIsAPlainMonster) {
    newBossAt((STAIRS_X + 0.5) * 16, Balrog::STAIRS_DOWN_TAUNT);
    boss->consumedPlayer = true;
    rogueBeside(-20);
    rogue->active = false;
    stairsDown();
    for (int f = 0; f < 40; ++f) {
        bossFrame();
        ASSERT_NE(boss->state, Character::EXITING) << "frame " << f;
        ASSERT_TRUE(boss->active);
    }
    EXPECT_EQ(boss->levelState, Balrog::RESURRECT);
    EXPECT_EQ(boss->collider->world, game->world.get());
    EXPECT_EQ(brain->state, Brain::PATROL);
    EXPECT_EQ(boss->exitLevelCount, -1);
    brain->state = Brain::ATTACK;
    brain->clear();
    EXPECT_EQ(brain->state, Brain::PATROL);
    Renderer& r = *Game::renderer;
    if (!r.camera) r.createRenderLayers(nullptr);
    CanvasCamera& camera = *r.camera;
    boss->snapCamera();
    const Point aimed = camera.targetPos;
    EXPECT_EQ(camera.canvasX, int(aimed.x)) << "no panning";
    camera.setTarget(boss->collider->x + boss->collider->width / 2, boss->collider->y);
    EXPECT_EQ(aimed.x, camera.targetPos.x);
    EXPECT_EQ(aimed.y, camera.targetPos.y);
}

// The boss taunting on the stairs, facing the rogue on its left, as the renderer draws it.
TEST_F(BossTables, TauntingPicture) {
    Renderer& r = *Game::renderer;
    if (!r.bitmap) r.createRenderLayers(nullptr);
    bossAt(STAIRS_X, BalrogBrain::TAUNT);
    boss->gfx = game->library->getCharacterGfx(Character::BALROG);
    ASSERT_TRUE(boss->gfx);
    boss->light = Balrog::DEFAULT_LIGHT_RADIUS;
    rogueBeside(-40);
    for (int f = 0; f < 3; ++f) {
        bossFrame();
        EXPECT_EQ(brain->state, BalrogBrain::TAUNT);
    }
    ASSERT_EQ(boss->looking, Character::LEFT);
    BitmapData& screen = *r.bitmapData;
    screen.fillRect(screen.rect(), 0xFF000000);
    boss->render();
    const Collider& body = *boss->collider;
    const double left = body.x + body.width / 2 - 24 - r.bitmap->x;
    const double top = body.y + body.height - 40 - r.bitmap->y;
    BitmapData seen(48, 48, true, 0xFF000000);
    seen.copyPixels(screen, Rectangle(left, top, 48, 48), Point(0, 0));
    expectGoldenPicture(seen, VESSAMINE_TEST_DATA, "boss_taunting");
}

} // namespace
