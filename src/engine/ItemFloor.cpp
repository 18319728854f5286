// An item on the floor: its body, its frame of falling, resting and waiting to be picked up,
// its glow and twinkles, and how it leaves the floor.
#include <algorithm>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "gfx/BlitClip.h"
#include "gfx/FX.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "level/Surface.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/QuestMenuList.h"
#include "ui/menu/QuestMenuOption.h"

namespace {

// Whether the tile has been lit: its darkness in the light map is not opaque black. With no
// light map yet nothing is dark.
bool seenTile(int x, int y) {
    const Game* g = Entity::game;
    return !g || !g->lightMap || g->lightMap->seen(x, y);
}

// Overlap with room to spare on both axes: touching edges do not count.
bool overlapStrictly(const Collider& a, const Collider& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

Rectangle rectOf(const Collider& c) {
    return Rectangle(c.x, c.y, c.width, c.height);
}

} // namespace

// The properties come from the caller, but the last argument is ignored: (x, y) is always taken as
// the bottom centre.
void Item::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                          int32_t state, bool) {
    bounds = gfx ? gfx->getBounds(gfx.get()) : Rectangle();
    if (bounds.width == 0) {
        bounds = Rectangle(0, 0, 8, 8);
    } else {
        // The widened bounds are kept because render() uses them to place the graphic. Bounds (-4,
        // -10, 8, 10) become (-5, -11, 10, 12); dropped at (100, 50) the body starts at (95, 38),
        // and render() puts the graphic at (100, 49).
        bounds.x -= 1;
        bounds.y -= 1;
        bounds.width += 2;
        bounds.height += 2;
    }
    collider =
        std::make_shared<Collider>(x - bounds.width / 2, y - bounds.height, bounds.width,
                                   bounds.height, SCALE, properties, ignoreProperties, state);
    // Empty unless a shared pointer already owns the item, so the body must not be made in a
    // constructor.
    collider->userData = weak_from_this();
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
}

void Item::main() {
    // A parked item has just been removed from the game's lists, so the rest of the frame is
    // skipped.
    if (parkWhenRestingOutside()) return;
    setVisibility();
    pickUpByRogue();
}

// True when it has been parked.
bool Item::parkWhenRestingOutside() {
    if (!collider) return false;
    const double cx = collider->x + collider->width / 2, cy = collider->y + collider->height / 2;
    // Only an item at rest can be parked. A falling one keeps its tile up to date instead, which
    // setVisibility() reads next.
    if (collider->state == Collider::STACK) {
        if (game && game->mapTileManager && !game->mapTileManager->contains(cx, cy)) {
            remove();
            return true;
        }
        return false;
    }
    mapX = static_cast<int>(cx * INV_SCALE);
    mapY = static_cast<int>(cy * INV_SCALE);
    return false;
}

void Item::setVisibility() {
    if (!gfx || !game) return;
    // Any one of three reasons shows the item: an area map, a tile already lit, or the rogue's
    // infravision above 1.
    const bool area = game->map && game->map->type == Map::AREA;
    const bool infravision = game->player && game->player->infravision > 1;
    gfx->visible = area || seenTile(mapX, mapY) || infravision;
}

void Item::pickUpByRogue() {
    if (!game || !game->player || !active || !collider) return;
    Player& rogue = *game->player;
    // She has to be holding the up action, so walking over an item does not take it.
    if (!(rogue.actions & Collider::UP) || rogue.indifferent || !rogue.collider) return;
    if (!overlapStrictly(*rogue.collider, *collider)) return;
    // A second key stays where it lies: her handbag holds only one.
    if (type == KEY && rogue.keyItem) return;
    collect(rogue);
    if (game->soundQueue) game->soundQueue->add("pickUp");
}

// leaveMap() acts only on a DROPPED item, so it must come before the location changes. The
// location is set before keepFor(), which may go on to equip the item.
void Item::collect(Character& character, bool print, bool caught) {
    leaveMap();
    location = INVENTORY;
    keepFor(character, print, caught);
    clearFloorLook();
}

void Item::leaveMap() {
    if (location != DROPPED) return;
    if (collider && collider->world) collider->world->removeCollider(collider);
    active = false;
}

void Item::keepFor(Character& character, bool print, bool caught) {
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    // Anyone but the rogue and her minion puts it straight into loot, with a message only for a
    // catch, never for a plain pick-up.
    if (!(character.type & (Character::PLAYER | Character::MINION))) {
        if (print && caught) Entity::print(character.nameToString() + " caught " + nameToString());
        character.loot.push_back(self);
        return;
    }
    if (print)
        Entity::print(character.nameToString() + (caught ? " caught " : " picked up ") +
                      nameToString());
    auto quests = game && game->gameMenu ? game->gameMenu->questsList : nullptr;
    // A quest gem is reported to the quest list and goes no further; it never enters the
    // inventory.
    if (type == QUEST_GEM) {
        if (quests) quests->questCheck(QuestMenuOption::COLLECT, this);
        return;
    }
    if (type == KEY) {
        // The key is only a flag on the player, even when the minion is the one collecting.
        if (game && game->player) game->player->keyItem = true;
        return;
    }
    if (game && game->gameMenu) game->gameMenu->inventoryList->addItem(self, autoEquip > 0);
    // A silent collect, with print false, does not count towards this quest.
    if (type == ARMOUR && name == YENDOR && print && quests)
        quests->questCheck(QuestMenuOption::MACGUFFIN, this);
    reEquipThrown();
}

// A thrown weapon goes back into the hand that threw it: the minion's first.
void Item::reEquipThrown() {
    // Runes are thrown too, but only weapons return to the hand. autoEquip is 0 when no one on
    // record threw it.
    if (type != WEAPON || !(range & THROWN) || autoEquip == 0 || !game) return;
    auto canTakeBack = [](const Character* c) {
        // The hand must have no throwable already and no missile weapon. If both thrower bits are
        // set and the minion cannot take it, the rogue is tried.
        return c && !c->throwable && (!c->weapon || !(c->weapon->range & MISSILE));
    };
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    if ((autoEquip & Character::MINION) && canTakeBack(game->minion.get()))
        game->minion->equip(self, true);
    else if ((autoEquip & Character::PLAYER) && canTakeBack(game->player.get()))
        game->player->equip(self, true);
}

// Undoes what setDroppedRender() did, and shows the graphic again in case it was hidden in the
// dark.
void Item::clearFloorLook() {
    if (!gfx) return;
    gfx->filters.clear();
    gfx->visible = true;
    gfx->scaleX = 1;
}

void Item::dropToMap(int mx, int my, bool makeActive) {
    location = DROPPED;
    mapX = mx;
    mapY = my;
    mapZ = Map::ENTITIES;
    // Set before the body is made, so that createCollider() measures the graphic as it looks on
    // the floor.
    setDroppedRender();
    createCollider((mx + 0.5) * SCALE, (my + 1) * SCALE, Collider::ITEM | Collider::SOLID, 0,
                   Collider::FALL);
    active = makeActive;
    // An inactive drop gets its body and location but joins neither the item list nor the
    // collision world.
    if (!active || !game) return;
    game->items.push_back(shared_from_this());
    if (!game->world) return;
    game->world->restoreCollider(collider);
    const auto& map = game->world->map;
    // The bounds are tested before the map is read, so a drop outside it is simply left where it
    // is.
    if (my >= 0 && my < int(map.size()) && mx >= 0 && mx < int(map[size_t(my)].size()) &&
        (map[size_t(my)][size_t(mx)] & Collider::WALL))
        displace();
}

// Sparks mark both the old place and the new. Without a tile manager and its rectangle the item
// stays in the wall.
void Item::displace() {
    if (!game->mapTileManager || !game->mapTileManager->mapRect) return;
    if (renderer) renderer->createSparkRect(rectOf(*collider), 20, 0, -1);
    const Pixel to =
        Effect::getTeleportTarget(mapX, mapY, game->world->map, *game->mapTileManager->mapRect,
                                  Surface::fragmentationMap != nullptr);
    collider->divorce();
    // The same placement as in createCollider(): centred on the tile with its bottom on the tile's
    // lower edge.
    collider->x = (to.x + 0.5) * SCALE - collider->width / 2;
    collider->y = (to.y + 1) * SCALE - collider->height;
    mapX = to.x;
    mapY = to.y;
    if (renderer) renderer->createSparkRect(rectOf(*collider), 20, 0, -1);
    print("the " + nameToString() + " became displaced");
}

void Item::destroyOnMap() {
    // Remembered here because the location is reset before the sparks are made; only an item that
    // lay on the floor gives off any.
    const bool dropped = location == DROPPED;
    leaveMap();
    active = false;
    location = UNASSIGNED;
    clearFloorLook();
    // The number of sparks grows with the body: one of 10 by 12 gives 22.
    if (dropped && collider && renderer)
        renderer->createSparkRect(rectOf(*collider),
                                  static_cast<int>(collider->width + collider->height));
}

void Item::setDroppedRender() {
    if (!gfx) return;
    gfx->colorTransform = ColorTransform();
    if (auto clip = std::dynamic_pointer_cast<ItemClip>(gfx)) clip->setDropRender();
    gfx->scaleX = 1;
    gfx->filters = {DROP_GLOW_FILTER};
}

void Item::remove() {
    ColliderEntity::remove();
    if (!game) return;
    auto& items = game->items;
    // This reference keeps the item alive to the end of the call, even if the list held the last
    // one.
    const auto self = weak_from_this().lock();
    if (!self) return;
    const auto it = std::find(items.begin(), items.end(), self);
    if (it != items.end()) items.erase(it);
}

void Item::render() {
    if (collider && gfx) {
        gfx->x = collider->x - bounds.x;
        gfx->y = collider->y - bounds.y;
        twinkle();
    }
    Entity::render();
}

void Item::twinkle() {
    // The count falls only when the item is rendered with a body and a graphic. Where it reaches 0
    // a new wait is drawn first, so the rhythm goes on even without a twinkle clip to play.
    if (--twinkleCount > 0 || !game) return;
    twinkleCount = TWINKLE_DELAY + game->random.rangeInt(TWINKLE_DELAY);
    if (!renderer || !renderer->twinkleBlit) return;
    // A random point within the body, drawn from the same generator that picks the waits.
    const double x = collider->x + game->random.range(collider->width);
    const double y = collider->y + game->random.range(collider->height);
    // The item's own twinkle comes back once no list holds it.
    renderer->replayFX(twinkleFx, x, y, renderer->twinkleBlit);
}
