/*
 * Runs an altar through its one prayer: idle until the rogue prays over it, active while a
 * countdown runs, then broken. The step method picks the idle or active half by state; praying
 * stores the target and starts the count, and when that is done a miracle is drawn, granted and
 * followed by the kill. Killing is the single way out, with or without a miracle: it paints the
 * empty altar into the level's pictures before taking the entity out of its cell. The target is
 * held weakly, so a waiting altar doesn't keep its supplicant alive.
 */
#include "engine/Altar.h"

#include <algorithm>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Chest.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/BlitClip.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "sound/SoundGroups.h"

namespace {

constexpr double TILE = Entity::SCALE;

// The four drifts of a miracle's sparks.
constexpr double SPARK_DRIFTS[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// Null both for a missing picture and for one that is not a MovieClip, so callers need one test.
MovieClip* clipOf(const std::shared_ptr<DisplayObject>& gfx) {
    return dynamic_cast<MovieClip*>(gfx.get());
}

// Jumps only when the label differs, so it can be called on every render.
void showFrame(const std::shared_ptr<DisplayObject>& gfx, const std::string& label) {
    MovieClip* clip = clipOf(gfx);
    if (clip && clip->currentLabel() != label) clip->gotoAndStop(label);
}

} // namespace

// The position comes in tiles; the rectangle is that tile in pixels, and the prayer test and the
// sparks work from it.
Altar::Altar(std::shared_ptr<DisplayObject> g, int x, int y)
    : Entity(std::move(g), false, false), rect(x * TILE, y * TILE, TILE, TILE) {
    mapX = x;
    mapY = y;
    callMain = true;
}

std::vector<std::string> Altar::miraclesOf(int zone) {
    std::vector<std::string> pool;
    // Zones outside the table use its nearest row, so the pool is never empty. Zone 0 offers 5
    // entries, zone 1 offers 10, and zone 3 or above all 14.
    const int last = std::clamp(zone, 0, int(MIRACLE_ZONES.size()) - 1);
    for (int row = 0; row <= last; ++row)
        pool.insert(pool.end(), MIRACLE_ZONES[size_t(row)].begin(),
                    MIRACLE_ZONES[size_t(row)].end());
    return pool;
}

int Altar::mapLevel() const {
    return game && game->map ? game->map->level : 1;
}

void Altar::main() {
    if (state == IDLE)
        stepIdle();
    else
        stepActive();
}

void Altar::stepIdle() {
    if (!game) return;
    // Without a light map the tile counts as seen. Only the twinkle depends on this; a prayer is
    // tested either way.
    if (!game->lightMap || game->lightMap->seen(mapX, mapY)) twinkle();
    if (roguePrays()) pray(game->player);
}

// Counted only while the tile is seen, so an unseen altar never sparkles in the dark.
void Altar::twinkle() {
    // The count starts at 0, so the first seen step twinkles at once. A count of 20 then lets 20
    // steps pass and plays on the next.
    if (twinkleCount-- > 0) return;
    twinkleCount = TWINKLE_DELAY + game->random.rangeInt(TWINKLE_DELAY);
    if (renderer && renderer->twinkleBlit)
        renderer->replayFX(twinkleFx, rect.x + 7, rect.y + 6, renderer->twinkleBlit);
}

bool Altar::roguePrays() const {
    if (!game->player || !game->player->collider) return false;
    const Player& rogue = *game->player;
    const Collider& c = *rogue.collider;
    // The comparisons are strict, so a collider that only touches the tile's edge is not over the
    // altar.
    return !rogue.indifferent && (rogue.actions & Character::UP) && c.x < rect.x + rect.width &&
           c.x + c.width > rect.x && c.y < rect.y + rect.height && c.y + c.height > rect.y;
}

// A supplicant that is busy (quickening, stunned) keeps the miracle waiting; one that is gone
// leaves a broken altar and nothing else.
void Altar::stepActive() {
    // From 60, the first 59 steps return here and the next goes on. The count then stays at or
    // below zero, so a waiting altar tests its target again on every step.
    if (--count > 0) return;
    auto t = target.lock();
    if (!t || !t->active) {
        kill();
        return;
    }
    if (t->state == Character::WALKING) miracle();
}

// A call on an altar that is already active replaces the target and starts the wait again.
void Altar::pray(const std::shared_ptr<Character>& character) {
    if (!character) return;
    print(character->nameToString() + " prays to rng, god of chaos...");
    target = character;
    state = ACTIVE;
    count = ACTIVE_DELAY;
    burst();
}

// Marks both the start of a prayer and the breaking, so a granted miracle has two bursts.
void Altar::burst() {
    if (renderer)
        renderer->createDebrisExplosion(Rectangle(rect.x + 4, rect.y - 2, 12, 12), 10, 20,
                                        Renderer::STONE);
    if (game) game->createDistSound(mapX, mapY, "altar", SoundGroups::COG_DEATHS);
}

void Altar::miracle() {
    auto t = target.lock();
    if (!t || !game) {
        kill();
        return;
    }
    // Without a map the pool is that of zone 0. Every entry in the pool is equally likely, so
    // those of the early zones grow rarer deeper down: one in 5 in zone 0, one in 14 in zone 3.
    const std::vector<std::string> pool = miraclesOf(game->map ? game->map->zone : 0);
    grant(pool[size_t(game->random.rangeInt(double(pool.size())))], *t);
    if (renderer)
        for (const auto& drift : SPARK_DRIFTS)
            renderer->createSparkRect(Rectangle(rect.x + 4, rect.y - 2, 12, 12), 10, drift[0],
                                      drift[1]);
    game->createDistSound(mapX, mapY, "miracle", SoundGroups::PRAYERS);
    // Comes last, because the grants above still use the altar's cell and expect it in place.
    kill();
}

// Each entry's line comes before or after its action, as each one reads best in the console.
void Altar::grant(const std::string& entry, Character& t) {
    // The level of the map, not of the supplicant. Portals and horror are scaled by it, while the
    // other effects take the character's own level.
    const int level = mapLevel();
    const std::string name = t.nameToString();
    if (entry == "item") {
        grantItem(t);
    } else if (entry == "explosion") {
        // The shared pointer comes back as a base type, hence the cast; the supplicant must itself
        // be owned by a shared pointer.
        auto sender = std::static_pointer_cast<Character>(t.shared_from_this());
        // The first random term gives 3, 4 or 5. The supplicant is passed as sender, with its own
        // damage and missile-ignore value.
        Explosion::create(0, mapX, mapY, 3 + game->random.rangeInt(3), t.damage, sender, nullptr,
                          t.missileIgnore);
        print("rng explodes for " + name);
    } else if (entry == "cog") {
        if (game->mapTileManager)
            game->mapTileManager->converter.convertIndicesToObjects(mapX, mapY,
                                                                    MapTileConverter::COG_BAT);
        print("this altar is broken");
    } else if (entry == "quest") {
        // The quest maker is a hook that may be unset; the line is printed even then.
        if (EffectReach::createQuest) EffectReach::createQuest("rng");
        print("rng demands a quest of " + name);
    } else if (entry == "heal") {
        t.applyHealth(t.totalHealth);
        // The minion is healed along with whoever prayed, by its own total.
        if (game->minion) game->minion->applyHealth(game->minion->totalHealth);
        print("rng grants health");
    } else if (entry == "overworldPortal") {
        print("rng opens the overworld portal");
        openAreaPortal(Map::OVERWORLD);
    } else if (entry == "underworldPortal") {
        print("rng opens the underworld portal");
        openAreaPortal(Map::UNDERWORLD);
    } else if (entry == "horror") {
        // Capped, since a map's level may exceed the highest level the game gives characters.
        grantEffect(t, Effect::FEAR, std::min(level, Game::MAX_LEVEL));
    } else if (entry == "polymorph") {
        print("rng dislikes " + t.nameStr + "s");
        grantEffect(t, Effect::POLYMORPH, t.level);
    } else if (entry == "clones") {
        print("rng likes minions");
        // This portal opens at the player's cell; the altar's own cell serves only when there is
        // no player.
        const Entity& at = game->player ? static_cast<const Entity&>(*game->player) : *this;
        if (auto portal = Portal::createPortal(Portal::MINION, at.mapX, at.mapY, level))
            portal->setCloneTemplate();
    } else if (entry == "identify") {
        print("rng grants wisdom to " + name);
        grantEffect(t, Effect::IDENTIFY, t.level);
    } else if (entry == "monsterPortal") {
        print("rng likes conflict");
        // A portal may fail to be made, so its template is set only on one that exists.
        if (auto portal = Portal::createPortal(Portal::MONSTER, mapX, mapY, level))
            portal->setCloneTemplate(Content::createCharacterXML(level, Character::MONSTER));
    } else if (entry == "xp") {
        // At the highest level there is no experience effect to give, so the character is
        // quickened directly; the printed line is the same.
        if (t.level < Game::MAX_LEVEL)
            grantEffect(t, Effect::XP, t.level);
        else
            t.quicken();
        print("rng quickens " + name);
    } else if (entry == "chaos") {
        print("rng grants chaos");
        grantEffect(t, Effect::CHAOS, t.level);
    }
}

void Altar::grantItem(Character& t) {
    auto item = Chest::randomItem(mapX, mapY);
    // With no item nothing is given or printed, but the altar still breaks.
    if (!item) return;
    print("rng gives you this " + item->nameToString());
    item->collect(t, false);
}

void Altar::grantEffect(Character& t, int effect, int level) {
    Effect::create(effect, level, Effect::EATEN,
                   std::static_pointer_cast<Character>(t.shared_from_this()));
}

void Altar::openAreaPortal(int area) {
    const int level = mapLevel();
    // Without a map the portal is made as if from level 1 of the main dungeon.
    const int type = game->map ? game->map->type : Map::MAIN_DUNGEON;
    Portal::createPortal(Portal::PORTAL, mapX, mapY, area, Map::AREA, level, type);
}

void Altar::kill() {
    burst();
    drawBroken();
    active = false;
    // The altar passes a shared pointer to itself, so it must be owned by one by now; kill can't
    // be called from the constructor.
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
    if (game && game->content && game->map)
        game->content->removeAltar(game->map->level, game->map->type);
}

// The empty altar joins the level's scenery for the rest of the visit.
void Altar::drawBroken() {
    if (!gfx) return;
    // The frame is changed first because the drawing below copies whatever the clip shows at that
    // moment.
    if (MovieClip* clip = clipOf(gfx)) clip->gotoAndStop("empty");
    if (!renderer) return;
    // The matrix carries the picture's own position and scale, without which it would be drawn at
    // the corner of the level.
    const Matrix m = gfx->localMatrix();
    for (const auto& picture : {renderer->backBitmapData, renderer->blockBitmapData})
        if (picture) picture->draw(*gfx, m, gfx->colorTransform);
}

void Altar::render() {
    // The frame is set before the base renders, so a change of state shows in the same render.
    showFrame(gfx, state == IDLE ? "idle" : "active");
    Entity::render();
}
