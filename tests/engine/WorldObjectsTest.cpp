// World objects: parking into the stored cells, drawing through the shared transform, bodies
// made from the graphic's bounds, and the trigger rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "engine/ColliderEntitySensor.h"
#include "engine/Effect.h"
#include "engine/Entity.h"
#include "engine/MapTileConverter.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"

namespace {

// Three layers of 4 x 3 empty cells, standing in for the tile manager's stored layers.
class WorldObjects : public CoreFixture {
  protected:
    // Indexed layer first, then row, then column, so x runs 0 to 3, y 0 to 2 and z 0 to 2.
    std::shared_ptr<Entity::StoredLayers> stored = std::make_shared<Entity::StoredLayers>(
        3, std::vector<std::vector<MapCell>>(3, std::vector<MapCell>(4)));
    Entity::StoredLayers& layers = *stored;

    void SetUp() override {
        CoreFixture::SetUp();
        // The static does not own the layers, so the fixture's own pointer has to keep the grid
        // alive for the length of a test.
        Entity::storedLayers = stored;
    }
    void TearDown() override {
        Entity::storedLayers.reset();
        CoreFixture::TearDown();
    }
    // Layer 2 is the default because an entity from at() parks there unless its mapZ is changed.
    MapCell& cell(int x, int y, int z = 2) { return layers[z][y][x]; }

    static std::shared_ptr<Entity> at(int x, int y) {
        auto e = std::make_shared<Entity>(nullptr, false, false);
        e->mapX = x;
        e->mapY = y;
        return e;
    }
    // Wraps an entity as a list element, so an expected list can mix tile ids and objects and be
    // compared with a cell's list in one go.
    static MapCell::Thing thing(const std::shared_ptr<Entity>& e) { return e; }
};

TEST_F(WorldObjects, ParkingIntoEachKindOfCell) {
    auto older = at(1, 1);
    struct Case {
        std::string what;
        MapCell before;
        MapCell::List after; // filled in per case; empty means the object alone
    };
    // The same entity goes through all the cases, which works because each round makes it active
    // again before removing it.
    auto parked = at(1, 1);
    std::vector<Case> cases = {
        {"empty", MapCell(), {}},
        {"tile id", MapCell(59), {59, thing(parked)}},
        {"one object", MapCell(older), {thing(older), thing(parked)}},
        {"list",
         [&] {
             // Adding to a cell that holds id 7 gives the list {7, older}; parking then appends a
             // third element and leaves those two in place.
             MapCell c(7);
             c.add(older);
             return c;
         }(),
         {7, thing(older), thing(parked)}},
    };
    for (const auto& c : cases) {
        cell(1, 1) = c.before;
        // remove() parks an entity only while it is active and clears the flag as it does so.
        // Without this line the second case would find its cell unchanged.
        parked->active = true;
        parked->remove();
        EXPECT_FALSE(parked->active) << c.what;
        // An object parked in an empty cell is stored by itself and not as a list of one, so it is
        // read through object() here.
        if (c.after.empty()) {
            EXPECT_EQ(cell(1, 1).object(), parked) << c.what;
        } else {
            ASSERT_TRUE(cell(1, 1).isList()) << c.what;
            EXPECT_EQ(cell(1, 1).list(), c.after) << c.what;
        }
    }
}

TEST_F(WorldObjects, ParkedOrDeadObjectsAreNotParkedAgain) {
    auto e = at(2, 0);
    e->remove();
    // Were the flag not checked, this call would append e to its own cell and turn the lone object
    // into a list of two.
    e->remove();
    EXPECT_EQ(cell(2, 0).object(), e);

    auto dead = at(3, 2);
    dead->active = false; // died
    dead->remove();
    EXPECT_TRUE(cell(3, 2).empty());
}

// The layers as the tile manager would hand them over: a pointer into itself.
TEST_F(WorldObjects, ParkingFollowsTheLayersOwnerAndStopsWhenItGoes) {
    struct Owner {
        Entity::StoredLayers mapLayers{3, std::vector<std::vector<MapCell>>(1, {MapCell()})};
    };
    auto owner = std::make_shared<Owner>();
    // The aliasing constructor points at the layers but shares the owner's count. Since the static
    // holds no count of its own, the layers go when the owner does.
    Entity::storedLayers = std::shared_ptr<Entity::StoredLayers>(owner, &owner->mapLayers);
    auto e = at(0, 0);
    e->remove();
    EXPECT_EQ(owner->mapLayers[2][0][0].object(), e);

    std::weak_ptr<Owner> gone = owner;
    owner.reset(); // a level change drops the tile manager
    EXPECT_TRUE(gone.expired());
    auto late = at(0, 0);
    late->remove();
    EXPECT_FALSE(late->active);
    // A count of one shows that no cell took a reference: with the layers gone, remove() still
    // clears the flag but stores nothing.
    EXPECT_EQ(late.use_count(), 1);
}

// A generated level's own layers, as the tile manager adopts them.
TEST_F(WorldObjects, ParkingOnTheStairsOfAGeneratedLevel) {
    auto map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    ASSERT_TRUE(map->stairsDown);
    const Pixel s = *map->stairsDown;
    // The stairs' id must be in the cell beforehand, or the list below would not show that parking
    // keeps it, and keeps it first.
    ASSERT_EQ(map->layers[Map::ENTITIES][s.y][s.x].id(), MapTileConverter::STAIRS_DOWN);
    Entity::storedLayers = std::shared_ptr<Entity::StoredLayers>(map, &map->layers);
    auto e = at(s.x, s.y);
    e->remove();
    EXPECT_EQ(map->layers[Map::ENTITIES][s.y][s.x].list(),
              (MapCell::List{MapTileConverter::STAIRS_DOWN, thing(e)}));
}

TEST_F(WorldObjects, ObjectsParkedInOneCellKeepTheirOrder) {
    auto a = at(0, 2), b = at(0, 2), c = at(0, 2);
    for (auto& e : {a, b, c})
        e->remove();
    // The cell passes through all three forms here: a alone, then the list {a, b}, then c appended
    // at the end.
    EXPECT_EQ(cell(0, 2).list(), (MapCell::List{thing(a), thing(b), thing(c)}));
}

TEST_F(WorldObjects, ParkingUsesItsOwnLayer) {
    auto e = at(1, 0);
    e->mapZ = 0;
    e->remove();
    EXPECT_EQ(cell(1, 0, 0).object(), e);
    EXPECT_TRUE(cell(1, 0).empty());
}

TEST_F(WorldObjects, AnObjectOffTheGridParksInTheNearestCell) {
    struct Case {
        // Each coordinate is clamped separately to the 4 x 3 grid. For (-3, 7), x rises to 0 and y
        // drops to 2, so the object lands in cell (0, 2).
        int x, y, wantX, wantY;
    } cases[] = {{-1, 1, 0, 1}, {9, 1, 3, 1}, {2, -5, 2, 0}, {2, 3, 2, 2}, {-3, 7, 0, 2}};
    for (const auto& c : cases) {
        auto e = at(c.x, c.y);
        e->remove();
        EXPECT_EQ(cell(c.wantX, c.wantY).object(), e) << c.x << "," << c.y;
        cell(c.wantX, c.wantY) = MapCell();
    }
}

TEST_F(WorldObjects, AFreeMonsterParksWhereItNowStandsAndKeepsItsEffects) {
    auto world = std::make_shared<CollisionWorld>(4, 3, 16);
    auto m = std::make_shared<Monster>(std::make_shared<Sprite>(), Character::ORC, 2);
    // The body is made in column 0 and stays there, so finding the monster in column 3 later shows
    // that parking reads mapX and mapY, not the body.
    m->createCollider(8, 16, Collider::CHARACTER, 0);
    world->restoreCollider(m->collider);
    auto rune = std::make_shared<Effect>(Effect::HASTE, 1, Effect::EATEN);
    rune->active = true;
    m->effects.push_back(rune);
    // walked three tiles along: the frame loop keeps its tile from its centre
    m->mapX = 3;
    m->mapY = 1;
    m->remove();
    EXPECT_EQ(cell(3, 1).object(), m);
    EXPECT_EQ(m->collider->world, nullptr);
    EXPECT_TRUE(world->colliders.empty());
    // remove() moves the effects into effectsBuffer and switches them off. restoreEffects() brings
    // back the same objects and switches them on, so an effect does not run while its monster is
    // parked.
    EXPECT_TRUE(m->effects.empty());
    ASSERT_EQ(m->effectsBuffer.size(), 1u);
    EXPECT_FALSE(rune->active);
    m->restoreEffects();
    EXPECT_EQ(m->effects.front(), rune);
    EXPECT_TRUE(rune->active);
}

TEST_F(WorldObjects, RemoveTakesTheBodyOutEvenWhenNotLive) {
    auto world = std::make_shared<CollisionWorld>(4, 3, 16);
    auto e = std::make_shared<ColliderEntity>(std::make_shared<Sprite>(), false);
    e->createCollider(24, 32, Collider::ITEM, 0);
    world->restoreCollider(e->collider);
    // The active flag guards the parking alone. The body must leave the world either way, or an
    // entity already out of play would go on colliding.
    e->active = false;
    e->remove();
    EXPECT_EQ(e->collider->world, nullptr);
    EXPECT_TRUE(world->colliders.empty());
    EXPECT_TRUE(cell(1, 1).empty());
}

// A 6 x 10 picture whose registration point is 3 right of its left edge and at its foot.
std::shared_ptr<Sprite> footedPicture() {
    auto s = std::make_shared<Sprite>();
    auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(6, 10, true, 0xFFFFFFFF));
    // These offsets give bounds from (-3, -10) to (3, 0), so the middle of the foot is the
    // registration point and both ways of placing the body agree.
    b->x = -3;
    b->y = -10;
    s->addChild(b);
    return s;
}

TEST_F(WorldObjects, BodiesFromTheGraphicsBounds) {
    struct Case {
        std::string what;
        double x, y;
        // True puts the middle of the bounds' foot at (x, y): for (40, 32) and a 6 x 10 picture,
        // left is 40 - 3 = 37 and top is 32 - 10 = 22. False puts the registration point there.
        bool byBase;
        Rectangle want;
        // The expected tile is the one under the body's centre. In the last case the centre (17,
        // 42) gives tile (1, 2), though the left edge at 14 is still in column 0.
        int mapX, mapY;
    } cases[] = {
        {"by base", 40, 32, true, Rectangle(37, 22, 6, 10), 2, 1},
        {"by registration point", 40, 32, false, Rectangle(37, 22, 6, 10), 2, 1},
        {"by base near a tile edge", 17, 47, true, Rectangle(14, 37, 6, 10), 1, 2},
    };
    for (const auto& c : cases) {
        auto e = std::make_shared<ColliderEntity>(footedPicture(), false);
        e->createCollider(c.x, c.y, Collider::MISSILE, Collider::LEDGE, Collider::HOVER, c.byBase);
        ASSERT_TRUE(e->collider) << c.what;
        EXPECT_EQ(static_cast<const Rectangle&>(*e->collider), c.want) << c.what;
        EXPECT_EQ(e->collider->properties, Collider::MISSILE);
        EXPECT_EQ(e->collider->ignoreProperties, Collider::LEDGE);
        EXPECT_EQ(e->collider->state, Collider::HOVER);
        // The body refers back to its entity through a weak pointer, so the two do not keep each
        // other alive.
        EXPECT_EQ(e->collider->userData.lock(), std::static_pointer_cast<void>(e));
        EXPECT_EQ(e->mapX, c.mapX) << c.what;
        EXPECT_EQ(e->mapY, c.mapY) << c.what;
    }
    // a picture off its registration point: the two placements differ
    auto shifted = std::make_shared<Sprite>();
    auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4));
    b->x = 2;
    b->y = 1;
    shifted->addChild(b);
    auto e = std::make_shared<ColliderEntity>(shifted, false);
    e->createCollider(20, 20, Collider::ITEM, 0, 0, false);
    // The picture's own offset counts here: 20 + 2 = 22 across and 20 + 1 = 21 down.
    EXPECT_EQ(static_cast<const Rectangle&>(*e->collider), Rectangle(22, 21, 4, 4));
    // Placing by base is the default. The offset drops out, leaving 20 - 4 / 2 = 18 across and 20
    // - 4 = 16 down, and the new body replaces the first.
    e->createCollider(20, 20, Collider::ITEM, 0);
    EXPECT_EQ(static_cast<const Rectangle&>(*e->collider), Rectangle(18, 16, 4, 4));
}

TEST_F(WorldObjects, RenderDrawsThroughItsTransformShiftedByTheScreenBitmap) {
    ASSERT_NE(Entity::renderer, nullptr);
    auto screen = std::make_shared<BitmapData>(320, 240, true, 0);
    // The renderer is shared and outlasts this test, so its targets are put back at the end;
    // otherwise later drawing would go to this test's bitmap.
    auto savedData = Entity::renderer->bitmapData;
    auto savedBitmap = Entity::renderer->bitmap;
    Entity::renderer->bitmapData = screen;
    Entity::renderer->bitmap = std::make_shared<Bitmap>(screen);
    Entity::renderer->bitmap->x = 40;
    Entity::renderer->bitmap->y = 20;

    auto pic = std::make_shared<BitmapData>(2, 1, true, 0);
    pic->setPixel32(0, 0, 0xFFFF0000);
    pic->setPixel32(1, 0, 0xFF0000FF);
    auto gfx = std::make_shared<Bitmap>(pic);
    gfx->x = 50; // mirrored: covers level x 48 and 49
    gfx->y = 30;
    gfx->scaleX = -1;
    // Adds 255 to green, so red comes out yellow and blue comes out cyan, which shows that the
    // colour transform is applied along with the position.
    gfx->colorTransform = ColorTransform(1, 1, 1, 1, 0, 255, 0, 0);
    Entity e(gfx, false, false);
    e.render();
    // Mirrored, the second pixel covers level x 48. Taking off the screen bitmap's offset gives 48
    // - 40 = 8 across and 30 - 20 = 10 down.
    EXPECT_EQ(screen->getPixel32(8, 10), 0xFF00FFFFu);
    EXPECT_EQ(screen->getPixel32(9, 10), 0xFFFFFF00u);
    // This pixel would be coloured if the mirroring were lost, as the picture would then start at
    // 50 - 40 = 10.
    EXPECT_EQ(screen->getPixel32(10, 10), 0u);
    EXPECT_EQ(screen->getPixel32(50, 30), 0u);
    // the picture itself is left as it was
    EXPECT_EQ(gfx->x, 50);
    EXPECT_EQ(gfx->scaleX, -1);

    // a half-faded picture draws half-faded
    gfx->alpha = 0.5;
    // Moved to clear pixels, since blending over the opaque ones already drawn would leave their
    // alpha at 255. The picture now covers level x 148 and 149, screen x 108 and 109.
    gfx->x = 150;
    e.render();
    EXPECT_NEAR(double(screen->getPixel32(108, 10) >> 24), 127.5, 1.0);

    Entity::renderer->bitmapData = savedData;
    Entity::renderer->bitmap = savedBitmap;
}

// A body of the given rectangle, as a member of game.entities.
std::shared_ptr<ColliderEntity> bodyAt(const Rectangle& r) {
    auto e = std::make_shared<ColliderEntity>(nullptr, false);
    // The rectangle is set directly, without createCollider or a collision world, because the
    // sensor needs just the entity list and each body's rectangle.
    e->collider = std::make_shared<Collider>(r.x, r.y, r.width, r.height, 16);
    return e;
}

TEST_F(WorldObjects, SensorReportsOverlapsNotTouches) {
    // Spans x 16 to 48 and y 40 to 43. A body ending exactly at y 40 shares an edge and is not
    // reported, while one ending at 41, or starting at x 47.5, is.
    const Rectangle strip(16, 40, 32, 3);
    struct Case {
        std::string what;
        Rectangle body;
        bool reported;
    } cases[] = {
        {"inside", Rectangle(20, 40, 4, 2), true},
        {"across the top edge", Rectangle(20, 30, 6, 11), true},
        {"a sliver over the right edge", Rectangle(47.5, 35, 6, 6), true},
        {"touching the top edge", Rectangle(20, 30, 6, 10), false},
        {"touching the bottom edge", Rectangle(20, 43, 6, 10), false},
        {"touching the left edge", Rectangle(10, 40, 6, 3), false},
        {"touching the right edge", Rectangle(48, 40, 6, 3), false},
        {"touching a corner", Rectangle(48, 43, 2, 2), false},
        {"apart", Rectangle(100, 100, 6, 6), false},
    };
    for (const auto& c : cases) {
        std::vector<Entity*> got;
        ColliderEntitySensor sensor(strip, [&](Entity& e) { got.push_back(&e); });
        // Emptied for each case so that the previous body cannot add to the count.
        game->entities.clear();
        auto body = bodyAt(c.body);
        game->entities.push_back(body);
        sensor.main();
        EXPECT_EQ(got.size(), c.reported ? 1u : 0u) << c.what;
    }
}

TEST_F(WorldObjects, SensorReportsTheRogueFirstThenTheListInOrder) {
    const Rectangle strip(0, 0, 64, 16);
    game->player = std::make_shared<Player>();
    // She stands to the right of the minion, so her coming first in the result cannot be due to
    // position.
    game->player->collider = std::make_shared<Collider>(30, 4, 6, 10, 16);
    game->entities.clear();
    auto minion = bodyAt(Rectangle(10, 2, 6, 10));
    auto away = bodyAt(Rectangle(10, 50, 6, 10));
    auto plain = std::make_shared<Entity>(nullptr, false, false); // no body: never reported
    auto parked = bodyAt(Rectangle(40, 2, 6, 10));
    parked->active = false; // still reported: the callback decides
    // A ColliderEntity whose collider is still null has to be passed over without reading its
    // rectangle.
    auto noBody = std::make_shared<ColliderEntity>(nullptr, false);
    game->entities = {minion, away, plain, noBody, parked};

    std::vector<Entity*> got;
    ColliderEntitySensor sensor(strip, [&](Entity& e) { got.push_back(&e); });
    EXPECT_TRUE(sensor.callMain);
    EXPECT_FALSE(sensor.gfx->visible);
    sensor.main();
    EXPECT_EQ(got, (std::vector<Entity*>{game->player.get(), minion.get(), parked.get()}));

    // the rogue is not in the list, so she is reported once even when the callback adds to it
    got.clear();
    ColliderEntitySensor adding(strip, [&](Entity& e) {
        got.push_back(&e);
        // Adds one overlapping body during the scan, on the second report. Without the check on
        // the count each report would add another and the scan would not end.
        if (got.size() == 2) game->entities.push_back(bodyAt(Rectangle(1, 1, 2, 2)));
    });
    adding.main();
    // The rogue, the minion, the parked body and the one just added: the scan must reach entries
    // appended while it runs, and so must survive the list being reallocated.
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(got.front(), game->player.get());
}

} // namespace
