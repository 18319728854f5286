/*
 * Sends a dark double after a character and plays it out frame by frame. raise() draws a floor
 * tile near the victim, builds the horror there, adds it to the game and only then gives it a
 * brain. From then on main() moves it, drains the victim, and either lifts it further out of the
 * floor or counts it down to death(). The rectangle spawnRect links these steps: it is the growing
 * strip while the horror rises and the whole body afterwards, so draining, dripping and drawing
 * all read it.
 */
#include "engine/Horror.h"

#include <cmath>

#include "Game.h"
#include "Library.h"
#include "ai/HorrorBrain.h"
#include "engine/MapTileManager.h"
#include "gfx/Renderer.h"
#include "phys/CollisionWorld.h"
#include "phys/FilterCollider.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "sound/SoundGroups.h"

namespace {

// Halves go up on both sides of zero: -2.5 becomes -2, where std::round would give -3.
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// The accessible rectangle of the level, or the whole map when no tile manager keeps one.
Rectangle accessibleRect(const Game& game) {
    if (game.mapTileManager && game.mapTileManager->mapRect) return *game.mapTileManager->mapRect;
    const CollisionWorld& w = *game.world;
    return Rectangle(0, 0, w.width * Tile::SCALE, w.height * Tile::SCALE);
}

// Far enough from the victim, inside the map, free of wall, above a tile that can be stood on, and
// with its centre in the accessible rectangle.
bool acceptsSpawn(const Pixel& tile, const Pixel& victim,
                  const std::vector<std::vector<int32_t>>& map, const Rectangle& mapRect) {
    if (tile.mDist(victim) < Horror::MIN_SPAWN_DIST) return false;
    const int height = static_cast<int>(map.size());
    const int width = height > 0 ? static_cast<int>(map[0].size()) : 0;
    // Refusing the outermost ring keeps the lookup at tile.y + 1 inside the map. An empty map has
    // width and height 0, so every tile is refused here before a cell is read.
    if (tile.x < 1 || tile.x > width - 2 || tile.y < 1 || tile.y > height - 2) return false;
    const auto cell = [&map](int x, int y) {
        return map[static_cast<size_t>(y)][static_cast<size_t>(x)];
    };
    if (cell(tile.x, tile.y) & Collider::WALL) return false;
    const int32_t below = cell(tile.x, tile.y + 1);
    if (!(below & Collider::UP) || (below & Collider::CHAOS)) return false;
    return mapRect.contains((tile.x + 0.5) * Tile::SCALE, (tile.y + 0.5) * Tile::SCALE);
}

} // namespace

// Draws tiles from the square around the victim until one is accepted, giving up after
// MAX_SPAWN_DRAWS. Each try takes two numbers from the game's generator, x before y, so changing
// that order changes which tile a given generator state yields.
std::optional<Pixel> Horror::getSpawnLocation(const Character& target,
                                              const std::vector<std::vector<int32_t>>& map,
                                              const Rectangle& mapRect) {
    const Pixel victim(target.mapX, target.mapY);
    const double reach = 2.0 * MAX_SPAWN_DIST;
    for (int i = 0; i < MAX_SPAWN_DRAWS; ++i) {
        // With victim.x at 20 the square starts at 5, and a draw of 12.7 gives tile 17. The cast
        // cuts towards zero, so -0.5 becomes 0, which the border test refuses anyway.
        const int x = static_cast<int>(victim.x - MAX_SPAWN_DIST + game->random.range(reach));
        const int y = static_cast<int>(victim.y - MAX_SPAWN_DIST + game->random.range(reach));
        const Pixel tile(x, y);
        if (acceptsSpawn(tile, victim, map, mapRect)) return tile;
    }
    return std::nullopt;
}

std::shared_ptr<Horror> Horror::raise(Character& victim, int count) {
    if (!game || !game->world) return nullptr;
    // The horror keeps a weak reference to its victim, so the victim must already be held by a
    // shared pointer; otherwise there is nothing to haunt.
    auto held = std::dynamic_pointer_cast<Character>(victim.weak_from_this().lock());
    if (!held) return nullptr;
    const auto tile = getSpawnLocation(victim, game->world->map, accessibleRect(*game));
    if (!tile) {
        if (Game::trace) Game::trace("no tile near " + victim.nameToString() + " holds a horror");
        return nullptr;
    }
    auto gfx = game->library ? game->library->getCharacterGfx(victim.name) : nullptr;
    auto horror = std::make_shared<Horror>(held, count, *tile, std::move(gfx));
    horror->addToGame();
    horror->makeBrain();
    return horror;
}

// Only the counts change, so the entity list stays as it is during the walk. A walking horror then
// dies in its next main(), while a rising one first finishes its rise.
void Horror::endHorrorsOf(const Character& victim) {
    if (!game) return;
    for (const auto& e : game->entities) {
        auto* horror = dynamic_cast<Horror*>(e.get());
        if (horror && horror->active && horror->victim.lock().get() == &victim) horror->count = 0;
    }
}

// The victim is stored first because the look, the debris and the announcement all ask which side
// it is on, and the collider is made before spawnRect, which is measured from it. The body does
// not join the collision world until rise() completes.
Horror::Horror(const std::shared_ptr<Character>& v, int frames, Pixel tile,
               std::shared_ptr<DisplayObject> g)
    : Character(std::move(g), (tile.x + 0.5) * SCALE, (tile.y + 1) * SCALE, v->name, HORROR,
                v->level, true) {
    victim = v;
    count = frames;
    createCollider((tile.x + 0.5) * SCALE, (tile.y + 1) * SCALE, 0, 0);
    takeLook();
    speed *= SPEED_MULTIPLIER;
    // A victim with totalHealth 45 gives 0.5 a frame, so 90 frames of contact add up to its whole
    // health, before anything applyDamage changes.
    damage = v->totalHealth * DRAIN_RATE;
    debrisType = hauntsTheRogueSide() ? Renderer::STONE : Renderer::BLOOD;
    // Starts as the bottom pixel row of the body, level with the floor.
    spawnRect = std::make_shared<Rectangle>(collider->x, collider->y + collider->height - 1,
                                            collider->width, 1);
    announce();
    state = SPAWNING;
}

bool Horror::hauntsTheRogueSide() const {
    const auto v = victim.lock();
    return v && (v->type & (PLAYER | MINION));
}

// The wall walker's body, with none of the landing and stomp hooks.
void Horror::createCollider(double x, double y, int32_t, int32_t, int32_t colliderState, bool) {
    const double w = column("widths");
    const double h = gfx ? gfx->getBounds(gfx.get()).height : 0;
    // The point (x, y) is the middle of the feet: a body 10 wide and 14 high at (72, 112) has its
    // top left corner at (67, 98). Characters are in the ignore mask, so drainVictim() finds
    // contact by overlap instead.
    auto body = std::make_shared<FilterCollider>(
        x - w / 2, y - h, w, h, SCALE, Collider::CHARACTER | Collider::SOLID | Collider::HORROR,
        Collider::CORPSE | Collider::ITEM | Collider::CHARACTER | Collider::MONSTER_MISSILE |
            Collider::PLAYER_MISSILE | Collider::HORROR | Collider::GATE | Collider::MISSILE,
        colliderState);
    body->setFilter(Collider::WALL, Collider::WALL | Collider::UP | Collider::DOWN,
                    Collider::MAP_EDGE);
    collider = body;
    ownCollider();
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
}

void Horror::takeLook() {
    tint = hauntsTheRogueSide() ? BLACK_TINT : RED_TINT;
    if (gfx) gfx->colorTransform = tint;
}

void Horror::announce() {
    if (hauntsTheRogueSide()) {
        print("he comes...");
        voice = SoundGroups::HORROR_VOICES;
    } else {
        print("your fury takes form...");
        voice = SoundGroups::FURY_VOICES;
    }
}

// Made once the horror is shared, so the victim's brain can flee from it.
void Horror::makeBrain() {
    auto v = victim.lock();
    brain = std::make_shared<HorrorBrain>(this, v);
    auto self = std::dynamic_pointer_cast<Character>(weak_from_this().lock());
    if (v && v->brain && self) v->brain->flee(self);
}

// The order matters: the victim is drained before loseGoneVictim() looks at it, so a horror that
// kills its victim melts away in the same frame. The count runs only while walking: from 2 it goes
// to 1, then 0, and the third walking frame is its death.
void Horror::main() {
    tileCenter = (mapX + 0.5) * SCALE;
    if (state == WALKING && brain && !brain->target.expired()) brain->main();
    Character::main();
    if (!active) return;
    showWhateverTheDark();
    if (renderer) renderer->createDrips(spawnRect, FRAME_DRIPS, debrisType);
    drainVictim();
    loseGoneVictim();
    if (state == SPAWNING)
        rise();
    else if (count > 0)
        --count;
    else
        death();
}

// Works during the rise as well, but then only the strip above the floor can touch the victim.
void Horror::drainVictim() {
    const auto v = victim.lock();
    if (!v || !v->active || v->indifferent || !v->collider) return;
    if (!spawnRect->intersects(*v->collider)) return;
    // the victim's collider may go with its death inside the blow
    const Rectangle struck = *v->collider;
    const int material = v->debrisType;
    v->applyDamage(damage, DRAIN_CAUSE, 0, false, this, false);
    if (renderer) renderer->createDebrisRect(struck, 0, DRAIN_DEBRIS, material);
}

void Horror::loseGoneVictim() {
    const auto v = victim.lock();
    if (v && v->active && brain && !brain->target.expired()) return;
    count = 0;
    // Zeroing the count is not enough for a rising horror, as main() would go on lifting it;
    // leaving SPAWNING lets main() reach death() at once.
    if (state == SPAWNING) state = WALKING;
}

// The top goes up as the height grows, so the bottom stays on the floor. For a body 14 high the
// strip starts at 1 and passes 14 on the fourteenth call.
void Horror::rise() {
    spawnRect->y -= SPAWN_SPEED;
    spawnRect->height += SPAWN_SPEED;
    if (spawnRect->height <= collider->height) return;
    state = WALKING;
    if (game && game->world) game->world->restoreCollider(collider);
    // From here spawnRect is the collider itself, so it follows the body without being updated.
    // Running rise() again would stretch the body.
    spawnRect = collider;
}

// Left empty, like applyWeaponEffects below, so neither reaches Character's handling.
void Horror::applyStun(double) {}

void Horror::applyWeaponEffects(const Item&) {}

// The arguments are ignored and Character's death is not called. A second call returns at once,
// and a horror killed while rising has no world to leave yet.
void Horror::death(const std::string&, bool, Character*) {
    if (!active) return;
    active = false;
    if (renderer) renderer->createDrips(spawnRect, DEATH_DRIPS, debrisType);
    if (collider && collider->world) collider->world->removeCollider(collider);
}

void Horror::render() {
    if (!gfx || !collider) return;
    if (auto* clip = dynamic_cast<MovieClip*>(gfx.get()); clip && clip->currentLabel() != "idle")
        clip->gotoAndStop(std::string("idle"));
    showWhateverTheDark();
    if (state == SPAWNING)
        renderRising();
    else
        renderRisen(victim.lock().get());
}

// The character's frame hides what stands in the dark and colours it; a horror keeps its tint.
void Horror::showWhateverTheDark() {
    if (!gfx) return;
    gfx->visible = true;
    gfx->colorTransform = tint;
}

// With the victim in the same column, or gone, the last facing is kept.
void Horror::renderRisen(const Character* at) {
    if (at && at->mapX < mapX)
        gfx->scaleX = -1;
    else if (at && at->mapX > mapX)
        gfx->scaleX = 1;
    gfx->x = roundHalfUp(collider->x + collider->width * 0.5);
    gfx->y = roundHalfUp(collider->y + collider->height);
    drawGfx();
}

// Only the part above the floor shows.
void Horror::renderRising() {
    if (looking & LEFT)
        gfx->scaleX = -1;
    else if (looking & RIGHT)
        gfx->scaleX = 1;
    gfx->x = spawnRect->x + spawnRect->width * 0.5;
    // The graphic hangs from the top of the strip by its full height, so its feet start below the
    // floor. With the floor at 112 and a body 14 high, the first strip begins at 111 and the feet
    // are at 125.
    gfx->y = spawnRect->y + collider->height;
    if (!renderer || !renderer->bitmap) return;
    const double w = gfx->width();
    // The clip is in the bitmap's own coordinates, hence the subtraction, and its height is the
    // strip's, which cuts off the part under the floor.
    const Rectangle shown(gfx->x - w * 0.5 - renderer->bitmap->x,
                          spawnRect->y - renderer->bitmap->y, w, spawnRect->height);
    drawGfx(&shown);
}
