// Monsters: what a new one is, how it arms itself from its loot, parking beyond the live
// window and coming back, the enemy health bar, and what its death leaves (loot, the elite
// umber hulk's revivals, hearts and their line, the level's completion count).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Effect.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/FilterCollider.h"
#include "runtime/Amf3Value.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Sprite.h"
#include "ui/ProgressBar.h"

namespace {

using Loot = std::vector<std::shared_ptr<Item>>;

// Compares raw addresses, so one helper serves lists of shared pointers to entities, characters,
// items or colliders, as long as the two pointer types can be compared. An empty list gives false.
template <class T, class E> bool holds(const std::vector<T>& list, const E* e) {
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.get() == e; });
}

// Used where a duplicate matters: holds() would still be true if something were registered or
// dropped twice, while this has to come out at exactly one.
template <class T, class E> size_t count(const std::vector<T>& list, const E* e) {
    return size_t(
        std::count_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == e; }));
}

} // namespace

// Common ground for the suites below: monster() makes a registered, live monster, body() gives it
// a collider if it has none, and the loot helpers build what it carries. The tests then drive
// damage, death or the live window directly and read the results from the game and from the static
// Brain lists.
class MonsterFixture : public FightFixture {
  protected:
    // Read when the fixture object is built, before SetUp or noDebris() can change the static.
    // TearDown puts it back, so a test that nulls the renderer doesn't leave later tests without
    // one.
    Renderer* savedRenderer = Entity::renderer;

    // The base goes first because the lines below already use its game. The Brain lists are static
    // and outlive a test, so they are emptied here as well as in TearDown; a leftover monster
    // would upset the membership checks.
    void SetUp() override {
        FightFixture::SetUp();
        Brain::monsterCharacters.clear();
        Brain::playerCharacters.clear();
        game->items.clear();
        game->minion = std::make_shared<Minion>();
        game->minion->setStats();
        // Column 5 is next to column 6, where monster() puts its monsters unless told otherwise.
        game->minion->mapX = 5;
        game->minion->mapY = ROW;
    }
    void TearDown() override {
        Entity::renderer = savedRenderer;
        Brain::monsterCharacters.clear();
        Brain::playerCharacters.clear();
        FightFixture::TearDown();
    }

    // A monster of the race's own clip standing on tile column x of the fixture's row, live.
    std::shared_ptr<Monster> monster(int race, int level, int rank = Character::NORMAL,
                                     Loot items = {}, int x = 6) {
        // The position is the middle of the tile's floor: column 6 gives x = 6.5 * 16 = 104, and y
        // is the lower edge of the row. The loot vector is moved in, but a caller that passed a
        // copy still shares the same items and can compare them later.
        auto m = std::make_shared<Monster>(game->library->getCharacterGfx(race), (x + 0.5) * 16,
                                           (ROW + 1) * 16.0, race, level, std::move(items), rank);
        // The order matters: the collider must exist before it can be put into the world. The
        // Brain list is filled by hand too, because no tile manager brings this monster to life.
        body(*m, x, ROW);
        game->world->restoreCollider(m->collider);
        Brain::monsterCharacters.push_back(m);
        m->xpReward = 10;
        return m;
    }
    // The character's constructor makes the body once it is built; until then it is made here
    // the same way.
    static void body(Monster& m, int x, int y) {
        // A body the constructor has already made is kept, so a special collider is not replaced
        // by a plain one.
        if (!m.collider)
            m.createCollider((x + 0.5) * 16, (y + 1) * 16.0, Collider::CHARACTER | Collider::SOLID,
                             Collider::CORPSE | Collider::ITEM);
        // An expired weak pointer also covers one that was never set. The link can't be made
        // inside a constructor, since weak_from_this() gives nothing until a shared_ptr owns the
        // object.
        if (m.collider->userData.expired()) m.collider->userData = m.weak_from_this();
        m.mapX = x;
        m.mapY = y;
    }
    // Debris draws from the game generator; without it a death draws only what the monster
    // itself asks for.
    static void noDebris() { Entity::renderer = nullptr; }

    static std::shared_ptr<Item> armour(int id = 0) {
        return std::make_shared<Item>(id, Item::ARMOUR, 1);
    }
    // Loot from letters: s sword, t throwing weapon, a armour, i indifference, r rune.
    static Loot lootOf(const std::string& kinds) {
        // Each known letter adds one item, so a position in the string is also the index in the
        // loot; the arming table depends on that. An unknown letter adds nothing and would shift
        // the indices after it.
        Loot loot;
        for (char k : kinds) {
            if (k == 's') loot.push_back(weapon(Item::MELEE));
            if (k == 't') loot.push_back(weapon(Item::THROWN));
            if (k == 'a') loot.push_back(armour());
            if (k == 'i') loot.push_back(armour(Item::INDIFFERENCE));
            if (k == 'r') loot.push_back(std::make_shared<Item>(0, Item::RUNE, 0));
        }
        return loot;
    }
    size_t heartsOnTheFloor() const {
        return size_t(std::count_if(game->items.begin(), game->items.end(), [](const auto& e) {
            auto item = std::dynamic_pointer_cast<Item>(e);
            return item && item->type == Item::HEART;
        }));
    }
};

// --- construction ---

class MonsterMaking : public MonsterFixture {};

TEST_F(MonsterMaking, ItsBodyAndBrainAreOfTheMonsterSide) {
    auto m = monster(Character::ORC, 2);
    const Collider& c = *m->collider;
    EXPECT_TRUE(c.properties & Collider::CHARACTER);
    EXPECT_TRUE(c.properties & Collider::MONSTER);
    const int32_t ignored = Collider::MONSTER_MISSILE | Collider::HORROR | Collider::BALROG;
    // Compared with the whole mask, because a plain truth test would pass with just one of the
    // three bits set.
    EXPECT_EQ(c.ignoreProperties & ignored, ignored);
    // monsters walk into one another
    EXPECT_FALSE(c.ignoreProperties & Collider::MONSTER);
    EXPECT_EQ(c.stompProperties, Collider::PLAYER | Collider::MINION);
    const int missiles = Collider::MONSTER | Collider::MONSTER_MISSILE;
    EXPECT_EQ(m->missileIgnore & missiles, missiles);
    ASSERT_NE(m->brain, nullptr);
    EXPECT_EQ(m->brain->allegiance, Brain::MONSTER);
    EXPECT_EQ(m->brain->leader.lock(), nullptr);
    EXPECT_FALSE(m->mapInitialised);
    EXPECT_TRUE(m->free);
    // the live window puts it on the entity list, not its making
    EXPECT_TRUE(m->addToEntities);
    EXPECT_FALSE(holds(game->entities, m.get()));
}

TEST_F(MonsterMaking, TheRankComesBeforeTheStatsSoTheyAreDrawnOnce) {
    // A kobold's learning and a champion's proper name both draw from the generator.
    const uint32_t start = 4242;
    // A plain character with the same race, level and rank serves as the yardstick. The rank is
    // set before setStats(), and the seed is set just before the draws, so whatever building the
    // character did to the generator doesn't count.
    Character reference;
    reference.name = Character::KOBOLD;
    reference.level = 3;
    reference.rank = Character::CHAMPION;
    game->random.r = start;
    reference.setStats();
    // then its brain's own draws, which come after the stats
    Brain referenceBrain(&reference, Brain::MONSTER);
    const uint32_t after = game->random.r;

    game->random.r = start;
    auto m = monster(Character::KOBOLD, 3, Character::CHAMPION);
    EXPECT_EQ(m->uniqueNameStr, reference.uniqueNameStr);
    EXPECT_FALSE(m->uniqueNameStr.empty());
    EXPECT_DOUBLE_EQ(m->totalHealth, reference.totalHealth);
    EXPECT_DOUBLE_EQ(m->attack, reference.attack);
    // The generator's final state catches what the values alone might hide: stats drawn a second
    // time, or a missing draw, would leave it somewhere else even if name, health and attack
    // agreed.
    EXPECT_EQ(uint32_t(game->random.r), after);
}

TEST_F(MonsterMaking, AnEliteFliesItsBannerBehindItsGraphics) {
    auto normal = monster(Character::UMBER_HULK, 3);
    auto elite = monster(Character::UMBER_HULK, 3, Character::ELITE);
    EXPECT_EQ(normal->bannerGfx, nullptr);
    ASSERT_NE(elite->bannerGfx, nullptr);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(elite->gfx);
    ASSERT_NE(holder, nullptr);
    // Children are drawn from index 0 upwards, so the first child lies behind the rest of the
    // graphics.
    EXPECT_EQ(holder->getChildAt(0), elite->bannerGfx);
    EXPECT_EQ(elite->nameToString(), "hulk patriarch");
    EXPECT_DOUBLE_EQ(elite->totalHealth, normal->totalHealth * 4);
}

TEST_F(MonsterMaking, AnEliteBansheeWalksThroughWalls) {
    // Built directly and not through monster(), whose body() would add a plain collider if there
    // were none and so blur which kind the constructor chose. The feet are expected at the y
    // passed in, 80.
    auto m = std::make_shared<Monster>(game->library->getCharacterGfx(Character::BANSHEE), 100.0,
                                       80.0, Character::BANSHEE, 5, Loot{}, Character::ELITE);
    if (!m->collider) GTEST_SKIP() << "bodies come with the character's constructor";
    EXPECT_NE(dynamic_cast<FilterCollider*>(m->collider.get()), nullptr);
    EXPECT_TRUE(m->collider->properties & Collider::MONSTER);
    EXPECT_EQ(m->collider->stompProperties, Collider::PLAYER | Collider::MINION);
    EXPECT_DOUBLE_EQ(m->collider->y + m->collider->height, 80.0);
}

TEST_F(MonsterMaking, TheReaderStandsItOnItsTileInItsRacesClip) {
    const Amf3Value record = Content::characterXML(17, Character::ORC, Character::MONSTER, 6);
    // The rank is added to the finished record, so the banner checked below can appear only if the
    // reader takes the rank from the attribute.
    record.xml().append_attribute("rank") = Character::ELITE;
    auto m = std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(2, 3, record));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->gfx, nullptr);
    EXPECT_NE(m->bannerGfx, nullptr);
    EXPECT_EQ(m->mapX, 2);
    EXPECT_EQ(m->mapY, 3);
    if (!m->collider) return; // bodies come with the character's constructor
    // For tile (2, 3) the body's middle is at 2.5 * 16 = 40 and its feet are at 4 * 16 = 64, the
    // lower edge of the tile.
    EXPECT_DOUBLE_EQ(m->collider->x + m->collider->width / 2, 2.5 * 16);
    EXPECT_DOUBLE_EQ(m->collider->y + m->collider->height, 4 * 16.0);
    EXPECT_TRUE(m->collider->properties & Collider::MONSTER);
}

TEST_F(MonsterMaking, ItsRecordListsItsLootAfterItsEffectsAndReadsBack) {
    Loot loot = {weapon(Item::MELEE, 0, 2), std::make_shared<Item>(3, Item::ARMOUR, 5)};
    auto m = monster(Character::ORC, 3, Character::CHAMPION, loot);
    // The effect is added after the loot was handed over, yet it must come first in the record;
    // the order written doesn't depend on the order in which things were acquired.
    m->effects.push_back(std::make_shared<Effect>(Effect::HASTE, 2, Effect::EATEN));
    const Amf3Value xml = m->toXML();
    if (!xml.isXml()) GTEST_SKIP() << "the character record comes with the character's own";
    std::vector<std::string> children;
    for (const auto& child : xml.xml().children())
        children.push_back(child.name());
    EXPECT_EQ(children, (std::vector<std::string>{"effect", "item", "item"}));

    // The tile is given to the reader separately from the record, so it need not match where the
    // monster stood when it was written.
    auto back = std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(4, 2, xml));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rank, Character::CHAMPION);
    EXPECT_EQ(back->uniqueNameStr, m->uniqueNameStr);
    ASSERT_EQ(back->loot.size(), 2u);
    EXPECT_EQ(back->loot[0]->type, Item::WEAPON);
    EXPECT_EQ(back->loot[0]->level, 2);
    EXPECT_EQ(back->loot[1]->type, Item::ARMOUR);
    EXPECT_EQ(back->loot[1]->level, 5);
}

// --- arming ---

class MonsterArming : public MonsterFixture {};

TEST_F(MonsterArming, TakesTheFirstOfEachKindInLootOrder) {
    struct Case {
        const char* what;
        const char* loot;
        int weapon, armour, throwable; // loot indices, -1 none
    };
    const Case cases[] = {
        {"sword, armour and a throwing weapon fill every slot", "sat", 0, 1, 2},
        {"a lone throwing weapon is the main weapon", "t", 0, -1, -1},
        {"a second throwing weapon is the throwable", "tt", 0, -1, 1},
        {"a sword after a throwing weapon stays in the loot", "ts", 0, -1, -1},
        {"a throwing weapon after a sword is the throwable", "st", 0, -1, 1},
        {"indifference is never worn", "ia", -1, 1, -1},
        {"indifference alone leaves the armour off", "i", -1, -1, -1},
        {"the first of each kind", "aasstt", 2, 0, 4},
        {"runes stay in the loot", "rs", 1, -1, -1},
        {"no loot, no arms", "", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loot loot = lootOf(c.loot);
        auto m = monster(Character::ORC, 2, Character::NORMAL, loot);
        // Arming happens here and not in the constructor. These monsters don't pass through a live
        // window, so the test has to make the call itself.
        m->mapInit();
        EXPECT_TRUE(m->mapInitialised);
        auto at = [&](int i) { return i < 0 ? nullptr : loot[size_t(i)]; };
        EXPECT_EQ(m->weapon, at(c.weapon));
        EXPECT_EQ(m->armour, at(c.armour));
        EXPECT_EQ(m->throwable, at(c.throwable));
        // the loot keeps everything, worn or not, in its order
        EXPECT_EQ(m->loot, loot);
        for (int i = 0; i < int(loot.size()); ++i) {
            const bool worn = i == c.weapon || i == c.armour || i == c.throwable;
            // Checked both ways: a worn item must be marked as equipped and the others must not.
            // With "aasstt" the items at 0, 2 and 4 are worn, while 1, 3 and 5 must stay unmarked.
            EXPECT_EQ(loot[size_t(i)]->location == Item::EQUIPPED, worn) << i;
        }
    }
}

// --- parking ---

// A live window of its own over empty layers, the collision world as large as the level.
class MonsterParking : public MonsterFixture {
  protected:
    // In tiles of 16 pixels the level is 1280 by 960, while the window below is 320 by 240, or 20
    // by 15 tiles. That leaves plenty of level outside the view to park in.
    static constexpr int W = 80, H = 60;
    std::shared_ptr<Sprite> canvas = std::make_shared<Sprite>();
    // Kept here as well as given to the tile manager, so cell() can show what the manager takes
    // out of a cell and what parking puts back.
    std::shared_ptr<MapTileManager::StoredLayers> stored;
    std::shared_ptr<MapTileManager> tiles;

    void SetUp() override {
        MonsterFixture::SetUp();
        stored = std::make_shared<MapTileManager::StoredLayers>(
            3, MapTileManager::Grid(H, std::vector<MapCell>(W)));
        tiles = std::make_shared<MapTileManager>(game.get(), canvas, 16, W, H, 320, 240);
        tiles->setLayers(stored);
        tiles->layerToBitmapData(MapTileManager::BACKGROUND_LAYER);
        tiles->layerToBitmapData(MapTileManager::BLOCK_LAYER);
        game->mapTileManager = tiles;
        // Replaces the base fixture's world with one that covers all 80 by 60 tiles; the monsters
        // of these tests stand at columns and rows that need the full size.
        game->world = std::make_shared<CollisionWorld>(W, H, 16);
        game->entities.clear();
    }
    MapCell& cell(int x, int y) {
        return (*stored)[MapTileManager::ENTITY_LAYER][size_t(y)][size_t(x)];
    }
    // The canvas moves against the view, so looking at (x, y) puts it at (-x, -y). The manager's
    // main() must follow, as it is what makes the live window catch up.
    void viewAt(double x, double y) {
        canvas->x = -x;
        canvas->y = -y;
        tiles->main();
    }
    // A monster parked in its cell, as the level's content leaves it.
    std::shared_ptr<Monster> parked(int x, int y, Loot loot) {
        // Unlike monster(), this enters neither the collision world nor the Brain list. The cell
        // is the one place that holds it until the window reaches it, so the tests can see the
        // manager do the registering.
        auto m = std::make_shared<Monster>(game->library->getCharacterGfx(Character::ORC),
                                           (x + 0.5) * 16, (y + 1) * 16.0, Character::ORC, 2,
                                           std::move(loot));
        body(*m, x, y);
        m->mapZ = Map::ENTITIES;
        cell(x, y).add(m);
        return m;
    }
};

TEST_F(MonsterParking, StraysBeyondTheWindowParksAndComesBackArmedOnce) {
    const Loot loot = lootOf("sa");
    auto m = parked(45, 32, loot);
    tiles->init(40, 30);
    // Read after init() has placed the view, with the sign turned back, so viewAt() can later
    // return to exactly this spot.
    const double homeX = -canvas->x, homeY = -canvas->y;
    ASSERT_TRUE(m->active);
    EXPECT_TRUE(m->mapInitialised);
    EXPECT_EQ(m->weapon, loot[0]);
    EXPECT_EQ(m->armour, loot[1]);
    EXPECT_EQ(count(Brain::monsterCharacters, m.get()), 1u);
    EXPECT_TRUE(holds(game->entities, m.get()));
    EXPECT_TRUE(holds(game->world->colliders, m->collider.get()));
    // the cell lets a free monster go
    EXPECT_TRUE(cell(45, 32).empty());

    viewAt(0, 0);
    // A precondition, hence ASSERT: the body must lie outside the window even with the border
    // added, or main() would rightly leave the monster active. It stands around x = 728 and the
    // window now ends at 320.
    ASSERT_FALSE(tiles->intersects(*m->collider, Monster::STRAY_BORDER));
    m->main();
    EXPECT_FALSE(m->active);
    EXPECT_FALSE(holds(Brain::monsterCharacters, m.get()));
    EXPECT_FALSE(holds(game->world->colliders, m->collider.get()));
    EXPECT_EQ(cell(45, 32).object(), m);

    // Its sword taken off while parked: coming back must not arm it again.
    m->unequip(loot[0]);
    // Coming back restores the brain's registration and the collider but must not run the arming
    // again: the armour is still worn and the weapon slot stays empty.
    viewAt(homeX, homeY);
    EXPECT_TRUE(m->active);
    EXPECT_EQ(count(Brain::monsterCharacters, m.get()), 1u);
    EXPECT_TRUE(holds(game->world->colliders, m->collider.get()));
    EXPECT_EQ(m->weapon, nullptr);
    EXPECT_EQ(m->armour, loot[1]);
}

TEST_F(MonsterParking, TheWindowIsGrownByTwoTiles) {
    tiles->init(40, 30);
    struct Case {
        const char* what;
        double beyond; // pixels past the window's right edge, to the body's left edge
        bool parks;
    };
    const Case cases[] = {
        {"inside the window", -40, false},
        {"31 pixels beyond", 31, false},
        {"32 pixels beyond", 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = monster(Character::ORC, 2);
        // the brains are not under test here
        m->brain = nullptr;
        m->active = true;
        // The body is placed by its left edge. With a border of 32 pixels, 31 beyond still
        // overlaps by one pixel and stays, while 32 merely touches the border and parks.
        m->collider->x = tiles->scrollBottomrightX + c.beyond;
        m->collider->y = tiles->scrollTopleftY + 64;
        // The body was moved by hand, so its tile is worked out again from its middle; otherwise
        // the monster would still claim the tile it was made on.
        m->mapX = int((m->collider->x + m->collider->width / 2) / 16);
        m->mapY = int((m->collider->y + m->collider->height / 2) / 16);
        m->main();
        EXPECT_EQ(!m->active, c.parks);
        EXPECT_EQ(holds(Brain::monsterCharacters, m.get()), !c.parks);
        if (!c.parks) {
            EXPECT_DOUBLE_EQ(m->tileCenter, (m->mapX + 0.5) * 16);
        }
    }
}

// --- the enemy health bar ---

TEST_F(MonsterFixture, TheEnemyBarFollowsOnlyTheRoguesVictim) {
    // the play screen's bar, without the play screen
    game->enemyHealthBar = std::make_shared<ProgressBar>(0, 0, 27, 17);
    ProgressBar& bar = *game->enemyHealthBar;
    auto m = monster(Character::TROLL, 4);
    auto other = monster(Character::TROLL, 4, Character::NORMAL, {}, 8);
    // Gives the bar a known start, full and hidden, so a change seen afterwards can come only from
    // the blows below.
    bar.setValue(1, 1);
    bar.deactivate();

    rogue->victim = other;
    m->applyDamage(m->totalHealth * 0.25, "rogue", 0, false, rogue.get());
    EXPECT_DOUBLE_EQ(bar.value, 1);
    EXPECT_FALSE(bar.active);

    rogue->victim = m;
    // The second quarter brings the health to 1 - 0.25 - 0.25 = 0.5. The first blow did hurt this
    // monster, but the bar ignored it because the rogue's victim was the other one.
    m->applyDamage(m->totalHealth * 0.25, "rogue", 0, false, rogue.get());
    EXPECT_NEAR(bar.value, m->health / m->totalHealth, 1e-9);
    EXPECT_NEAR(bar.value, 0.5, 1e-9);
    EXPECT_TRUE(bar.active);

    noDebris();
    m->applyDamage(m->totalHealth, "rogue", 0, false, rogue.get());
    EXPECT_FALSE(m->active);
    EXPECT_FALSE(bar.active);
}

// --- death ---

class MonsterDeath : public MonsterFixture {};

TEST_F(MonsterDeath, DropsItsLootAtItsTileAndLeavesTheMonsterSide) {
    const Loot loot = lootOf("sar");
    auto m = monster(Character::ORC, 2, Character::NORMAL, loot, 7);
    // Arms it first, so the sword and armour are worn and the rune is merely carried; death has to
    // drop both sorts and empty the slots.
    m->mapInit();
    noDebris();
    m->death("rogue");
    EXPECT_FALSE(m->active);
    EXPECT_TRUE(m->loot.empty());
    EXPECT_EQ(m->weapon, nullptr);
    EXPECT_EQ(m->armour, nullptr);
    // The test's own vector keeps the items within reach after the monster's loot has been
    // emptied.
    for (const auto& item : loot) {
        EXPECT_EQ(item->location, Item::DROPPED);
        EXPECT_EQ(item->mapX, 7);
        EXPECT_EQ(item->mapY, ROW);
        EXPECT_TRUE(holds(game->items, item.get()));
    }
    EXPECT_FALSE(holds(Brain::monsterCharacters, m.get()));
    // nothing more happens to the dead
    const int lines = linesPrinted();
    m->death("rogue");
    EXPECT_EQ(linesPrinted(), lines);
}

TEST_F(MonsterDeath, TheLastCountedMonsterClearsTheLevel) {
    game->map = std::make_shared<Map>(0);
    game->map->completionCount = 2;
    auto first = monster(Character::KOBOLD, 1);
    auto second = monster(Character::KOBOLD, 1, Character::NORMAL, {}, 8);
    noDebris();
    first->death("rogue");
    EXPECT_EQ(game->map->completionCount, 1);
    EXPECT_FALSE(game->map->cleared);
    second->death("rogue");
    EXPECT_EQ(game->map->completionCount, 0);
    EXPECT_TRUE(game->map->cleared);
    EXPECT_EQ(lastLine(), shown("level 0 cleared"));

    // a level with nothing to count is never cleared by a death
    game->map->cleared = false;
    // The count is already at zero and must stay there: it may not go down to -1, and reaching
    // this death with a count of zero must not clear the level again.
    monster(Character::KOBOLD, 1)->death("rogue");
    EXPECT_EQ(game->map->completionCount, 0);
    EXPECT_FALSE(game->map->cleared);
}

TEST_F(MonsterDeath, TheEliteUmberHulkGetsUpWhileLevelsRemain) {
    struct Case {
        // The hulk starts at level 4 and gets up as long as the level left is not below zero.
        // Losses of 1, 1 and 2 leave 3, 2 and 0, which is three revivals; a further 3 would leave
        // -3, and it stays dead.
        std::vector<int> losses; // levels lost at each death, 1 to 3
        int revivals;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, 4}, {{3, 3}, 1}, {{2, 1, 2}, 2}, {{1, 1, 2, 3}, 3}, {{1, 3, 1}, 2},
    };
    noDebris();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revivals);
        const Loot loot = lootOf("sa");
        auto m = monster(Character::UMBER_HULK, 4, Character::ELITE, loot);
        m->mapInit();
        m->xpReward = 40;
        // Taken before the first death, since the revived hulk is measured against these values
        // even though its level has dropped.
        const double total = m->totalHealth, attack = m->attack;
        rogue->gains.clear();
        int deaths = 0;
        for (int loss : c.losses) {
            if (!m->active) break;
            const int lines = linesPrinted();
            // Puts the draw inside the third that belongs to the wanted loss: 0.1 for one level,
            // about 0.43 for two and about 0.77 for three. The extra 0.1 keeps it off the borders
            // between the thirds.
            drawNext((loss - 1) / 3.0 + 0.1);
            // One point more than the health leaves it at -1. Revival adds the full health to
            // that, which is why total - 1 is expected below.
            m->applyDamage(m->health + 1, "rogue");
            ++deaths;
            EXPECT_EQ(linesPrinted(), lines + 1);
            if (!m->active) break;
            // what the blow took below nothing stays lost
            EXPECT_DOUBLE_EQ(m->health, total - 1);
            EXPECT_TRUE(holds(game->world->colliders, m->collider.get()));
            EXPECT_TRUE(holds(Brain::monsterCharacters, m.get()));
            // the stats of its first level stay
            EXPECT_DOUBLE_EQ(m->totalHealth, total);
            EXPECT_DOUBLE_EQ(m->attack, attack);
            // its loot went at the first death
            EXPECT_TRUE(m->loot.empty());
        }
        EXPECT_FALSE(m->active);
        EXPECT_EQ(deaths, c.revivals + 1);
        EXPECT_FALSE(holds(Brain::monsterCharacters, m.get()));
        // an elite is worth three times its reward, halved at every revival
        ASSERT_EQ(int(rogue->gains.size()), deaths);
        // With a reward of 40 the first death pays 120, then 60, 30, 15 and 7.5 for the fifth.
        for (int i = 0; i < deaths; ++i)
            EXPECT_DOUBLE_EQ(rogue->gains[size_t(i)], 120.0 / (1 << i)) << i;
        // Exactly once, although the hulk dies several times: a later death must not drop the same
        // items again.
        for (const auto& item : loot)
            EXPECT_EQ(count(game->items, item.get()), 1u);
    }
}

// --- butchering ---

class MonsterButchering : public MonsterFixture {
  protected:
    // Killed by a melee blow of the killer with the next draw at v.
    void killWithDraw(const std::shared_ptr<Monster>& m, Character& killer, double v) {
        // The debris has to be off before the draw is set, or it could use up the value meant for
        // the heart. Passing the killer itself, and not just its name, is what allows butchering.
        noDebris();
        drawNext(v);
        m->applyDamage(m->health + 1, killer.nameToString(), 0, false, &killer);
    }
};

TEST_F(MonsterButchering, TheChanceByKillerWeaponAndRace) {
    struct Case {
        const char* what;
        bool byMinion;
        int killerRace;
        // Zero is not the same as negative: it means a weapon in hand with no butchering of its
        // own. For the minion that lowers the chance from 0.2 bare-handed to 0.05.
        double weaponButcher; // < 0: bare-handed
        double chance;
    };
    const Case cases[] = {
        {"the rogue bare-handed", false, Character::ROGUE, -1, 0.25},
        {"the rogue with a butchering weapon", false, Character::ROGUE, 0.2, 0.3},
        {"the minion bare-handed", true, Character::ROGUE, -1, 0.2},
        {"a gnoll minion bare-handed", true, Character::GNOLL, -1, 0.3},
        {"the minion with a plain weapon", true, Character::ROGUE, 0, 0.05},
    };
    for (const Case& c : cases) {
        // Each chance is tested from both sides, a millionth below and above, which pins the
        // threshold without relying on what happens at exact equality.
        for (bool below : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (below ? ", draw below" : ", draw above"));
            Character& killer = c.byMinion ? static_cast<Character&>(*game->minion)
                                           : static_cast<Character&>(*rogue);
            // The rogue and the minion are shared by the cases, so race and weapon are set afresh
            // each time. The race also feeds nameToString(), which the expected line uses.
            killer.name = c.killerRace;
            killer.weapon.reset();
            if (c.weaponButcher >= 0) {
                killer.weapon = weapon(Item::MELEE);
                killer.weapon->butcher = c.weaponButcher;
            }
            // Clears hearts left by an earlier case, so the floor count below concerns this kill
            // alone.
            game->items.clear();
            auto m = monster(Character::KOBOLD, 2);
            const int lines = linesPrinted();
            killWithDraw(m, killer, below ? c.chance - 1e-6 : c.chance + 1e-6);
            const bool torn = lastLine().find(shown(" tore out ")) != std::string::npos;
            EXPECT_EQ(torn, below);
            // A death prints one line and a torn-out heart adds a second.
            EXPECT_EQ(linesPrinted(), lines + (below ? 2 : 1));
            if (below) {
                EXPECT_EQ(lastLine(), shown(killer.nameToString() + " tore out a kobold heart"));
            }
            // the minion's heart lies where the monster fell; the rogue's is in her pack
            EXPECT_EQ(heartsOnTheFloor(), below && c.byMinion ? 1u : 0u);
            killer.weapon.reset();
        }
    }
}

TEST_F(MonsterButchering, TheMinionsHeartLiesOnTheFloorOfTheMonstersTile) {
    auto m = monster(Character::GNOLL, 2, Character::NORMAL, {}, 9);
    // A draw of 0 lies below every chance in the table above, so the heart is certain.
    killWithDraw(m, *game->minion, 0);
    ASSERT_EQ(heartsOnTheFloor(), 1u);
    // The gnoll carried no loot, so the heart is the last item added to the game.
    auto heart = std::dynamic_pointer_cast<Item>(game->items.back());
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->name, Character::GNOLL);
    EXPECT_EQ(heart->level, 0);
    EXPECT_EQ(heart->location, Item::DROPPED);
    EXPECT_EQ(heart->mapX, 9);
    EXPECT_EQ(heart->mapY, ROW);
}

TEST_F(MonsterButchering, TheHeartLineTakesItsArticleFromTheRace) {
    struct Case {
        int race;
        const char* line;
    };
    const Case cases[] = {
        {Character::ORC, "rogue tore out an orc heart"},
        {Character::UMBER_HULK, "rogue tore out an umber hulk heart"},
        {Character::KOBOLD, "rogue tore out a kobold heart"},
        {Character::GNOLL, "rogue tore out a gnoll heart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto m = monster(c.race, 2);
        // the rogue takes her heart without a pick-up line
        const int lines = linesPrinted();
        killWithDraw(m, *rogue, 0);
        EXPECT_EQ(lastLine(), shown(c.line));
        // One line for the death and one for the heart; a pick-up line would make it three.
        EXPECT_EQ(linesPrinted(), lines + 2);
        EXPECT_EQ(heartsOnTheFloor(), 0u);
    }
}

TEST_F(MonsterButchering, OnlyABlowThatNamesItsKillerButchers) {
    // A missile, a smite or an effect hands no killer down: the rogue's shot leaves no heart
    // and draws nothing for one.
    auto m = monster(Character::KOBOLD, 2);
    noDebris();
    drawNext(0);
    // Read after drawNext(), which itself changes the generator, so that only draws made by the
    // death are counted.
    const uint32_t before = game->random.r;
    m->applyDamage(m->health + 1, "rogue");
    EXPECT_FALSE(m->active);
    EXPECT_EQ(drawsSince(before), 0);
    EXPECT_EQ(lastLine().find(shown("tore out")), std::string::npos);
    EXPECT_EQ(heartsOnTheFloor(), 0u);

    // nor does a killer outside the rogue's party
    auto other = monster(Character::ORC, 2, Character::NORMAL, {}, 8);
    auto victim = monster(Character::KOBOLD, 2, Character::NORMAL, {}, 9);
    // Here a killer is handed down and the draw would favour a heart, so its absence comes from
    // who the killer is.
    killWithDraw(victim, *other, 0);
    EXPECT_EQ(lastLine().find(shown("tore out")), std::string::npos);
}
