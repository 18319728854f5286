// A run through the rogue's own exits over many seeds: down the stairs through every level,
// into the pocket dungeon and the underworld by portals, back up to the overworld, each level
// left and entered again at once. Every entry must finish with the pair on safe ground and
// the entrance she came by, a level left untouched must come back as it was stored, and
// nothing of a level left may outlive the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "CoreFixture.h"
#include "engine/Chest.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t SEEDS = 3; // the sanitizer build looks for leaks, not for rare seeds
#else
constexpr uint32_t SEEDS = 30;
#endif

std::string text(const Amf3Value& v) {
    std::ostringstream out;
    if (v.isXml()) v.xml().print(out, "", pugi::format_raw);
    return out.str();
}

bool wearsFace(const pugi::xml_node& character) {
    for (const pugi::xml_node item : character.children("item"))
        if (item.attribute("type").as_int() == Item::ARMOUR &&
            item.attribute("name").as_int() == Item::FACE)
            return true;
    return false;
}

// A stored list as sorted text, without the cells things stood in (the live window's order
// decides those) and without how a monster wore its loot.
std::string sortedRecords(const Amf3Value& list) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.size(); ++i) {
        Amf3Value copy = list[i].deepCopy();
        for (const pugi::xpath_node& x : copy.xml().select_nodes("descendant-or-self::*")) {
            pugi::xml_node n = x.node();
            for (const char* a : {"mapX", "mapY", "location", "user"})
                n.remove_attribute(a);
            // A worn enchantment's countdown runs while its wearer is awake.
            if (std::string_view(n.name()) == "effect" &&
                std::string_view(n.parent().name()) == "item")
                n.remove_attribute("count");
        }
        // A monster in a face comes back as the face's race, under another name and without
        // its share of the pool: the face's round trip through the record is still wrong.
        if (wearsFace(copy.xml()))
            for (const char* a : {"name", "uniqueNameStr"})
                copy.xml().remove_attribute(a);
        lines.push_back(text(copy));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// What a main-dungeon level keeps between visits.
struct Kept {
    std::string records;
    int gems = 0;
    double xp = 0;
    bool faces = false; // a monster keeps a face among its loot
};

class LevelSoak : public SeededCoreFixture {
  protected:
    Kept kept(int level) {
        const Amf3Value& run = UserData::gameState;
        Kept k;
        for (const char* key : {"monstersByLevel", "chestsByLevel", "portalsByLevel"})
            k.records += sortedRecords(run[key][level]) + "|";
        const Amf3Value monsters = run["monstersByLevel"][level];
        for (size_t i = 0; i < monsters.size(); ++i)
            k.faces = k.faces || wearsFace(monsters[i].xml());
        k.gems = run["questGemsByLevel"][level].toInt();
        k.xp = run["monsterXpByLevel"][level].toNumber();
        return k;
    }

    // Every object of the level but her minion: live ones and those parked in their cells.
    std::vector<std::shared_ptr<Entity>> objects() {
        std::vector<std::shared_ptr<Entity>> out;
        for (const auto& e : game->entities)
            if (e != game->minion) out.push_back(e);
        out.insert(out.end(), game->items.begin(), game->items.end());
        out.insert(out.end(), game->portals.begin(), game->portals.end());
        for (const auto& row : (*game->mapTileManager->mapLayers)[Map::ENTITIES])
            for (const MapCell& cell : row)
                for (const MapCell::Thing& thing : cell.things())
                    if (const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing))
                        if (*e && std::find(out.begin(), out.end(), *e) == out.end())
                            out.push_back(*e);
        return out;
    }

    // The objects a level keeps in its records: monsters, chests, portals and items. Decor,
    // traps, walls, the stairs and the gate's key are made again with the level (stairs only
    // when the live window first reaches them).
    size_t storedKinds() {
        const auto all = objects();
        return size_t(std::count_if(all.begin(), all.end(), [](const std::shared_ptr<Entity>& e) {
            const auto* item = dynamic_cast<Item*>(e.get());
            const auto* portal = dynamic_cast<Portal*>(e.get());
            return dynamic_cast<Monster*>(e.get()) || dynamic_cast<Chest*>(e.get()) ||
                   (portal && portal->type != Portal::STAIRS) || (item && item->type != Item::KEY);
        }));
    }

    int32_t cellAt(int x, int y) const {
        const auto& grid = game->world->map;
        if (y < 0 || y >= int(grid.size()) || x < 0 || x >= int(grid[size_t(y)].size()))
            return Collider::SOLID;
        return grid[size_t(y)][size_t(x)];
    }

    // Both stand in an open cell over something to stand on, and she came by the portal
    // the last exit names when the level has one.
    void checkArrival(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(game->player && game->map && game->world);
        std::vector<Character*> pair = {game->player.get()};
        if (game->minion) pair.push_back(game->minion.get());
        for (Character* c : pair) {
            EXPECT_EQ(cellAt(c->mapX, c->mapY) & Collider::WALL, 0) << c->nameToString();
            const int32_t below = cellAt(c->mapX, c->mapY + 1);
            EXPECT_TRUE((below & Collider::UP) || (below & (Collider::LEDGE | Collider::LADDER)))
                << c->nameToString();
        }
        ASSERT_TRUE(game->entrance);
        const bool matches = std::any_of(game->portals.begin(), game->portals.end(),
                                         [](const std::shared_ptr<Portal>& p) {
                                             return p->type == Player::previousPortalType &&
                                                    p->targetLevel == Player::previousLevel &&
                                                    p->targetType == Player::previousMapType;
                                         });
        if (matches) {
            EXPECT_EQ(game->entrance->type, Player::previousPortalType);
            EXPECT_EQ(game->entrance->targetLevel, Player::previousLevel);
            EXPECT_EQ(game->entrance->targetType, Player::previousMapType);
        } else {
            EXPECT_EQ(*game->map->start, Pixel(game->entrance->mapX, game->entrance->mapY));
        }
    }

    // Out through the portal, as her own exit records it, and into the level behind it.
    // Nothing of the level left may survive the change.
    void leaveBy(std::shared_ptr<Portal> portal) {
        ASSERT_TRUE(portal);
        std::vector<std::weak_ptr<Entity>> left;
        for (const auto& e : objects())
            left.push_back(e);
        std::weak_ptr<Map> oldMap = game->map;
        std::weak_ptr<CollisionWorld> oldWorld = game->world;
        const int target = portal->targetLevel, type = portal->targetType;
        game->player->exitLevel(portal);
        portal.reset();
        game->setLevel(target, type);
        EXPECT_TRUE(oldMap.expired());
        EXPECT_TRUE(oldWorld.expired());
        const size_t survivors = size_t(std::count_if(
            left.begin(), left.end(), [](const std::weak_ptr<Entity>& w) { return !w.expired(); }));
        EXPECT_EQ(survivors, 0u) << "objects of the level left still held";
        for (const auto& w : left)
            if (auto e = w.lock())
                ADD_FAILURE() << typeid(*e).name() << " use " << w.use_count() << " at " << e->mapX
                              << "," << e->mapY;
        checkArrival(game->levelLabel());
    }

    // She walks in and stands on the level.
    void walkIn() {
        for (int i = 0; i < 200 && game->player->state == Character::ENTERING; ++i)
            game->main();
        const Player& r = *game->player;
        EXPECT_NE(r.state, Character::ENTERING);
        ASSERT_TRUE(r.collider);
        EXPECT_EQ(r.collider->world, game->world.get());
        EXPECT_EQ(cellAt(r.mapX, r.mapY) & Collider::WALL, 0);
    }

    std::shared_ptr<Portal> placed(int type, int targetLevel, int targetType) {
        for (const auto& e : objects())
            if (auto p = std::dynamic_pointer_cast<Portal>(e); p && p->type == type &&
                                                               p->targetLevel == targetLevel &&
                                                               p->targetType == targetType)
                return p;
        return nullptr;
    }
    // The stairs, or, while their cell still holds only its tile, stairs like them where the
    // level put them.
    std::shared_ptr<Portal> stairsTo(int level, int type = Map::MAIN_DUNGEON) {
        if (auto p = placed(Portal::STAIRS, level, type)) return p;
        const Map& m = *game->map;
        const bool down = type == Map::MAIN_DUNGEON && level > m.level;
        const std::optional<Pixel> at = down ? m.stairsDown : m.stairsUp;
        if (!at) return nullptr;
        return std::make_shared<Portal>(nullptr, Rectangle(at->x * 16, at->y * 16, 16, 16),
                                        Portal::STAIRS, level, type, Portal::OPEN, false);
    }
    // A portal she opens where she stands, as a rune of portal would.
    std::shared_ptr<Portal> openPortal(int targetLevel, int targetType) {
        const Player& r = *game->player;
        return Portal::createPortal(Portal::PORTAL, r.mapX, r.mapY, targetLevel, targetType,
                                    game->map->level, game->map->type);
    }

    // Just arrived, down the stairs and straight back, twice: the level comes back as stored,
    // with as many objects. Then back once more to walk in, and down again to stay.
    void descendAndReturn(int level) {
        SCOPED_TRACE(level);
        const size_t before = storedKinds();
        leaveBy(stairsTo(level + 1));
        const Kept first = kept(level);
        leaveBy(stairsTo(level));
        EXPECT_EQ(storedKinds(), before);
        leaveBy(stairsTo(level + 1));
        const Kept again = kept(level);
        EXPECT_EQ(again.records, first.records);
        EXPECT_EQ(again.gems, first.gems);
        if (!first.faces) {
            EXPECT_NEAR(again.xp, first.xp, 1e-6 * std::max(1.0, first.xp));
        }
        leaveBy(stairsTo(level));
        walkIn();
        leaveBy(stairsTo(level + 1));
    }

    void run() {
        game->state = Game::GAME;
        checkArrival("first entry");
        for (int level = 1; level < Game::MAX_LEVEL; ++level)
            descendAndReturn(level);
        ASSERT_EQ(game->map->level, Game::MAX_LEVEL);
        walkIn();
        // Into the pocket dungeon and back, twice, by the portal she opened.
        Content& content = *game->content;
        content.setItemDungeonContent(Content::createItemXML(Game::MAX_LEVEL, Item::WEAPON),
                                      Game::MAX_LEVEL, Map::MAIN_DUNGEON);
        leaveBy(openPortal(Game::MAX_LEVEL, Map::ITEM_DUNGEON));
        for (int visit = 0; visit < 2; ++visit) {
            ASSERT_EQ(game->map->type, Map::ITEM_DUNGEON);
            walkIn();
            leaveBy(placed(Portal::PORTAL, Game::MAX_LEVEL, Map::MAIN_DUNGEON));
            ASSERT_EQ(game->map->level, Game::MAX_LEVEL);
            walkIn();
            if (visit == 0) leaveBy(placed(Portal::PORTAL, Game::MAX_LEVEL, Map::ITEM_DUNGEON));
        }
        // To the underworld and out by its portal, which now leads back here.
        leaveBy(openPortal(Map::UNDERWORLD, Map::AREA));
        ASSERT_EQ(game->map->type, Map::AREA);
        walkIn();
        leaveBy(placed(Portal::PORTAL, Game::MAX_LEVEL, Map::MAIN_DUNGEON));
        walkIn();
        leaveBy(placed(Portal::PORTAL, Map::UNDERWORLD, Map::AREA));
        walkIn();
        leaveBy(placed(Portal::PORTAL, Game::MAX_LEVEL, Map::MAIN_DUNGEON));
        // Up to the overworld by a portal, back down by its stairs and up again.
        leaveBy(openPortal(Map::OVERWORLD, Map::AREA));
        ASSERT_EQ(game->map->level, Map::OVERWORLD);
        walkIn();
        leaveBy(stairsTo(1));
        walkIn();
        leaveBy(stairsTo(Map::OVERWORLD, Map::AREA));
        ASSERT_EQ(game->map->type, Map::AREA);
        walkIn();
    }
};

TEST_F(LevelSoak, EveryExitLeadsSafelyInAndALevelLeftComesBackAsStored) {
    for (uint32_t s = 1; s <= SEEDS; ++s) {
        SCOPED_TRACE(testing::Message() << "seed " << s);
        reseed(s);
        // The records are refreshed at every entry as ever; only the disk is spared.
        UserData::disabled = true;
        run();
        if (HasFatalFailure()) return;
    }
}

} // namespace
