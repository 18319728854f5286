/*
 * Runs a chest from its placement to its opening or its change into a monster. In main(), a
 * mimicState of NONE lets the player open it through collect(), WAITING becomes TRANSFORM when she
 * comes close enough, and TRANSFORM counts down to createMimic(). Either ending retires the chest:
 * collect() empties contents and clears callMain, while createMimic() clears active and gives up
 * the tile. mimicInit() belongs after the constructor, because it widens the trigger rect measured
 * there.
 */
#include "engine/Chest.h"

#include "Game.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "gfx/BlitClip.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/DisplayObject.h"
#include "runtime/MovieClip.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"

namespace {

// Without a game or map, items and mimics are made as for level 1 of the main dungeon.
int currentLevel() {
    return Entity::game && Entity::game->map ? Entity::game->map->level : 1;
}

int currentType() {
    return Entity::game && Entity::game->map ? Entity::game->map->type : Map::MAIN_DUNGEON;
}

} // namespace

Chest::Chest(std::shared_ptr<DisplayObject> g, double x, double y,
             std::vector<std::shared_ptr<Item>> items, bool isOpened)
    : Entity(std::move(g), false, false), contents(std::move(items)), opened(isOpened) {
    if (opened) contents.clear();
    callMain = !opened;
    mapX = static_cast<int>(x / Tile::SCALE);
    // y is the tile's bottom edge, which already divides to the row below. At y = 3 * SCALE the
    // plain quotient is 3; taking one pixel off first gives row 2, where the chest stands.
    mapY = static_cast<int>((y - 1) / Tile::SCALE);
    // This one-pixel area remains the trigger when there is no graphic or its bounds are empty.
    rect = Rectangle(x, y, 1, 1);
    if (gfx) {
        gfx->x = x;
        gfx->y = y;
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(gfx))
            clip->gotoAndStop(opened ? "open" : "closed");
        // The bounds are in the graphic's own space, hence the shift by x and y. They are read
        // after the frame is chosen, so the picture on show is the one measured.
        const Rectangle bounds = gfx->getBounds(gfx.get());
        if (bounds.width > 0 && bounds.height > 0)
            rect = Rectangle(x + bounds.x, y + bounds.y, bounds.width, bounds.height);
    }
    // Kept apart from rect so that twinkles stay on the chest after mimicInit() widens the
    // trigger.
    twinkleRect = rect;
}

Amf3Value Chest::mimicTemplateXML() {
    return Content::characterXML(-1, Character::MIMIC, Character::MONSTER, 0);
}

std::shared_ptr<Item> Chest::randomItem(int x, int y) {
    static constexpr int TYPES[] = {Item::WEAPON, Item::ARMOUR, Item::RUNE, Item::HEART};
    if (!game) return nullptr;
    const int type = TYPES[game->random.rangeInt(4)];
    const int level = currentLevel();
    return std::dynamic_pointer_cast<Item>(
        Content::XMLToEntity(x, y, Content::createItemXML(level, type), level, currentType()));
}

// Not stored: every visit rolls again for every stored chest.
void Chest::mimicInit(int mapType, int mapLevel) {
    mimicState = NONE;
    if (opened || !game || mapLevel < MIMIC_LEVEL) return;
    if (mapType != Map::MAIN_DUNGEON && mapType != Map::ITEM_DUNGEON) return;
    // A roll of 0.19 makes a mimic; 0.2 and above leave a plain chest.
    if (game->random.value() >= MIMIC_RATE) return;
    mimicState = WAITING;
    // Three tiles square around the chest: at mapX 5 it covers columns 4 to 6, so a mimic wakes
    // before she stands on it.
    rect = Rectangle((mapX - 1) * Tile::SCALE, (mapY - 1) * Tile::SCALE, Tile::SCALE * 3,
                     Tile::SCALE * 3);
}

void Chest::main() {
    if (!game) return;
    if (mimicState == TRANSFORM) {
        // count starts at 9 and the frame that set it does not decrement it, so the monster
        // appears on the ninth call after startTransform().
        if (--count <= 0) createMimic();
        return;
    }
    const bool overlaps = rogueOverlaps();
    const bool indifferent = !game->player || game->player->indifferent;
    // Without a light map the chest counts as seen. An unseen one neither twinkles nor wakes,
    // though a plain one can still be opened.
    if (!game->lightMap || game->lightMap->seen(mapX, mapY)) {
        twinkle();
        if (mimicState == WAITING && overlaps && !indifferent) startTransform();
    }
    // Tested after the wake-up above, so a chest that is waiting or has just begun to change
    // cannot be opened.
    if (mimicState == NONE && overlaps && !indifferent && (game->player->actions & Character::UP))
        collect(*game->player);
}

bool Chest::rogueOverlaps() const {
    if (!game->player || !game->player->collider) return false;
    const Collider& c = *game->player->collider;
    // Strict comparisons: bodies that share only an edge do not overlap.
    return c.x < rect.x + rect.width && c.x + c.width > rect.x && c.y < rect.y + rect.height &&
           c.y + c.height > rect.y;
}

void Chest::twinkle() {
    // The count starts at zero, so the first call twinkles at once. A drawn count of 20 lets
    // twenty calls pass and fires on the next.
    if (twinkleCount-- > 0) return;
    twinkleCount = TWINKLE_DELAY + game->random.rangeInt(TWINKLE_DELAY);
    const double x = twinkleRect.x + game->random.range(twinkleRect.width);
    const double y = twinkleRect.y + game->random.range(twinkleRect.height);
    if (renderer && renderer->twinkleBlit)
        renderer->replayFX(twinkleFx, x, y, renderer->twinkleBlit);
}

void Chest::startTransform() {
    mimicState = TRANSFORM;
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(gfx)) clip->gotoAndPlay("mimic");
    game->createDistSound(mapX, mapY, "MimicTransform", SoundGroups::MIMIC_TRANSFORMS);
    count = TRANSFORM_DELAY;
}

void Chest::collect(Character& character) {
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(gfx)) clip->gotoAndStop("open");
    for (const auto& item : contents)
        if (item) item->collect(character);
    scavenge(character);
    queueSound("chestOpen");
    contents.clear();
    opened = true;
    callMain = false;
    // Only a count above zero is lowered, so levelComplete() is called by the chest that takes it
    // from 1 to 0 and not by later ones.
    if (game && game->map && game->map->completionCount > 0 && --game->map->completionCount == 0)
        game->levelComplete();
}

// Only a gnoll scavenges, the surer the higher its level; only the rogue hears of it.
void Chest::scavenge(Character& character) {
    if (character.name != Character::GNOLL || !game) return;
    const bool rogue = character.type == Character::PLAYER;
    // The chance is a twentieth per level: 0.25 at level 5, and 1 at level 20.
    if (game->random.value() < GNOLL_SCAVENGER_RATE * character.level) {
        auto item = randomItem(mapX, mapY);
        if (!item) return;
        if (rogue) print("scavenged " + item->nameToString());
        item->collect(character, false);
    } else if (rogue) {
        print("scavenge failed");
    }
}

void Chest::createMimic() {
    const int level = currentLevel();
    Amf3Value xml = mimicTemplateXML();
    if (xml.isXml()) {
        xml.xml().attribute("level").set_value(level);
        // The loot travels as copies of the item records inside the monster's record; the Item
        // objects themselves are not handed over.
        for (const auto& item : contents)
            if (item) xml.xml().append_copy(item->toXML().xml());
    }
    active = false;
    // The chest leaves the entity layer before the monster is put on the same tile.
    // shared_from_this() requires that a shared_ptr owns the chest.
    if (game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
    auto mimic = std::dynamic_pointer_cast<Character>(
        Content::XMLToEntity(mapX, mapY, xml, level, currentType()));
    if (!mimic) return;
    mimic->xpReward = MIMIC_XP_REWARD * Content::getLevelXp(level);
    if (game->mapTileManager)
        game->mapTileManager->converter.convertIndicesToObjects(mapX, mapY, mimic);
}

std::string Chest::nameToString() const {
    std::string names;
    for (const auto& item : contents) {
        if (!item) continue;
        // The joiner goes in only after a first name, so two items read as "a", a line break, then
        // "and b".
        if (!names.empty()) names += "\nand ";
        names += item->nameToString();
    }
    return names;
}

Amf3Value Chest::toXML() const {
    if (opened) return Amf3Value();
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node chest = doc->append_child("chest");
    for (const auto& item : contents)
        if (item) chest.append_copy(item->toXML().xml());
    return Amf3Value(doc);
}
