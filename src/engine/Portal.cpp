/*
 * Opens, runs and closes the portals that link levels or let creatures in. createPortal settles a
 * tile, saves the scenery behind it and registers the portal; main then takes it from OPENING
 * through OPEN to CLOSING, with count timing both animations. While open, a monster or minion
 * portal releases its clones one by one and then closes itself, and an underworld portal heals the
 * undead and brings back a lost minion. Except for monster portals, game->portalHash holds one
 * portal for each type and destination, so opening another closes the earlier one.
 */
#include "engine/Portal.h"

#include <algorithm>

#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/MinionClone.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"

namespace {

constexpr int TILE = static_cast<int>(Tile::SCALE);

int currentLevel() {
    return Entity::game && Entity::game->map ? Entity::game->map->level : 0;
}

int currentMapType() {
    return Entity::game && Entity::game->map ? Entity::game->map->type : Map::MAIN_DUNGEON;
}

// The property bits of a cell; off the map reads as solid floor everywhere, so walks stop.
int32_t cellBits(int x, int y) {
    // With no world there is floor but no wall, so a portal stays on the row it was given.
    if (!Entity::game || !Entity::game->world) return Collider::UP;
    const auto& map = Entity::game->world->map;
    if (y < 0 || y >= int(map.size()) || x < 0 || x >= int(map[size_t(y)].size()))
        return Collider::UP | Collider::WALL;
    return map[size_t(y)][size_t(x)];
}

bool isWall(int x, int y) {
    return (cellBits(x, y) & Collider::WALL) != 0;
}

// Returns the row to stand in, not the floor's own row: starting at row 5 with the next floor in
// row 9, it gives 8. The starting cell's own bits are not tested, and with no floor below the walk
// ends on the bottom row.
int dropToFloor(int x, int y) {
    const int bottom =
        Entity::game && Entity::game->world ? int(Entity::game->world->map.size()) : 0;
    while (y + 1 < bottom && !(cellBits(x, y + 1) & Collider::UP))
        ++y;
    return y;
}

bool isStairsAt(const Entity* e, int x, int y) {
    auto p = dynamic_cast<const Portal*>(e);
    return p && p->type == Portal::STAIRS && p->mapX == x && p->mapY == y;
}

bool stairsOn(int x, int y) {
    if (!Entity::game) return false;
    for (const auto& p : Entity::game->portals)
        if (isStairsAt(p.get(), x, y)) return true;
    // Stairs may also sit in the stored entity layer without being in game->portals, so both are
    // searched. An expired or short store counts as no stairs.
    auto stored = Entity::storedLayers.lock();
    if (!stored || Map::ENTITIES >= int(stored->size())) return false;
    const auto& layer = (*stored)[size_t(Map::ENTITIES)];
    if (y < 0 || y >= int(layer.size()) || x < 0 || x >= int(layer[size_t(y)].size())) return false;
    return isStairsAt(layer[size_t(y)][size_t(x)].object().get(), x, y);
}

// Off the stairs to the side that has a floor, else the other; never into a wall.
void stepOffStairs(int& x, int& y) {
    if (!stairsOn(x, y)) return;
    // The right side wins when it has a floor under it. For stairs at column 4, column 5 is tried
    // first if there is floor below it, otherwise column 3 is, with the other as second choice. A
    // side without a floor is still allowed, and the portal then drops to a lower row. If both
    // sides are walls it stays on the stairs.
    const int first = (cellBits(x + 1, y + 1) & Collider::UP) ? x + 1 : x - 1;
    const int second = first == x + 1 ? x - 1 : x + 1;
    for (int side : {first, second}) {
        if (isWall(side, y)) continue;
        x = side;
        y = dropToFloor(x, y);
        return;
    }
}

std::shared_ptr<DisplayObject> skeletonGfx() {
    return Entity::game && Entity::game->library
               ? Entity::game->library->getCharacterGfx(Character::SKELETON)
               : nullptr;
}

// Edges that merely touch do not count: a rectangle ending at x = 10 does not overlap one starting
// at x = 10.
bool overlapsStrictly(const Rectangle& a, const Rectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

} // namespace

Portal::Portal() : Entity(nullptr, false, false) {
    callMain = true;
    mapZ = Map::ENTITIES;
}

// r is in pixels, and the tile position is worked out from its corner. A portal made in the
// OPENING state starts at scale zero, moved half a tile in so that it grows from the centre of its
// tile; in another state the picture is left as it came.
Portal::Portal(std::shared_ptr<DisplayObject> g, const Rectangle& r, int t, int level, int mapType,
               int s, bool a)
    : Entity(std::move(g), false, false), state(s), type(t), targetLevel(level),
      targetType(mapType), playerPortal(t != MONSTER && t != MINION),
      hashKey(makeHashKey(t, level, mapType)), rect(r) {
    active = a;
    callMain = true;
    mapX = initX = static_cast<int>(r.x) / TILE;
    mapY = initY = static_cast<int>(r.y) / TILE;
    mapZ = Map::ENTITIES;
    if (state == OPENING) {
        queueSound("portalOpen");
        if (gfx) {
            gfx->scaleX = gfx->scaleY = 0;
            gfx->x += TILE / 2;
            gfx->y += TILE / 2;
        }
        count = OPEN_CLOSE_DELAY;
    }
}

// The position is not part of the key, so two portals of one type to the same place share it
// wherever they stand. Type 2 to level 5 of map type 0 gives "type2targetLevel5targetType0".
std::string Portal::makeHashKey(int type, int targetLevel, int targetType) {
    return "type" + std::to_string(type) + "targetLevel" + std::to_string(targetLevel) +
           "targetType" + std::to_string(targetType);
}

std::shared_ptr<Portal> Portal::createPortal(int type, int x, int y, int targetLevel,
                                             int targetType, int fromLevel, int fromType) {
    // The drop comes first because the stairs test needs the tile where the portal will rest.
    y = dropToFloor(x, y);
    stepOffStairs(x, y);
    const Rectangle tile(x * TILE, y * TILE, TILE, TILE);
    auto portal = std::make_shared<Portal>(
        getPortalGfx(type, x, y, targetLevel, targetType, fromLevel, fromType), tile, type,
        targetLevel, targetType, OPENING, true);
    if (game) game->portals.push_back(portal);
    // The scenery has to be saved before the first opening step cuts a hole in it, or closing
    // would have nothing whole to put back.
    portal->takeBackground();
    // remove() takes the portal out of game->portals, so this must follow the push above.
    if (game && game->mapTileManager && !game->mapTileManager->intersects(tile)) portal->remove();
    // Monster portals stay out of the hash, so several can be open at once. For the others, a live
    // portal with the same key is closed; if there is none, the content's own record of a portal
    // to that destination is dropped instead. The new portal then takes over the key while the old
    // one is still shrinking.
    if (game && type != MONSTER) {
        auto old = game->portalHash.find(portal->hashKey);
        if (old != game->portalHash.end() && old->second)
            old->second->close();
        else if (game->content)
            game->content->removePortal(targetLevel, targetType);
        game->portalHash[portal->hashKey] = portal;
    }
    // This goes by destination, not portal type: the content is told which level and map type now
    // hold the way to the overworld or underworld.
    if (targetType == Map::AREA) {
        if (targetLevel == Map::OVERWORLD)
            Content::setOverworldPortal(currentLevel(), currentMapType());
        else if (targetLevel == Map::UNDERWORLD)
            Content::setUnderworldPortal(currentLevel(), currentMapType());
    }
    return portal;
}

std::shared_ptr<MovieClip> Portal::getPortalGfx(int type, int x, int y, int targetLevel,
                                                int targetType, int fromLevel, int fromType) {
    if (!game || !game->library) return nullptr;
    auto clip = std::dynamic_pointer_cast<MovieClip>(game->library->newClip(CLIP_NAME));
    if (!clip) return nullptr;
    clip->x = x * TILE;
    clip->y = y * TILE;
    // Gives the named child of the clip, adding one when it is absent. An empty clip stands in if
    // the library has none, so dest and dir are not null below.
    auto part = [&](const char* name, const char* className) {
        auto child = std::dynamic_pointer_cast<MovieClip>(clip->getChildByName(name));
        if (child) return child;
        child = std::dynamic_pointer_cast<MovieClip>(game->library->newClip(className));
        if (!child) child = std::make_shared<MovieClip>();
        child->name = name;
        clip->addChild(child);
        return child;
    };
    auto dest = part("dest", DEST_CLIP_NAME);
    auto dir = part("dir", DIR_CLIP_NAME);
    auto show = [](const std::shared_ptr<MovieClip>& c, const char* label) {
        if (label)
            c->gotoAndStop(std::string(label));
        else
            c->visible = false;
    };
    // The type is tested before the destination, so monster, minion and ending portals look the
    // same wherever they lead.
    if (type == MONSTER) {
        show(dest, "monster");
        show(dir, nullptr);
    } else if (type == MINION) {
        show(dest, "underworld");
        show(dir, nullptr);
    } else if (type == ENDING) {
        show(dest, "home");
        show(dir, "up");
    } else if (targetType == Map::AREA && targetLevel == Map::OVERWORLD) {
        show(dest, "overworld");
        show(dir, "up");
    } else if (targetType == Map::AREA && targetLevel == Map::UNDERWORLD) {
        show(dest, "underworld");
        show(dir, "down");
    } else if (targetType == Map::ITEM_DUNGEON) {
        show(dest, "dungeon");
        show(dir, "down");
    } else if (targetType == Map::MAIN_DUNGEON) {
        show(dest, "dungeon");
        // The arrow to the main dungeon depends on where the traveller starts: down from the
        // overworld, up from the underworld or an item dungeon, and the clip's first frame from
        // elsewhere.
        if (fromType == Map::AREA && fromLevel == Map::OVERWORLD)
            show(dir, "down");
        else if ((fromType == Map::AREA && fromLevel == Map::UNDERWORLD) ||
                 fromType == Map::ITEM_DUNGEON)
            show(dir, "up");
        else
            dir->gotoAndStop(1);
    }
    // Hiding a clip does not stop it, and a destination that matches no branch leaves both clips
    // untouched, so they are stopped here.
    dest->stop();
    dir->stop();
    return clip;
}

// Up or down is judged against the map loaded at the time of the call, so ask before the level
// changes. From level 3, stairs to 4 read "descended to level 4" and stairs to 2 "ascended to
// level 2". An ending portal gives an empty string.
std::string Portal::usageMsg(int type, int targetLevel, int targetType) {
    if (type == ENDING) return "";
    if (type == STAIRS) {
        if (targetLevel == 0) return "ascended to overworld";
        return std::string(targetLevel > currentLevel() ? "descended" : "ascended") + " to level " +
               std::to_string(targetLevel);
    }
    if (targetType == Map::AREA && targetLevel == Map::OVERWORLD) return "travelled to overworld";
    if (targetType == Map::AREA && targetLevel == Map::UNDERWORLD) return "travelled to underworld";
    if (targetType == Map::ITEM_DUNGEON) return "travelled to pocket dungeon";
    return "returned to level " + std::to_string(targetLevel);
}

void Portal::main() {
    if (state == OPENING)
        stepOpening();
    else if (state == OPEN)
        stepOpen();
    else if (state == CLOSING)
        stepClosing();
}

void Portal::stepOpening() {
    if (count > 0) {
        --count;
        if (gfx) {
            gfx->scaleX += SCALE_STEP;
            gfx->scaleY += SCALE_STEP;
            gfx->x -= GFX_STEP;
            gfx->y -= GFX_STEP;
        }
        clearHole(count);
        return;
    }
    // One more step after the count runs out sets the exact size and place, so rounding in the
    // added steps does not remain.
    if (gfx) {
        gfx->scaleX = gfx->scaleY = 1;
        gfx->x = rect.x;
        gfx->y = rect.y;
    }
    state = OPEN;
}

void Portal::stepOpen() {
    // reveal() sets seen, so the minimap marker is looked for or added once, when the tile first
    // comes into view.
    if (!seen && tileSeen()) reveal();
    if (type == MONSTER || type == MINION) {
        stepClones();
    } else if (targetType == Map::AREA && targetLevel == Map::UNDERWORLD) {
        healUndead();
        bringMinionBack();
    }
}

// Takes one branch a step. With two clones to come, it waits out the delay, releases the first,
// waits again, holds until that clone is no longer ENTERING, then releases the second in the same
// way. Once the second is in and cloneTotal is zero, it closes the portal.
void Portal::stepClones() {
    if (cloneEntryCount > 0) {
        --cloneEntryCount;
    } else if (clone) {
        if (clone->state != Character::ENTERING) clone.reset();
    } else if (cloneTotal > 0) {
        --cloneTotal;
        releaseClone();
    } else {
        close();
    }
}

void Portal::releaseClone() {
    std::shared_ptr<Character> made;
    if (type == MINION) {
        const int rogueLevel = game && game->player ? game->player->level : 1;
        if (game)
            made = MinionClone::make(skeletonGfx(), (mapX + 0.5) * TILE, (mapY + 1) * TILE,
                                     Character::SKELETON, Character::MINION,
                                     game->random.rangeInt(rogueLevel));
    } else {
        made = std::dynamic_pointer_cast<Character>(
            Content::XMLToEntity(mapX, mapY, cloneTemplate, currentLevel(), currentMapType()));
        if (made) {
            Brain::monsterCharacters.push_back(made);
            // Both completion figures rise together, so a clone adds to what is left as well as to
            // the total. A map whose count is zero is left as it is.
            if (game && game->map && game->map->completionCount > 0) {
                ++game->map->completionCount;
                ++game->map->completionTotal;
            }
        }
    }
    // A clone that could not be made still uses up its turn, but sets no delay, so the next one is
    // tried on the following step.
    if (!made) return;
    if (game) game->entities.push_back(made);
    // shared_from_this needs the portal to be owned by a shared_ptr already, as it is when
    // createPortal makes it.
    made->enterLevel(std::static_pointer_cast<Portal>(shared_from_this()));
    clone = made;
    cloneEntryCount = CLONE_ENTRY_DELAY;
}

void Portal::healUndead() {
    if (!game) return;
    if (game->player) healUndeadCharacter(*game->player);
    for (const auto& e : game->entities)
        if (auto c = dynamic_cast<Character*>(e.get())) healUndeadCharacter(*c);
}

// Runs on every open step for the player and each character in game->entities. The amount is a
// share of the character's total health, so strong and weak ones heal at the same pace, and those
// at full health give off no sparks.
void Portal::healUndeadCharacter(Character& c) {
    if (!c.undead || c.health >= c.totalHealth || !c.collider) return;
    if (!overlapsStrictly(*c.collider, rect)) return;
    c.applyHealth(c.totalHealth * UNDEAD_HEAL_RATE);
    if (renderer) renderer->createSparkRect(*c.collider, 5, 0, -1, c.debrisType);
}

void Portal::bringMinionBack() {
    // Setting game->minion below is what stops the next step from making another. A minion marked
    // as consumed in the settings does not come back.
    if (!game || game->minion || UserData::settings["minionConsumed"].toBool()) return;
    UserData::initMinion();
    auto minion = Minion::make(skeletonGfx(), rect.x + rect.width * 0.5, rect.y + rect.height,
                               Character::SKELETON);
    game->minion = minion;
    game->entities.push_back(minion);
    minion->enterLevel(std::static_pointer_cast<Portal>(shared_from_this()));
    if (minion->brain) minion->brain->clear();
    minion->addMinimapFeature();
    print("undead minion returns from underworld");
}

bool Portal::tileSeen() const {
    // Without a light map the tile counts as seen, so the portal is revealed at once.
    return !game || !game->lightMap || game->lightMap->seen(mapX, mapY);
}

void Portal::takeBackground() {
    if (!renderer || !renderer->blockBitmapData) return;
    backgroundBuffer = std::make_shared<BitmapData>(TILE, TILE, true, 0);
    backgroundBuffer->copyPixels(*renderer->blockBitmapData, rect, Point(0, 0));
}

// half is the distance from the tile's centre to the hole's edge, so 3 clears a square of 6 by 6
// pixels. Zero clears nothing, which leaves the scenery whole on the last closing step.
void Portal::clearHole(int half) {
    if (!renderer || !renderer->blockBitmapData || half <= 0) return;
    const double cx = rect.x + rect.width * 0.5, cy = rect.y + rect.height * 0.5;
    renderer->blockBitmapData->fillRect(Rectangle(cx - half, cy - half, half * 2, half * 2), 0);
}

void Portal::restoreBackground() {
    if (!backgroundBuffer || !renderer || !renderer->blockBitmapData) return;
    renderer->blockBitmapData->copyPixels(*backgroundBuffer, Rectangle(0, 0, TILE, TILE),
                                          Point(rect.x, rect.y));
}

void Portal::stepClosing() {
    if (count > 0) {
        --count;
        if (gfx) {
            gfx->scaleX -= SCALE_STEP;
            gfx->scaleY -= SCALE_STEP;
            gfx->x += GFX_STEP;
            gfx->y += GFX_STEP;
        }
        if (backgroundBuffer) {
            // The whole tile is put back before the smaller hole is cut, since a smaller hole
            // alone would not refill the rim of the last one. When count drops from 10 to 9, the
            // hole becomes 18 pixels wide.
            restoreBackground();
            clearHole(count);
        }
        return;
    }
    finishClosing();
}

void Portal::finishClosing() {
    restoreBackground();
    active = false;
    if (!game) return;
    auto it = game->portalHash.find(hashKey);
    // A newer portal to the same place may already own this key, and its entry must stay. The
    // erase comes last because it gives up one of this portal's owners.
    if (it != game->portalHash.end() && it->second.get() == this) game->portalHash.erase(it);
}

// Starts the closing and returns at once. The portal leaves its map cell and the minimap now, but
// stays active until finishClosing so that the shrinking can be stepped.
void Portal::close() {
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(
            MapCell::Thing(std::shared_ptr<Entity>(shared_from_this())), mapX, mapY, mapZ);
    if (minimapFX) minimapFX->active = false;
    state = CLOSING;
    count = OPEN_CLOSE_DELAY;
    queueSound("portalClose");
}

// The minimap's own markers, so stairs find the one a cleared level's reveal drew.
void Portal::reveal() {
    seen = true;
    if (!game || !game->miniMap) return;
    MiniMap& mini = *game->miniMap;
    std::shared_ptr<BlitClip> blit = mini.portalBlit;
    if (type == STAIRS) {
        blit = targetLevel < currentLevel() ? mini.stairsUpBlit : mini.stairsDownBlit;
        // Markers are matched by picture, not by position, so this relies on a level having one
        // staircase in each direction. With no match, a new marker is added below.
        for (const auto& m : mini.fx)
            if (m->active && m->blit == blit) {
                minimapFX = m;
                return;
            }
    }
    const bool entrance = game->entrance.get() == this;
    minimapFX = mini.addFeature(mapX, mapY, blit, !entrance);
}

// Draws a strip of area scenery over the portal's foot, two tiles wide and half a tile high, just
// under its tile. The matrix shifts the picture back by the portal's map position so that the
// strip lines up with the map: in column 3, the tile's left edge shows the picture from 3 * TILE.
void Portal::maskPortalBase(int level) {
    if (!game || !game->library || !gfx) return;
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(gfx);
    if (!holder) return;
    auto picture = game->library->newBitmap(level == Map::OVERWORLD ? "OverworldB" : "UnderworldB");
    if (!picture || !picture->bitmapData) return;
    auto base = std::make_shared<Shape>();
    base->graphics.beginBitmapFill(picture->bitmapData,
                                   Matrix(1, 0, 0, 1, -mapX * TILE, -mapY * TILE), false);
    base->graphics.drawRect(-TILE / 2, TILE, TILE * 2, TILE / 2);
    base->graphics.endFill();
    holder->addChild(base);
}

void Portal::setCloneTemplate(const Amf3Value& xml) {
    if (xml.isXml()) {
        // The edits are made on a copy, so the caller's XML is unchanged. Clones carry -1 in place
        // of the source's characterNum and none of its items.
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node copy = doc->append_copy(xml.xml());
        if (copy.attribute("characterNum"))
            copy.attribute("characterNum") = -1;
        else
            copy.append_attribute("characterNum") = -1;
        // The first item is looked up afresh each time, because a removed node cannot be used to
        // reach the next.
        while (pugi::xml_node item = copy.child("item"))
            copy.remove_child(item);
        cloneTemplate = Amf3Value(doc);
    }
    // Deeper zones send more: zone 0 gives one clone, zone 2 gives three. The count and delay are
    // set even when the value is not XML, and the earlier template is then kept.
    const int zone = game && game->map ? game->map->zone : 0;
    cloneTotal = 1 + zone;
    cloneEntryCount = CLONE_ENTRY_DELAY;
}

// The list may hold one of the last references, so the caller should keep its own while this runs.
// The portalHash entry is not touched here; finishClosing deals with that.
void Portal::remove() {
    if (game) {
        auto& list = game->portals;
        auto it = std::find_if(list.begin(), list.end(), [this](const std::shared_ptr<Portal>& p) {
            return p.get() == this;
        });
        if (it != list.end()) list.erase(it);
    }
    Entity::remove();
}

// Writes the type and destination but not the tile, so whoever reads it back must supply the
// position.
Amf3Value Portal::toXML() const {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node p = doc->append_child("portal");
    p.append_attribute("type") = type;
    p.append_attribute("targetLevel") = targetLevel;
    p.append_attribute("targetType") = targetType;
    return Amf3Value(doc);
}
