// A stone's body and what a blow does to it: walls that break open, stones that heal or teach,
// and Death, who counts the blows it takes.
#include "engine/Stone.h"

#include "Game.h"
#include "Library.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "level/MapBitmap.h"
#include "phys/CollisionWorld.h"
#include "runtime/MovieClip.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"

namespace {

constexpr int TILE = static_cast<int>(Tile::SCALE);
constexpr int BREAK_DEBRIS = 100;
constexpr double BREAK_SHAKE = 3;

const char* const GRAPHICS[] = {nullptr, "HeartFadeMC", "GrindWheelMC", "DeathMC"};

std::shared_ptr<DisplayObject> kindGraphic(int kind, double x, double y) {
    std::shared_ptr<DisplayObject> g;
    const char* name = kind >= 0 && kind <= Stone::DEATH ? GRAPHICS[kind] : nullptr;
    if (name && Entity::game && Entity::game->library) g = Entity::game->library->newClip(name);
    // An empty clip serves a kind without a name and a missing library picture, so gfx is set
    // either way and a secret wall has a container for its crack.
    if (!g) g = std::make_shared<MovieClip>();
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(g); clip && kind == Stone::GRIND)
        clip->gotoAndStop(1);
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(g); clip && kind == Stone::HEAL) {
        // The "hit" run ends on the resting picture and waits there for the next blow.
        clip->addFrameScript(clip->totalFrames(), [](MovieClip& c) { c.stop(); });
        clip->gotoAndStop(1);
    }
    g->x = x;
    g->y = y;
    return g;
}

MovieClip* asClip(const std::shared_ptr<DisplayObject>& g) {
    return dynamic_cast<MovieClip*>(g.get());
}

} // namespace

Stone::Stone(double x, double y, int kind, int side)
    : Character(kindGraphic(kind, x, y), x, y, kind, STONE, 0, false), side(side) {
    // Death keeps the body that Character built; the other kinds get a fixed block instead.
    if (kind == DEATH) {
        state = WALKING;
        dir = 0;
        looking = RIGHT;
        collider->state = Collider::STACK;
    } else {
        makeBlockBody(x, y);
    }
    hits = 0;
    if (kind >= 0 && kind < DEATH) health = NAME_HEALTHS[kind];
    defence = 0;
    callMain = false;
    debrisType = kind == HEAL ? Renderer::BLOOD : Renderer::STONE;
    free = false;
    addToEntities = true;
    revealed = kind != SECRET_WALL;
    if (!revealed) {
        collider->properties &= ~(Collider::UP | Collider::DOWN);
        gfx->visible = false;
    }
    collider->pushDamping = 0;
    if (kind == DEATH) takeScythe();
}

std::shared_ptr<Stone> Stone::create(double x, double y, int kind, int side) {
    auto stone = std::make_shared<Stone>(x, y, kind, side);
    // No shared pointer to the stone exists while its constructor runs, so the collider's owner is
    // set again now that one does.
    stone->ownCollider();
    if (kind == HEAL || kind == GRIND) stone->addToGame();
    return stone;
}

std::shared_ptr<Stone> Stone::createOnTile(int x, int y, int kind, int layer) {
    auto stone = create(x * Tile::SCALE, y * Tile::SCALE, kind);
    // Written from the arguments for whatever kind, since Death skips makeBlockBody, where the
    // cell is otherwise worked out.
    stone->initX = stone->mapX = x;
    stone->initY = stone->mapY = y;
    stone->mapZ = layer;
    if (game && game->world) game->world->restoreCollider(stone->collider);
    return stone;
}

// One tile and a pixel either side, so that whoever stands beside it touches it.
void Stone::makeBlockBody(double x, double y) {
    collider = std::make_shared<Collider>(x - 1, y, SCALE + 2, SCALE, SCALE,
                                          Collider::CHARACTER | Collider::SOLID | Collider::STONE,
                                          Collider::CORPSE | Collider::ITEM, Collider::HOVER);
    ownCollider();
    // The widened box is still centred on the tile: x - 1 plus half of SCALE + 2 is x plus half of
    // SCALE, so the extra pixels do not shift the cell.
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
}

// The scythe is Death's while nobody else holds it.
void Stone::takeScythe() {
    if (!game || !game->content) return;
    const std::shared_ptr<Item> scythe = game->content->deathsScythe;
    if (!scythe || scythe->location != Item::UNASSIGNED) return;
    // The run's scythe is made before any picture is; it needs one to be seen in Death's hands.
    if (!scythe->gfx && game->library)
        scythe->gfx = game->library->getItemGfx(scythe->name, scythe->type);
    scythe->collect(*this, false);
    equip(scythe);
}

// Only a secret wall passes the blow on to Character and can lose health by it; the other kinds
// turn it into healing, experience or a count. The unnamed third argument is ignored, and the wall
// hands on 0 in its place.
void Stone::applyDamage(double n, const std::string& source, double, bool critical,
                        Character* aggressor, bool defaultSound) {
    switch (name) {
    case SECRET_WALL:
        strikeSecretWall(n, source, critical, aggressor, defaultSound);
        break;
    case HEAL:
        strikeHealStone(n);
        break;
    case GRIND:
        strikeGrindWheel();
        break;
    case DEATH:
        strikeDeath(aggressor);
        break;
    default:
        break;
    }
}

void Stone::strikeSecretWall(double n, const std::string& source, bool critical,
                             Character* aggressor, bool defaultSound) {
    // A hidden wall is revealed and rewarded before the damage lands, so a blow that also breaks
    // it pays twice, here and in shatter. A wall already revealed pays only on breaking.
    if (!revealed && active) {
        rewardSecret("secret expertly discovered +xp");
        reveal();
    }
    Character::applyDamage(n, source, 0, critical, aggressor, defaultSound);
}

void Stone::rewardSecret(const std::string& line) const {
    print(line);
    const int level = game && game->map ? game->map->level : 0;
    if (game && game->player) game->player->addXP(SECRET_XP_REWARD * Content::getLevelXp(level));
}

// The health is shared with the minion when she has one.
void Stone::strikeHealStone(double n) {
    // The strength of the blow is what heals: 10 gives the player 10, or 5 each with an active
    // minion.
    const bool shared = game && game->minion && game->minion->active;
    if (game && game->player) game->player->applyHealth(shared ? n * 0.5 : n);
    if (shared) game->minion->applyHealth(n * 0.5);
    if (auto* clip = asClip(gfx)) clip->gotoAndPlay("hit");
    if (game && game->soundQueue)
        game->soundQueue->addRandom("healStone", SoundGroups::HEAL_STONE_HITS);
}

void Stone::strikeGrindWheel() {
    if (game && game->player) game->player->addXP(GRIND_XP_RATE);
    // Frames count from 1, so the remainder is taken before adding one: of 4 frames, 1 goes to 2
    // and 4 wraps to 1.
    if (auto* clip = asClip(gfx)) clip->gotoAndStop(clip->currentFrame() % clip->totalFrames() + 1);
    if (game && game->soundQueue)
        game->soundQueue->addRandom("grindStone", SoundGroups::STONE_HITS);
}

// Blows past the third send the striker back onto the boat; a missile has nobody to send.
void Stone::strikeDeath(Character* aggressor) {
    if (game && game->soundQueue) game->soundQueue->addRandom("grindStone", SoundGroups::BONE_HITS);
    // Blows without an aggressor count too, so earlier missiles bring the next striker closer to
    // being sent off.
    ++hits;
    if (hits > DEATH_HITS && aggressor) Map::underworldWaterCallback(*aggressor);
}

// The base decides whether the stun takes hold, so state is read afterwards. The constructor
// turned callMain off; a stunned Death needs it on for his main to run.
void Stone::applyStun(double delay) {
    Character::applyStun(delay);
    if (name == DEATH && state == STUNNED) callMain = true;
}

// active drops first, so a repeated call returns at once and the reward is paid a single time.
// shatter reads the collider for its debris and comes before forget, which takes that collider out
// of the world.
void Stone::death(const std::string&, bool, Character*) {
    if (!active) return;
    active = false;
    shatter();
    leaveTheCell();
    restorePicture();
    openHiddenArea();
    forget();
}

void Stone::shatter() {
    if (renderer && collider) {
        renderer->createDebrisRect(
            Rectangle(collider->x, collider->y, collider->width, collider->height), 0, BREAK_DEBRIS,
            Renderer::STONE);
        renderer->shake(0, BREAK_SHAKE);
    }
    if (game && game->soundQueue)
        game->soundQueue->addRandom("stoneDeath", SoundGroups::STONE_DEATHS);
    rewardSecret("secret revealed +xp");
}

// Frees the cell both in the collision world and in the entity layer. shared_from_this needs a
// stone already held by a shared pointer, as create returns.
void Stone::leaveTheCell() {
    if (!game) return;
    if (game->world) game->world->removeMapPosition(mapX, mapY);
    if (game->mapTileManager)
        game->mapTileManager->removeTile(shared_from_this(), mapX, mapY,
                                         MapTileManager::ENTITY_LAYER);
}

// Covers the wall's tile in the block picture with the same tile of the back picture, so that the
// broken wall is no longer seen there.
void Stone::restorePicture() const {
    if (!renderer || !renderer->blockBitmapData || !renderer->backBitmapData) return;
    const Rectangle tile(mapX * TILE, mapY * TILE, TILE, TILE);
    renderer->blockBitmapData->copyPixels(*renderer->backBitmapData, tile, Point(tile.x, tile.y));
}

// The map rectangle is shared with the camera, which sees the room at once.
void Stone::openHiddenArea() const {
    if (!game || !game->mapTileManager || !game->mapTileManager->mapRect || !game->map ||
        !game->map->bitmap)
        return;
    Rectangle& r = *game->mapTileManager->mapRect;
    const MapBitmap& layout = *game->map->bitmap;
    if (side == LEFT) {
        // The width takes in x before x is zeroed, which keeps the right edge in place up to here:
        // x 32 and width 288 become x 0 and width 320.
        r.width += r.x;
        r.x = 0;
        r.width += layout.leftSecretWidth * SCALE;
    } else if (side == RIGHT) {
        r.width += layout.rightSecretWidth * SCALE;
    }
}

void Stone::forget() {
    if (minimapFX) {
        minimapFX->active = false;
        minimapFX.reset();
    }
    if (collider && collider->world) collider->world->removeCollider(collider);
    if (game && game->content && game->map) lowerStoredSecrets(*game->content);
    Monster::countCompletion();
}

// The layout often makes fewer walls than the stored count allows; a count left above the
// walls still standing would build the broken wall again on the next visit, with its
// experience. So the count comes down to what stands.
void Stone::lowerStoredSecrets(Content& content) const {
    const int level = game->map->level, type = game->map->type;
    // One comes off for this wall, then the rest of the surplus. With 3 stored and 1 wall left
    // standing, the count goes to 2 here and to 1 in the loop; a count already at or below the
    // standing walls is not raised.
    content.removeSecret(level, type);
    const int standing = standingSecretWalls();
    for (int n = content.getSecrets(level, type); n > standing; --n)
        content.removeSecret(level, type);
}

// Relies on game and map, which forget has checked. Without a tile manager it finds none, and the
// stored count then falls to zero.
int Stone::standingSecretWalls() const {
    if (!game->mapTileManager) return 0;
    MapTileManager& tiles = *game->mapTileManager;
    int n = 0;
    for (int y = 0; y < game->map->height; ++y)
        for (int x = 0; x < game->map->width; ++x)
            for (const auto& thing : tiles.getTile(x, y, MapTileManager::ENTITY_LAYER).things()) {
                const auto* e = std::get_if<std::shared_ptr<Entity>>(&thing);
                const auto* s = e ? dynamic_cast<const Stone*>(e->get()) : nullptr;
                n += s && s != this && s->name == SECRET_WALL;
            }
    return n;
}

// Callers check revealed first, as strikeSecretWall does: a second call would add another crack
// and another marker.
void Stone::reveal() {
    auto* clip = asClip(gfx);
    if (clip && game && game->library) {
        auto crack = game->library->newClip("SecretMC");
        // The crack faces the tile beside the wall: flipped about the left edge for a right-hand
        // wall, started from the right edge for a left-hand one. The effects below go to those
        // same neighbouring tiles.
        if (side == RIGHT) crack->scaleX = -1;
        if (side == LEFT) crack->x = SCALE;
        clip->addChild(crack);
    }
    if (renderer && gfx) {
        if (side == RIGHT && renderer->secretRevealRightBlit)
            renderer->addFX(gfx->x - SCALE, gfx->y, renderer->secretRevealRightBlit);
        else if (side == LEFT && renderer->secretRevealLeftBlit)
            renderer->addFX(gfx->x + SCALE, gfx->y, renderer->secretRevealLeftBlit);
    }
    if (game && game->miniMap)
        minimapFX = game->miniMap->addFeature(mapX, mapY, game->miniMap->searchBlit, true);
    if (gfx) gfx->visible = true;
    revealed = true;
}

// Death is drawn as a full character, the other kinds as a plain entity, and a wall still hidden
// not at all.
void Stone::render() {
    if (name == DEATH) {
        Character::render();
        return;
    }
    if (gfx && gfx->visible) Entity::render();
}
