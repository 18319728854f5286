// A level's stored content placed in its entity layer on every build: chests on free
// surfaces off ladders, monsters in batches by family, the demon boss, quest gems, and in
// the areas the loose items and the overworld's chest. Every search is bounded and loses
// nothing: what finds no free surface shares a cell already taken.
#include <algorithm>
#include <array>
#include <cstring>

// GCC 12 sees a variant's storage through a grown cell list inlined here and warns of an
// index out of bounds that cannot happen.
#pragma GCC diagnostic ignored "-Warray-bounds"

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Balrog.h"
#include "engine/Chest.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/Monster.h"
#include "geom/Tile.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "level/Room.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "util/Rng.h"
#include "util/randomiseArray.h"

namespace {

using Grid = Content::TileGrid;
using RoomList = std::vector<std::shared_ptr<Room>>;

// The race table's families, in the order the groups are placed.
const std::array<const char*, 8> FAMILIES = {"human", "goblinoid", "fae",  "undead",
                                             "hulk",  "serpent",   "mage", "demon"};
constexpr int CHEST_TRIES = 100;
constexpr int GEM_TRIES = 1000;

void trace(const std::string& line) {
    if (Game::trace) Game::trace(line);
}

std::string levelName(int mapLevel, int mapType) {
    return Map::getName(mapLevel, mapType) + " " + std::to_string(mapLevel);
}

bool isElement(const Amf3Value& v, const char* name) {
    return v.isXml() && v.xml() && std::strcmp(v.xml().name(), name) == 0;
}

// The family's place in FAMILIES, or -1.
int familyOf(int race) {
    const nlohmann::json& stats = Character::stats;
    if (!stats.is_object() || !stats.contains("groups")) return -1;
    const auto& groups = stats["groups"];
    if (!groups.is_array() || race < 0 || static_cast<size_t>(race) >= groups.size() ||
        !groups[static_cast<size_t>(race)].is_string())
        return -1;
    const std::string family = groups[static_cast<size_t>(race)].get<std::string>();
    for (size_t i = 0; i < FAMILIES.size(); ++i)
        if (family == FAMILIES[i]) return static_cast<int>(i);
    return -1;
}

// The placements of one build: the rooms in their shuffled order and the cells taken, in
// placing order, which what finds no free surface shares.
struct Placing {
    int mapType;
    int mapLevel;
    Grid& entities;
    Rng& random;
    RoomList rooms;
    std::vector<Pixel> taken;
    size_t shared = 0;
};

// The room list without the last start room, the secret rooms added, shuffled.
RoomList roomList(const MapBitmap& bitmap, Rng& random) {
    RoomList rooms = bitmap.rooms;
    for (size_t i = rooms.size(); i-- > 0;)
        if (rooms[i]->start) {
            rooms.erase(rooms.begin() + static_cast<long>(i));
            break;
        }
    if (bitmap.leftSecretRoom) rooms.push_back(bitmap.leftSecretRoom);
    if (bitmap.rightSecretRoom) rooms.push_back(bitmap.rightSecretRoom);
    randomiseArray(rooms, random);
    return rooms;
}

// A cell already taken, in placing order; without one, the first room's floor.
Pixel sharedCell(Placing& p) {
    trace("no free surface left on " + levelName(p.mapLevel, p.mapType) + "; sharing a cell");
    if (!p.taken.empty()) return p.taken[p.shared++ % p.taken.size()];
    if (!p.rooms.empty())
        return Pixel(p.rooms.front()->x, p.rooms.front()->y + p.rooms.front()->height - 1);
    return Pixel(1, 1);
}

// Stores the object in its cell, taking the surface there (if any) out of the pool.
void place(Placing& p, const std::shared_ptr<Entity>& e, const Pixel& cell, bool takeSurface) {
    Map::parkIn(p.entities, e, cell.x, cell.y);
    if (takeSurface) Surface::removeSurface(cell.x, cell.y);
    p.taken.push_back(cell);
}

// The first free surface in room order, ladders allowed or not.
std::shared_ptr<Surface> firstSurface(const Placing& p, bool ladders) {
    for (const auto& room : p.rooms)
        for (const auto& s : room->surfaces)
            if (ladders || !(s->properties & Collider::LADDER)) return s;
    return nullptr;
}

std::shared_ptr<Surface> chestSurface(Placing& p) {
    for (int t = 0; t < CHEST_TRIES && !p.rooms.empty(); ++t) {
        const Room& room =
            *p.rooms[static_cast<size_t>(p.random.rangeInt(static_cast<double>(p.rooms.size())))];
        if (room.surfaces.empty()) continue;
        const auto& s = room.surfaces[static_cast<size_t>(
            p.random.rangeInt(static_cast<double>(room.surfaces.size())))];
        if (!(s->properties & Collider::LADDER)) return s;
    }
    return firstSurface(p, false);
}

void placeChests(Placing& p, const std::vector<Amf3Value>& chests) {
    for (const Amf3Value& record : chests) {
        const std::shared_ptr<Surface> s = chestSurface(p);
        const Pixel cell = s ? Pixel(s->x, s->y) : sharedCell(p);
        auto chest = std::dynamic_pointer_cast<Chest>(
            Content::XMLToEntity(cell.x, cell.y, record, p.mapLevel, p.mapType));
        if (!chest) continue;
        chest->mimicInit(p.mapType, p.mapLevel);
        place(p, chest, cell, s != nullptr);
    }
}

void placeMonster(Placing& p, const Amf3Value& record, const Pixel& cell, bool takeSurface,
                  double share) {
    auto monster = std::dynamic_pointer_cast<Character>(
        Content::XMLToEntity(cell.x, cell.y, record, p.mapLevel, p.mapType));
    if (!monster) return;
    monster->xpReward = share;
    place(p, monster, cell, takeSurface);
}

// A group that a whole round of rooms could not take: one to a free surface in room order,
// the rest sharing taken cells.
void placeInRoomOrder(Placing& p, std::vector<Amf3Value>& group, double share) {
    while (!group.empty()) {
        const std::shared_ptr<Surface> s = firstSurface(p, true);
        const Pixel cell = s ? Pixel(s->x, s->y) : sharedCell(p);
        placeMonster(p, group.back(), cell, s != nullptr, share);
        group.pop_back();
    }
}

// One group in batches, room after room from the cursor, which the next group continues.
void placeGroup(Placing& p, std::vector<Amf3Value>& group, double mean, size_t& cursor,
                double share) {
    size_t idle = 0;
    while (!group.empty()) {
        if (p.rooms.empty() || idle >= p.rooms.size()) return placeInRoomOrder(p, group, share);
        Room& room = *p.rooms[cursor];
        cursor = (cursor + 1) % p.rooms.size();
        if (room.surfaces.empty()) {
            ++idle;
            continue;
        }
        int n = static_cast<int>(mean * 0.5 + p.random.range(mean * 1.5));
        n = std::clamp(n, 1, static_cast<int>(group.size()));
        if (n > static_cast<int>(room.surfaces.size()))
            n = static_cast<int>(room.surfaces.size()) - 2;
        int placed = 0;
        for (; placed < n && !room.surfaces.empty(); ++placed) {
            const std::shared_ptr<Surface> s = room.surfaces[static_cast<size_t>(
                p.random.rangeInt(static_cast<double>(room.surfaces.size())))];
            placeMonster(p, group.back(), Pixel(s->x, s->y), true, share);
            group.pop_back();
        }
        idle = placed > 0 ? 0 : idle + 1;
    }
}

void placeMonsters(Placing& p, const std::vector<Amf3Value>& monsters, double share) {
    std::array<std::vector<Amf3Value>, FAMILIES.size()> groups;
    for (const Amf3Value& record : monsters) {
        const int race = record.xml().attribute("name").as_int();
        if (race == Character::BALROG) {
            auto boss = std::dynamic_pointer_cast<Balrog>(
                Content::XMLToEntity(0, 0, record, p.mapLevel, p.mapType));
            if (boss && Content::game) Content::game->balrog = boss;
            continue;
        }
        groups[static_cast<size_t>(familyOf(race))].push_back(record);
    }
    const double mean = p.rooms.empty() ? 0
                                        : static_cast<double>(monsters.size()) /
                                              static_cast<double>(p.rooms.size());
    size_t cursor = 0;
    for (auto& group : groups)
        placeGroup(p, group, mean, cursor, share);
}

// Records that cannot be built leave the build with a trace line; they count for nothing.
std::vector<Amf3Value> buildable(const std::vector<Amf3Value>& records, const char* element,
                                 int mapLevel, int mapType) {
    std::vector<Amf3Value> out;
    for (const Amf3Value& r : records) {
        std::string problem =
            isElement(r, element) ? "" : std::string("not a ") + element + " record";
        if (problem.empty() && std::strcmp(element, "character") == 0) {
            problem = Content::characterRecordProblem(r.xml());
            if (problem.empty() && familyOf(r.xml().attribute("name").as_int()) < 0 &&
                r.xml().attribute("name").as_int() != Character::BALROG)
                problem = "race of no family";
        }
        if (problem.empty()) {
            out.push_back(r);
        } else {
            trace("skipped a stored " + std::string(element) + " record on " +
                  levelName(mapLevel, mapType) + ": " + problem);
        }
    }
    return out;
}

// The loose items of an area: at their stored column, else at random on the area's row.
void placeAreaItems(const std::vector<Amf3Value>& chests, int mapLevel, Grid& entities,
                    Rng& random) {
    const int width = entities.empty() ? 0 : static_cast<int>(entities[0].size());
    const int height = static_cast<int>(entities.size());
    const bool overworld = mapLevel == Map::OVERWORLD;
    const int first = overworld ? 2 : Map::UNDERWORLD_PORTAL_X - 2;
    const int end = overworld ? width - 2 : Map::UNDERWORLD_BOAT_MAX;
    const int row = overworld ? height - 2 : height - 3;
    if (end <= first || row < 0) return;
    for (const Amf3Value& chest : chests) {
        for (const pugi::xml_node child : chest.xml().children("item")) {
            int x = child.attribute("mapX").as_int(-1);
            if (!child.attribute("mapX") || x < 0 || x >= width)
                x = first + static_cast<int>(random.range(end - first));
            auto item = std::dynamic_pointer_cast<Item>(
                Content::XMLToEntity(x, row, Amf3Value::fromXml(child), mapLevel, Map::AREA));
            if (!item) continue;
            item->dropToMap(x, row, false);
            entities[static_cast<size_t>(row)][static_cast<size_t>(x)].add(item);
        }
    }
}

int populateArea(const Content::LevelRecords& records, int mapLevel, Grid& entities, Rng& random) {
    placeAreaItems(buildable(records.chests, "chest", mapLevel, Map::AREA), mapLevel, entities,
                   random);
    const int width = entities.empty() ? 0 : static_cast<int>(entities[0].size());
    const int height = static_cast<int>(entities.size());
    if (mapLevel == Map::OVERWORLD && isElement(records.specialChest, "chest") && width >= 2 &&
        height >= 3) {
        if (auto chest = Content::XMLToEntity(width - 2, height - 3, records.specialChest, mapLevel,
                                              Map::AREA))
            Map::parkIn(entities, chest, width - 2, height - 3);
    }
    return 0;
}

} // namespace

Content::Placed Content::placeLevelRecords(LevelRecords records, int mapType, int mapLevel,
                                           MapBitmap& bitmap, std::vector<TileGrid>& layers,
                                           Rng& random) {
    Grid& entities = layers[Map::ENTITIES];
    if (mapType == Map::AREA) return {populateArea(records, mapLevel, entities, random), 0, 0};
    records.monsters = buildable(records.monsters, "character", mapLevel, mapType);
    records.chests = buildable(records.chests, "chest", mapLevel, mapType);
    const size_t monsters = records.monsters.size();
    const double share = monsters ? records.xp / static_cast<double>(monsters) : 0;
    Placing p{mapType, mapLevel, entities, random, roomList(bitmap, random), {}, 0};
    placeChests(p, records.chests);
    placeMonsters(p, records.monsters, share);
    const int gems = std::max(0, records.questGems);
    const int gemsLeft = gems > 0 ? dropQuestGems(gems, layers, bitmap) : 0;
    // The boss counts in the divisor but takes no share: its share stays in the pool, which
    // would otherwise lose one share each time the level is built.
    const bool boss =
        std::any_of(records.monsters.begin(), records.monsters.end(), [](const auto& r) {
            return r.xml().attribute("name").as_int() == Character::BALROG;
        });
    return {static_cast<int>(monsters + records.chests.size()) + gems - gemsLeft, gemsLeft,
            monsters ? (boss ? share : 0) : records.xp};
}

int Content::populateLevel(int mapType, int mapLevel, MapBitmap& bitmap,
                           std::vector<TileGrid>& layers, Rng& random) {
    const Placed placed = placeLevelRecords(takeLevelRecords(mapType, mapLevel), mapType, mapLevel,
                                            bitmap, layers, random);
    if (mapType == Map::ITEM_DUNGEON && gameState["itemDungeonContent"].isObject()) {
        Amf3Value pocket = gameState["itemDungeonContent"];
        pocket["questGems"] = pocket["questGems"].toInt() + placed.gemsLeft;
        pocket["monsterXp"] = pocket["monsterXp"].toNumber() + placed.xpLeft;
    } else if (mapType == Map::MAIN_DUNGEON && mapLevel >= 0) {
        Amf3Value gems = gameState["questGemsByLevel"], xp = gameState["monsterXpByLevel"];
        const int at = capLevel(mapLevel);
        if (placed.gemsLeft > 0) gems[at] = gems[at].toInt() + placed.gemsLeft;
        if (placed.xpLeft != 0) xp[at] = xp[at].toNumber() + placed.xpLeft;
    }
    return placed.count;
}

int Content::dropQuestGems(int total, std::vector<TileGrid>& layers, const MapBitmap& bitmap,
                           bool dropToMap) {
    Rng& general = generalRng();
    const Grid& blocks = layers[Map::BLOCKS];
    Grid& entities = layers[Map::ENTITIES];
    const int width = bitmap.width(), height = bitmap.height();
    for (int attempts = GEM_TRIES; total > 0; --attempts) {
        if (attempts <= 0) {
            trace("broken gem drop: " + std::to_string(total) + " kept for the next visit");
            return total;
        }
        const int y = 1 + static_cast<int>(general.range(height - 2));
        const int x = 1 + static_cast<int>(general.range(width - 2));
        if (y + 1 >= static_cast<int>(blocks.size()) || x >= static_cast<int>(blocks[0].size()))
            continue;
        const size_t r = static_cast<size_t>(y), c = static_cast<size_t>(x);
        if (!entities[r][c].empty() || blocks[r][c].id() == MapTileConverter::WALL ||
            blocks[r + 1][c].id() != MapTileConverter::WALL)
            continue;
        std::shared_ptr<DisplayObject> clip;
        if (game && game->library) clip = game->library->getItemGfx(0, Item::QUEST_GEM);
        auto gem = std::make_shared<Item>(clip, 0, Item::QUEST_GEM, 0);
        gem->dropToMap(x, y, dropToMap);
        if (dropToMap) {
            if (renderer)
                renderer->createSparkRect(
                    Rectangle(x * Tile::SCALE, y * Tile::SCALE, Tile::SCALE, Tile::SCALE), 30, 0,
                    -1);
        } else {
            entities[r][c].add(gem);
        }
        --total;
    }
    return 0;
}
