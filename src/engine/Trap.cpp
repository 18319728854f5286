/*
 * Carries a floor trap from its placing to its end. The constructor derives the trigger strip, the
 * disarming strip and the effect from the kind; main then steps the trigger, the gas, the
 * disarming reach and the pit's cover, in that order. A trigger goes through resolveCollision to
 * the action of the kind: dart guns and mushrooms stay, are revealed and can fire again, while a
 * pit or a monster portal is used up. Disarming is the other way out and the one that pays
 * experience. Both ways take the trap out of its map cell and have the level's completion counted
 * again.
 */
#include "engine/Trap.h"

#include <algorithm>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "ai/WallWalkGraph.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/MissileCreator.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/DisplayObjectContainer.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/MiniMap.h"

namespace {

constexpr double TILE = Entity::SCALE;

// Null for a missing picture as well as for one that can't hold children, so callers need a single
// test.
DisplayObjectContainer* holder(const std::shared_ptr<DisplayObject>& gfx) {
    return dynamic_cast<DisplayObjectContainer*>(gfx.get());
}

// A clip of the library added to the trap's picture at (x, y) of its own space.
void addClip(const std::shared_ptr<DisplayObject>& gfx, const std::string& name, double x,
             double y) {
    DisplayObjectContainer* h = holder(gfx);
    if (!h || !Entity::game || !Entity::game->library) return;
    auto clip = Entity::game->library->newClip(name);
    if (!clip) return;
    clip->x = x;
    clip->y = y;
    h->addChild(clip);
}

} // namespace

Trap::Trap(std::shared_ptr<DisplayObject> gfx, int x, int y, int kind, std::optional<Pixel> dartPos)
    : Entity(std::move(gfx), false, false), dartPos(dartPos) {
    mapX = x;
    mapY = y;
    name = kind;
    if (name == PIT) {
        // The strip begins one pixel above the floor tile, because a body standing on the floor
        // has its bottom edge at y * TILE and would otherwise only touch it. A pit's strip is a
        // full tile high, the other kinds' a single pixel.
        rect = Rectangle(x * TILE, y * TILE - 1, TILE, TILE);
    } else if (isMushroom()) {
        effectName = name == STUN_MUSHROOM        ? Effect::STUN
                     : name == CONFUSION_MUSHROOM ? Effect::CONFUSION
                                                  : Effect::FEAR;
        // The trigger spans three tiles, but the gas fills only the tile above the clump, so she
        // can set it off from beside the gas.
        rect = Rectangle((x - 1) * TILE, y * TILE - 1, TILE * 3, 1);
        gasRect = Rectangle(x * TILE, (y - 1) * TILE, TILE, TILE);
        // The parameter gfx was moved into the base class, so the picture has to be reached
        // through this.
        if (auto* h = holder(this->gfx))
            h->addChild(createMushroomGfx(mushroomPoints, mushroomFrames));
    } else {
        // A monster portal lands here too and gets the teleport effect, but its action doesn't
        // read effectName.
        effectName = name == BLEED_DART ? Effect::BLEED : Effect::TELEPORT;
        rect = Rectangle(x * TILE, y * TILE - 1, TILE, 1);
        if (dartPos && name != MONSTER_PORTAL) {
            // A ceiling tile of (4, 2) puts the muzzle at 4.5 tiles across and 3 tiles down, the
            // middle of that tile's lower edge. The clip's place is then taken relative to the
            // trap's own tile.
            dartGun = Point((dartPos->x + 0.5) * TILE, (dartPos->y + 1) * TILE);
            addClip(this->gfx, "DartGunMC", dartGun->x - 8 - x * TILE, dartGun->y - y * TILE);
        }
    }
    disarmingRect = Rectangle((x - 1) * TILE, y * TILE - 1, TILE * 3, 1);
    callMain = true;
    addToEntities = true;
}

// The list follows the order of the kind constants, so a new kind needs its name at the matching
// index and the upper bound moved.
std::string Trap::getName(int type) {
    static const char* const names[] = {"pit",       "teleport", "stun",   "bleed",
                                        "confusion", "fear",     "monster"};
    return type >= PIT && type <= MONSTER_PORTAL ? names[type] : "";
}

bool Trap::isMushroom() const {
    return name == STUN_MUSHROOM || name == CONFUSION_MUSHROOM || name == FEAR_MUSHROOM;
}

// Without a map the level counts as 1, and levels beyond Game::MAX_LEVEL give no stronger effect.
int Trap::effectLevel() const {
    const int level = game && game->map ? game->map->level : 1;
    return std::min(level, Game::MAX_LEVEL);
}

// The mushrooms' bases and looks come from the play generator the first time, so a clump
// stands differently on every visit; a reveal redraws the same ones.
std::shared_ptr<DisplayObject> Trap::createMushroomGfx(std::vector<Point>& points,
                                                       std::vector<int>& frames) {
    auto picture = std::make_shared<BitmapData>(MUSHROOMS_WIDTH, MUSHROOMS_HEIGHT, true, 0);
    if (points.empty() && game) {
        const int n = 2 + static_cast<int>(game->random.range(2));
        for (int i = 0; i < n; ++i) {
            // Looks are drawn as 0, 2 or 4, leaving the odd number after each for the same
            // mushroom once revealed.
            frames.push_back(game->random.rangeInt(3) * 2);
            const double bx = 8 + static_cast<int>(game->random.range(8));
            const double by = static_cast<int>(game->random.range(4)) + 16;
            points.push_back(Point(bx, by));
        }
    }
    if (renderer && renderer->mushroomBlit) {
        for (size_t i = 0; i < points.size(); ++i) {
            renderer->mushroomBlit->x = static_cast<int>(points[i].x);
            renderer->mushroomBlit->y = static_cast<int>(points[i].y);
            renderer->mushroomBlit->render(*picture, frames[i]);
        }
    }
    auto bitmap = std::make_shared<Bitmap>(picture);
    // The picture, 24 by 16, reaches 4 pixels left of the trap's origin and stands wholly above
    // it, on top of the floor.
    bitmap->x = -4;
    bitmap->y = -16;
    return bitmap;
}

void Trap::main() {
    stepTrigger();
    // A monster portal switches itself off in its trigger. Going on would run the reach step,
    // which would offer the used trap to the rogue again while she still stands there.
    if (!active) return;
    stepGas();
    stepDisarmReach();
    stepPitCover();
}

// Sideways her body must lie wholly within the strip, while in height any overlap will do. On a
// pit in column 5 she must fit between 5 and 6 tiles, so a body hanging over either edge doesn't
// open it.
bool Trap::rogueOnTrigger() const {
    if (!game || !game->player || !game->player->collider) return false;
    const Player& rogue = *game->player;
    const Collider& c = *rogue.collider;
    return !rogue.indifferent && c.x >= rect.x && c.x + c.width <= rect.x + rect.width &&
           c.y < rect.y + rect.height && c.y + c.height > rect.y;
}

// Any overlap is enough here, unlike the trigger, so she can reach a trap from beside it without
// setting it off.
bool Trap::rogueInReach() const {
    if (!game || !game->player || !game->player->collider) return false;
    const Collider& c = *game->player->collider;
    const Rectangle& r = disarmingRect;
    return c.x < r.x + r.width && c.x + c.width > r.x && c.y < r.y + r.height &&
           c.y + c.height > r.y;
}

// Fires on the first frame she is on the trigger, and again only after she stepped off.
void Trap::stepTrigger() {
    if (!rogueOnTrigger()) {
        contact = false;
        return;
    }
    if (contact) return;
    contact = true;
    resolveCollision();
}

void Trap::stepGas() {
    if (gasCount <= 0) return;
    --gasCount;
    if (game && renderer && renderer->redRingBlit) {
        Rng& r = game->random;
        const double x = gasRect.x + r.range(gasRect.width);
        const double y = gasRect.y + r.range(gasRect.height);
        const double dx = -1 + r.range(2);
        const double dy = -1 + r.range(2);
        renderer->addFX(x, y, renderer->redRingBlit, Point(dx, dy), r.rangeInt(3));
    }
    checkGasTargets();
    // At the last frame of gas the effects that have ended are dropped. Those still running stay
    // listed, so a new cloud doesn't put a second one on the same character.
    if (gasCount == 0)
        std::erase_if(targets, [](const std::shared_ptr<Effect>& e) {
            return !e->active || e->target.expired();
        });
}

// Each walking character in the gas once, until this clump's effect on it has ended.
void Trap::checkGasTargets() {
    if (!game || !game->world) return;
    touching.clear();
    game->world->collectIn(gasRect, nullptr, -1, 0, touching);
    constexpr int32_t sides = Collider::PLAYER | Collider::MINION | Collider::MONSTER;
    for (const auto& c : touching) {
        if (!(c->properties & sides)) continue;
        // A body without an owner, or one whose owner is no character, ends up as null here and is
        // skipped.
        auto character = std::dynamic_pointer_cast<Character>(
            std::static_pointer_cast<Entity>(c->userData.lock()));
        if (!character || !character->active || character->indifferent ||
            character->state != Character::WALKING)
            continue;
        // Ended effects match too, since the list is pruned only when the gas runs out; one cloud
        // therefore affects a character at most once.
        const bool gassed = std::any_of(targets.begin(), targets.end(), [&](const auto& e) {
            return e->target.lock() == character;
        });
        if (gassed) continue;
        targets.push_back(Effect::create(effectName, effectLevel(), Effect::THROWN, character));
        print(getName(name) + " gas touches " + character->nameToString());
    }
    // The list is a member, so emptying it also lets go of the bodies until the next query.
    touching.clear();
}

void Trap::stepDisarmReach() {
    if (!game || !game->player) return;
    const bool inReach = rogueInReach();
    // The player is told only when the reach changes, with disarmingContact remembering what she
    // was last told.
    if (inReach && !disarmingContact) {
        disarmingContact = true;
        game->player->addDisarmableTrap(self());
    } else if (!inReach && disarmingContact) {
        disarmingContact = false;
        game->player->removeDisarmableTrap(self());
    }
}

// An opened pit holds again as a one-way ledge: one stands on it from above.
void Trap::stepPitCover() {
    if (pitCoverCount <= 0) return;
    // Opened by the trigger, the pit counts from 7 to 6 within the same call of main, so the ledge
    // appears on the sixth call after it. Until then the cell stays open and bodies can fall
    // through.
    if (--pitCoverCount > 0 || name != PIT) return;
    active = false;
    if (!game || !game->world) return;
    auto& map = game->world->map;
    if (mapY >= 0 && mapY < static_cast<int>(map.size()) && mapX >= 0 &&
        mapX < static_cast<int>(map[static_cast<size_t>(mapY)].size()))
        map[static_cast<size_t>(mapY)][static_cast<size_t>(mapX)] = Collider::UP | Collider::LEDGE;
}

void Trap::resolveCollision() {
    print(getName(name) + " trap triggered");
    if (name == PIT) {
        openPit();
    } else if (isMushroom()) {
        releaseGas();
    } else if (isDart()) {
        shootDart(std::make_shared<Effect>(effectName, effectLevel(), Effect::THROWN));
    } else if (name == MONSTER_PORTAL) {
        openMonsterPortal();
    }
    // Only the kinds that survive firing are revealed, and only once, because reveal changes the
    // mushrooms' looks each time it runs.
    if ((isDart() || isMushroom()) && !revealed && active) reveal();
}

void Trap::openPit() {
    // The pit stays active while its cover counts down, so stepping off and on again could trigger
    // it a second time; this keeps the opening to one.
    if (pitCoverCount > 0) return;
    pitCoverCount = PIT_COVER_DELAY;
    if (renderer) {
        renderer->createDebrisRect(rect, 0, 100, Renderer::STONE);
        renderer->shake(0, 3);
    }
    if (game && game->soundQueue) game->soundQueue->addRandom("pitTrap", SoundGroups::STONE_DEATHS);
    if (game && game->world) game->world->removeMapPosition(mapX, mapY);
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
    drawOpenPit();
    dropWhatStandsOnThePit();
    leaveRoguesReach();
    // The pit goes on being stepped until its cover is done, so its reach is moved to the map's
    // corner; otherwise the next reach step would offer the open pit for disarming.
    disarmingRect = Rectangle(0, 0, 1, 1);
    openPitInGraphs();
    flashOrUnmarkOnMinimap();
    Monster::countCompletion();
}

void Trap::drawOpenPit() {
    if (!renderer || !renderer->blockBitmapData) return;
    BitmapData& blocks = *renderer->blockBitmapData;
    blocks.fillRect(Rectangle(mapX * TILE, mapY * TILE, TILE, TILE), 0);
    MapTileConverter::drawPicture(blocks, MapTileConverter::LEDGE_SINGLE, mapX, mapY);
}

// The strip starts one pixel above the floor, which is how bodies resting on the cover are found.
// They are gathered first and parted from their contacts after the query is complete.
void Trap::dropWhatStandsOnThePit() {
    if (!game || !game->world) return;
    touching.clear();
    game->world->collectIn(rect, nullptr, -1, 0, touching);
    for (const auto& c : touching)
        c->divorce();
    touching.clear();
}

void Trap::openPitInGraphs() {
    const Pixel pit(mapX, mapY);
    // Either graph may be absent, so each is told on its own.
    if (Brain::mapGraph) Brain::mapGraph->openPit(pit);
    if (Brain::walkWalkGraph) Brain::walkWalkGraph->openPit(pit);
}

void Trap::releaseGas() {
    // A trigger during a running cloud doesn't lengthen it, though the sound plays again.
    if (gasCount == 0) gasCount = GAS_DELAY;
    queueSound("mushroom");
}

// The dart is seen only in the shaft between the gun and the floor under it.
void Trap::shootDart(const std::shared_ptr<Effect>& effect) {
    queueSound("throw");
    // A trap without a gun still makes the throwing sound but launches nothing.
    if (!dartGun || !MissileCreator::installed) return;
    MissileLaunch launch;
    launch.mc = game && game->library ? game->library->newClip("DartMC") : nullptr;
    launch.x = dartGun->x;
    launch.y = dartGun->y;
    launch.type = MissileCreator::DART;
    launch.dx = 0;
    launch.dy = 1;
    launch.speed = DART_SPEED;
    launch.ignore =
        Collider::LADDER | Collider::LEDGE | Collider::HEAD | Collider::ITEM | Collider::CORPSE;
    launch.effect = effect;
    // rect.y + 1 is the top edge of the floor. With the ceiling tile in row 2 and the trap in row
    // 6, the visible shaft runs from 3 to 6 tiles, three tiles high.
    launch.clipRect = Rectangle(dartGun->x - 8, dartGun->y, TILE, rect.y + 1 - dartGun->y);
    MissileCreator::installed->create(launch);
}

void Trap::openMonsterPortal() {
    const int level = game && game->map ? game->map->level : 1;
    // The portal stands on the tile above the floor and takes the level as it is; only the monster
    // template is capped at Game::MAX_LEVEL.
    if (auto portal = Portal::createPortal(Portal::MONSTER, mapX, mapY - 1, level))
        portal->setCloneTemplate(
            Content::createCharacterXML(std::min(level, Game::MAX_LEVEL), Character::MONSTER));
    active = false;
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
    leaveRoguesReach();
    flashOrUnmarkOnMinimap();
    Monster::countCompletion();
}

// The player's list and the flag change together, so the next reach step starts from what she has
// been told.
void Trap::leaveRoguesReach() {
    if (game && game->player) game->player->removeDisarmableTrap(self());
    disarmingContact = false;
}

// A found trap loses its marker; one never found flashes once where it was.
void Trap::flashOrUnmarkOnMinimap() {
    if (minimapFX) {
        minimapFX->active = false;
        minimapFX.reset();
    } else if (game && game->miniMap) {
        game->miniMap->addFX(mapX, mapY, game->miniMap->featureRevealedBlit);
    }
}

void Trap::reveal() {
    revealed = true;
    if (game && game->miniMap)
        minimapFX = game->miniMap->addFeature(mapX, mapY, game->miniMap->searchBlit, true);
    if (renderer && renderer->trapRevealBlit && gfx)
        renderer->addFX(gfx->x, gfx->y - TILE, renderer->trapRevealBlit);
    if (isMushroom()) {
        if (DisplayObjectContainer* h = holder(gfx)) {
            // The plain clump is taken out first so it doesn't show under the new one. Adding one
            // turns looks 0, 2 and 4 into 1, 3 and 5, while the stored bases keep each mushroom in
            // place.
            h->removeChildren();
            for (int& f : mushroomFrames)
                ++f;
            h->addChild(createMushroomGfx(mushroomPoints, mushroomFrames));
        }
    } else {
        addClip(gfx, "RevealedTrapMC", 0, -TILE);
    }
}

void Trap::disarm() {
    // An inactive trap pays nothing, so a second call can't earn the reward again.
    if (!active) return;
    active = false;
    if (minimapFX) {
        minimapFX->active = false;
        minimapFX.reset();
    }
    rewardDisarm();
    if (game && game->content && game->map)
        game->content->removeTrap(game->map->level, game->map->type);
    Monster::countCompletion();
    shedDisarmDebris();
    if (game && game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
}

// Nothing during the penalty; twice as much for a trap she had not found.
void Trap::rewardDisarm() {
    if (!game || !game->player || game->player->disarmTrapCount != 0) return;
    const int level = game->map ? game->map->level : 1;
    // Where the level's experience is 300, a found trap gives 10 and an unfound one 20.
    const double xp = DISARM_XP_REWARD * Content::getLevelXp(level);
    game->player->addXP(revealed ? xp : xp * 2);
}

void Trap::shedDisarmDebris() {
    if (!renderer) return;
    renderer->createDebrisRect(Rectangle(mapX * TILE, mapY * TILE - 6, TILE, 6), 0, 20,
                               Renderer::STONE);
    // Mushrooms shed from the lower half of their gas tile, where the clump stands; a dart gun
    // sheds from its muzzle at the ceiling, away from the floor debris.
    if (isMushroom())
        renderer->createDebrisRect(
            Rectangle(gasRect.x, gasRect.y + gasRect.height / 2, gasRect.width, gasRect.height / 2),
            0, 10, Renderer::BLOOD);
    else if (dartGun)
        renderer->createDebrisRect(Rectangle(dartGun->x - 2, dartGun->y, 4, 2), 0, 10,
                                   Renderer::STONE);
}
