// A character's body and its frame: intent bits turned into velocities, and the step of each
// state (walking, lunging, stunned, smitten, quickening, walking in from a portal).
#include <algorithm>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/BlitClip.h"
#include "gfx/ItemClip.h"
#include "gfx/LightMap.h"
#include "gfx/Lightning.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/CollisionWorld.h"
#include "phys/FilterCollider.h"
#include "runtime/MovieClip.h"
#include "runtime/Shape.h"
#include "sound/SoundQueue.h"

namespace {

// These masks are applied to dir, looking and the collider's pressure alike, so all three must
// keep using the same direction bits.
constexpr int SIDES = Collider::LEFT | Collider::RIGHT;
constexpr int UPRIGHT = Collider::UP | Collider::DOWN;
// Negative is upwards, as y grows downwards.
constexpr double QUICKENING_RISE = -1.5;
constexpr double QUICKENING_WHITEN = 4;
constexpr double SMITE_SPURT_SPEED = 2;
constexpr int SMITE_SPURT_PIECES = 8;
constexpr double BOLT_SPURT_SPEED = 5;
constexpr int BOLT_SPURT_PIECES = 5;
constexpr double HIT_FLOOR_VOLUME = 10;

// Whether the rogue can see the tile: its darkness in the light map is not opaque black.
// With no light map yet nothing is dark.
bool tileSeenByRogue(int x, int y) {
    const Game* g = Entity::game;
    return !g || !g->lightMap || g->lightMap->seen(x, y);
}

// The back-strike search's list, kept so that the search allocates nothing.
std::vector<std::shared_ptr<Collider>> found;

} // namespace

Character::Character(std::shared_ptr<DisplayObject> g, double x, double y, int race, int t, int l,
                     bool add)
    : ColliderEntity(std::move(g), add) {
    name = race;
    type = t;
    level = l;
    // Name, type and level must be set by now: createCollider takes the width and the wall-walking
    // test from the race, and gives STONE characters no callbacks.
    createCollider(x, y, Collider::CHARACTER | Collider::SOLID, Collider::CORPSE | Collider::ITEM);
    state = WALKING;
    stepNoise = false;
    // A full count means ready to strike, so a new character need not recharge first.
    attackCount = 1;
    moving = false;
    moveCount = 0;
    moveFrame = 0;
    mapProperties = 0;
    stunCount = 0;
    callMain = true;
    inTheDark = false;
    quickenQueued = false;
    missileIgnore = Collider::LADDER | Collider::LEDGE | Collider::CORPSE | Collider::ITEM |
                    Collider::HEAD | Collider::HORROR;
    uniqueNameStr.clear();
    canJump = false;
    asleep = false;
    resurrect = false;
    setStats();
    loot.clear();
    effects.reserve(Effect::HELD_EFFECTS);
}

Character::~Character() {
    if (!collider) return;
    // Both callbacks hold a bare pointer to this character, and the shared collider may outlive
    // it.
    collider->stompCallback = nullptr;
    collider->stackCallback = nullptr;
}

bool Character::isWallWalker(int race, int rank) {
    return race == WRAITH || (race == BANSHEE && rank == ELITE);
}

// The point given is the middle of the feet: width 10 and height 16 at (40, 32) make a box with
// its left at 35 and its top at 16. Without a graphic the height is 0.
void Character::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                               int32_t colliderState, bool) {
    const double w = column("widths");
    const double h = gfx ? gfx->getBounds(gfx.get()).height : 0;
    if (isWallWalker(name, rank)) {
        auto body = std::make_shared<FilterCollider>(x - w / 2, y - h, w, h, SCALE, properties,
                                                     ignoreProperties, colliderState);
        body->setFilter(Collider::WALL, Collider::WALL | Collider::UP | Collider::DOWN,
                        Collider::MAP_EDGE);
        collider = body;
    } else {
        collider = std::make_shared<Collider>(x - w / 2, y - h, w, h, SCALE, properties,
                                              ignoreProperties, colliderState);
    }
    ownCollider();
    // The tile is the one holding the middle of the body, not the feet.
    mapX = static_cast<int>((collider->x + collider->width / 2) * INV_SCALE);
    mapY = static_cast<int>((collider->y + collider->height / 2) * INV_SCALE);
    if (type & STONE) return;
    collider->stompCallback = [this](Collider* stomper) { stompCallback(stomper); };
    collider->stackCallback = [this] { hitFloor(); };
}

// Within the constructor no shared_ptr owns the character yet, so the link stays empty. main()
// calls this every step and it takes hold on the first one with an owner. enemyAt needs the link
// to get from a touched body to its character.
void Character::ownCollider() {
    if (collider && collider->userData.expired()) collider->userData = weak_from_this();
}

void Character::hitFloor() {
    // Runs at every landing the collider reports, but only a stomp makes the shock; the flag is
    // lowered below so that one stomp gives one shock.
    if (!stomping || !collider) return;
    if (renderer && renderer->stunShockBlit)
        renderer->addFX(collider->x + collider->width / 2,
                        static_cast<int>(collider->y + collider->height + 1.5),
                        renderer->stunShockBlit);
    stomping = false;
    if (game) game->createDistSound(mapX, mapY, "stunHit", SMITE_SOUNDS, HIT_FLOOR_VOLUME);
}

// A ladder counts if it is in the character's own tile or in the tile just below the feet, which
// lets it start down from a ladder's top. The body must also overlap the ladder's width; merely
// touching its edge is enough.
bool Character::canClimb() const {
    if (!collider) return false;
    bool ladder = mapProperties & Collider::LADDER;
    const CollisionWorld* w = collider->world ? collider->world
                              : game          ? game->world.get()
                                              : nullptr;
    if (!ladder && w) {
        // the ladder top under its feet
        const int row = static_cast<int>(
            (collider->y + collider->height + Collider::INTERVAL_TOLERANCE) * INV_SCALE);
        if (row >= 0 && row < w->height && mapX >= 0 && mapX < w->width)
            ladder = w->map[static_cast<size_t>(row)][static_cast<size_t>(mapX)] & Collider::LADDER;
    }
    return ladder && collider->x + collider->width >= mapX * SCALE + LADDER_LEFT &&
           collider->x <= mapX * SCALE + LADDER_RIGHT;
}

// Moves at full speed until the remainder is smaller, then asks for just the remainder. With the
// centre at 50, the target at 47 and speed 2, vx is -2 and then, from 48, -1. Already centred, vx
// is left alone.
void Character::centerOnTile() {
    const double c = collider->x + collider->width * 0.5;
    if (c > tileCenter)
        collider->vx = c - speed > tileCenter ? -speed : tileCenter - c;
    else if (c < tileCenter)
        collider->vx = c + speed < tileCenter ? speed : tileCenter - c;
}

void Character::ledgeDrop() {
    // The body falls through ledges while this bit is set. passLedges removes it in the first
    // walking step without DOWN in dir.
    collider->ignoreProperties |= Collider::LEDGE;
    collider->divorce();
    collider->state = Collider::FALL;
    dir &= ~UPRIGHT;
}

void Character::jump() {
    // No jump in mid-air, but one from a ladder is allowed, since hovering is not falling.
    if (state != WALKING || !collider || collider->state == Collider::FALL) return;
    collider->divorce();
    collider->state = Collider::FALL;
    collider->vy = JUMP_VELOCITY;
    if (game && game->soundQueue) game->soundQueue->add("jump");
    setAsleep(false);
}

// Only the graphic is placed here; the body is not moved. It starts PORTAL_DISTANCE behind the
// portal's middle, on the left when heading right. Without a portal or a graphic the state is not
// changed to ENTERING.
void Character::enterLevel(const std::shared_ptr<Portal>& through, int direction) {
    portal = through;
    // a refraction left from the level before never shows here
    for (const Item* worn : {armour.get(), weapon.get()})
        if (auto* clip = ItemClip::of(worn)) clip->setEquipRender();
    if (!through || !gfx) return;
    const double side = direction & RIGHT ? -PORTAL_DISTANCE : PORTAL_DISTANCE;
    gfx->x = (through->mapX + 0.5) * SCALE + side;
    const double floor = (through->mapY + 1) * SCALE;
    if (through->type == Portal::STAIRS) {
        // Stairs that lead deeper are climbed up out of, so the graphic starts below the floor
        // line; otherwise it starts above and comes down.
        const bool deeper = game && game->map && through->targetLevel > game->map->level;
        gfx->y = floor + (deeper ? PORTAL_DISTANCE : -PORTAL_DISTANCE);
    } else {
        gfx->y = floor;
    }
    dir = looking = direction;
    state = ENTERING;
}

void Character::main() {
    ownCollider();
    move();
    // A death during move() ends the step here, so nothing further acts on a dead character.
    if (!active) return;
    if (racialEffect) racialEffect->main();
    // Must come before the tint, which reads inTheDark.
    testDarkness();
    tintForInfravision();
    // Hidden, it is not drawn, but its graphic still follows the body: its head, its corpse
    // and its shots start from there.
    if (gfx && !gfx->visible && collider) {
        placeClip();
        faceLooking();
    }
}

void Character::testDarkness() {
    const bool area = game && game->map && game->map->type == Map::AREA;
    // A character with a light of its own, or any character on an AREA map, is never counted as
    // dark.
    if (light != 0 || area) {
        inTheDark = false;
        return;
    }
    auto unseen = [](int x, int y) { return !tileSeenByRogue(x, y); };
    if (dir == 0)
        inTheDark = unseen(mapX, mapY);
    else if (dir & SIDES)
        inTheDark = unseen(mapX, mapY) && unseen(mapX - 1, mapY) && unseen(mapX + 1, mapY);
    else
        inTheDark = unseen(mapX, mapY) && unseen(mapX, mapY - 1) && unseen(mapX, mapY + 1);
}

void Character::tintForInfravision() {
    const int sight = game && game->player ? game->player->infravision : 0;
    if (gfx) gfx->visible = !(inTheDark && sight == 0);
    const int wanted = inTheDark ? std::clamp(sight, 0, 2) : 0;
    // The colour is written only when the shade changes. Writing it each step would wipe the
    // whitening that quickenStep builds up.
    if (wanted == infravisionRenderState) return;
    if (gfx) gfx->colorTransform = INFRAVISION_COLS[static_cast<size_t>(wanted)];
    infravisionRenderState = wanted;
}

void Character::move() {
    if (!collider) return;
    // the body may be dropped by a death inside a step
    const std::shared_ptr<Collider> body = collider;
    const double m = std::clamp(speedModifier, MIN_SPEED_MODIFIER, MAX_SPEED_MODIFIER);
    // Done before the switch, so the first quickening step runs in this same frame. A smitten,
    // entering or sleeping character keeps the request queued.
    if (quickenQueued && !asleep && (state == WALKING || state == LUNGING || state == STUNNED))
        quicken();
    switch (state) {
    case WALKING:
        walkStep(m);
        break;
    case STUNNED:
        stunStep();
        break;
    case SMITED:
        smitedStep();
        break;
    case LUNGING:
        lungeStep(m);
        break;
    case QUICKENING:
        quickenStep();
        break;
    case ENTERING:
        enterStep();
        break;
    default: // EXITING: the rogue and the boss walk out in their own step
        break;
    }
    // The count may pass 1 but stops growing there: at 0.3 a step it goes 0.3, 0.6, 0.9, 1.2 and
    // rests.
    if (attackCount < 1)
        attackCount +=
            attackSpeed * std::clamp(attackSpeedModifier, MIN_SPEED_MODIFIER, MAX_SPEED_MODIFIER);
    // Uses the local pointer, because the step above may have let the collider go.
    if (dir != 0) body->awake = Collider::AWAKE_DELAY;
}

// Velocities are added to rather than set, and RIGHT wins if both side bits are held. What counts
// as moving depends on the body: sideways on the ground or in the air, up and down on a ladder.
void Character::walkStep(double m) {
    Collider& c = *collider;
    if (c.state == Collider::STACK || c.state == Collider::FALL)
        moving = dir & SIDES;
    else if (c.state == Collider::HOVER)
        moving = dir & UPRIGHT;
    if (dir & RIGHT)
        c.vx += speed * m;
    else if (dir & LEFT)
        c.vx -= speed * m;
    grabLadder();
    passLedges();
    strikeByWalking();
    // Tested again since the strike may have cost the character its collider. A ladder grabbed
    // just above is climbed in this same step.
    if (collider && collider->state == Collider::HOVER) climbStep(m);
}

bool Character::standsOnLedge() const {
    return collider->parent && (collider->parent->properties & Collider::LEDGE);
}

// Not from a ledge with no ladder in its own tile, even with a ladder below the ledge.
void Character::grabLadder() {
    if (!(dir & UP) || !canClimb()) return;
    if (standsOnLedge() && !(mapProperties & Collider::LADDER)) return;
    collider->divorce();
    collider->state = Collider::HOVER;
}

void Character::passLedges() {
    Collider& c = *collider;
    // Holding DOWN lets the body through the ledge, straight onto a ladder if one can be climbed
    // from there. As soon as DOWN is released, ledges hold it again.
    if ((dir & DOWN) && standsOnLedge()) {
        c.ignoreProperties |= Collider::LEDGE;
        c.divorce();
        if (canClimb()) c.state = Collider::HOVER;
    } else if (!(dir & DOWN) && (c.ignoreProperties & Collider::LEDGE)) {
        c.ignoreProperties &= ~Collider::LEDGE;
    }
}

// Gives null for a contact that is gone, is not a character, has no owner left or is not an enemy,
// so callers need a single test.
std::shared_ptr<Character> Character::enemyAt(const std::weak_ptr<Collider>& contact) const {
    const auto other = contact.lock();
    if (!other || !(other->properties & Collider::CHARACTER)) return nullptr;
    auto owner = std::dynamic_pointer_cast<Character>(
        std::static_pointer_cast<Entity>(other->userData.lock()));
    return owner && enemy(*owner) ? owner : nullptr;
}

// Walking into an enemy is the attack. The left contact is tried first, and the right one only if
// that found nobody.
void Character::strikeByWalking() {
    const Collider& c = *collider;
    if (indifferent || (c.state != Collider::STACK && c.state != Collider::FALL)) return;
    std::shared_ptr<Character> target;
    if (dir & LEFT) target = enemyAt(c.leftContact);
    if (!target && (dir & RIGHT)) target = enemyAt(c.rightContact);
    if (!target) return;
    // Cleared even while the attack recharges, so a character pressed against its foe does not
    // count as moving.
    moving = false;
    if (attackCount >= 1) meleeAttack(target);
}

void Character::climbStep(double m) {
    Collider& c = *collider;
    // Past the end of the ladder the body falls, and the vertical intent is dropped along with its
    // speed.
    if (!canClimb()) {
        c.state = Collider::FALL;
        dir &= ~UPRIGHT;
        c.vy = 0;
        return;
    }
    if (dir & UP) {
        c.vy = -speed * m;
        centerOnTile();
    } else if (dir & DOWN) {
        c.vy = speed * m;
        centerOnTile();
    } else if (dir & SIDES) {
        // Reached only with neither UP nor DOWN held: a sideways press lets go of the ladder.
        c.state = Collider::FALL;
    } else {
        c.vy = 0;
    }
    // Standing on something ends the climb.
    if (c.parent) dir &= ~UPRIGHT;
}

void Character::stunStep() {
    stunCount -= STUN_DECAY;
    if (stunCount <= 0) state = WALKING;
}

void Character::smitedStep() {
    // A second owner, because applyDamage may kill the character and drop its collider while the
    // lines below still use the body.
    const std::shared_ptr<Collider> body = collider;
    if (looking & RIGHT)
        body->vx -= SMITED_SPEED;
    else if (looking & LEFT)
        body->vx += SMITED_SPEED;
    const int p = body->pressure;
    // The flight ends on pressure from above or below, or from the side it is flying to. Looking
    // right means flying left, so LEFT pressure counts then and RIGHT does not.
    const bool struck =
        (p & UPRIGHT) || ((p & LEFT) && (looking & RIGHT)) || ((p & RIGHT) && (looking & LEFT));
    if (!struck) return;
    applyDamage(smiteDamage, "smite", 0, true);
    state = WALKING;
    body->state = Collider::FALL;
    body->divorce();
    if (renderer)
        renderer->createDebrisSpurt(body->x + body->width * 0.5, body->y + body->height * 0.5,
                                    looking & RIGHT ? SMITE_SPURT_SPEED : -SMITE_SPURT_SPEED,
                                    SMITE_SPURT_PIECES, debrisType);
}

void Character::lungeStep(double m) {
    // Nothing happens until the attack is more than half recharged. Then a character with a
    // throwable and a side held may strike with the other hand; if it finds no target it goes back
    // to walking with the forward hand.
    if (attackCount <= 0.5) return;
    std::shared_ptr<Character> target;
    if (throwable && (dir & SIDES)) target = backStrikeTarget(m);
    const int frame = game ? game->frameCount : 0;
    if (target) {
        lungeState = lungeState == LUNGE_FORWARD ? LUNGE_BACK : LUNGE_FORWARD;
        equipmentGfxLayerUpdateCount = frame;
        meleeAttack(target);
        return;
    }
    state = WALKING;
    if (lungeState != LUNGE_FORWARD) {
        lungeState = LUNGE_FORWARD;
        equipmentGfxLayerUpdateCount = frame;
    }
}

// The strip behind the hand that struck last, m pixels wide: only a touching or nearly
// touching character is found.
std::shared_ptr<Character> Character::backStrikeTarget(double m) const {
    const Collider& c = *collider;
    const CollisionWorld* w = c.world ? c.world : game ? game->world.get() : nullptr;
    if (!w) return nullptr;
    const bool right = dir & RIGHT;
    // Forward hand and heading right gives the left strip; changing either one gives the right
    // strip, and changing both gives the left again.
    const bool stripLeft = (lungeState == LUNGE_FORWARD) == right;
    const Rectangle strip(stripLeft ? c.x - m : c.x + c.width, c.y, m, c.height);
    found.clear();
    w->collectIn(strip, &c, Collider::CHARACTER, missileIgnore | Collider::GATE | Collider::STONE,
                 found);
    std::shared_ptr<Character> target;
    // Only the first collider found is considered; if it is no enemy, the others are not tried.
    if (!found.empty()) {
        auto owner = std::dynamic_pointer_cast<Character>(
            std::static_pointer_cast<Entity>(found.front()->userData.lock()));
        if (owner && enemy(*owner)) target = owner;
    }
    // Emptied again so that the shared list does not keep colliders alive until the next search.
    found.clear();
    return target;
}

void Character::quickenStep() {
    if (collider) collider->vy = QUICKENING_RISE;
    if (gfx) {
        gfx->colorTransform.redOffset += QUICKENING_WHITEN;
        gfx->colorTransform.greenOffset += QUICKENING_WHITEN;
        gfx->colorTransform.blueOffset += QUICKENING_WHITEN;
    }
    const auto* clip = dynamic_cast<const MovieClip*>(gfx.get());
    const Point* weaponHand = clip ? clip->namedPoint("weapon") : nullptr;
    const Point* throwHand = clip ? clip->namedPoint("throwable") : nullptr;
    // On a mirrored clip the hands change sides. With weapon at 6 and throwable at -5, facing
    // right starts the bolts at +6 and -5, facing left at +5 and -6, so the right bolt still
    // leaves from the right.
    if (weaponHand && throwHand) {
        const bool facingRight = gfx->scaleX > 0;
        strikeBolt(gfx->x + (facingRight ? weaponHand->x : -throwHand->x), gfx->y + weaponHand->y,
                   true);
        strikeBolt(gfx->x + (facingRight ? throwHand->x : -weaponHand->x), gfx->y + throwHand->y,
                   false);
    }
    // Tested before the decrement, so a delay of 3 runs four steps, at counts 3, 2, 1 and 0.
    if (quickeningCount <= 0) finishQuicken();
    --quickeningCount;
}

// One bolt toward a random enemy on its side, or toward a random point of that map edge.
void Character::strikeBolt(double startX, double startY, bool rightBolt) {
    if (!game || !game->world) return;
    const std::vector<std::shared_ptr<Character>>* side =
        type & (PLAYER | MINION) ? &Brain::monsterCharacters
        : type & MONSTER         ? &Brain::playerCharacters
                                 : nullptr;
    std::shared_ptr<Character> candidate;
    // One draw and no second try: if the chosen character turns out unfit, the bolt goes to the
    // map edge instead.
    if (side && !side->empty())
        candidate = (*side)[static_cast<size_t>(game->random.rangeInt(double(side->size())))];
    if (candidate) {
        const double centre = collider->x + collider->width * 0.5;
        const Collider* other = candidate->collider.get();
        const double otherCentre = other ? other->x + other->width * 0.5 : centre;
        const bool wrongSide = rightBolt ? otherCentre < centre : otherCentre > centre;
        if (!candidate->active || !other || candidate->state == QUICKENING ||
            candidate->state == ENTERING || candidate->state == EXITING || candidate->indifferent ||
            wrongSide)
            candidate.reset();
    }
    const CollisionWorld& w = *game->world;
    double finishX = 0, finishY = 0;
    if (candidate) {
        finishX = candidate->collider->x + candidate->collider->width * 0.5;
        finishY = candidate->collider->y + candidate->collider->height * 0.5;
    } else {
        finishX = rightBolt ? w.width * SCALE : 0;
        finishY = game->random.range(w.height) * SCALE;
    }
    if (!game->lightning || !renderer || !renderer->lightningShape) return;
    const bool arrived = game->lightning->strike(renderer->lightningShape->graphics, w.map, startX,
                                                 startY, finishX, finishY);
    // A bolt sent to the edge or stopped on its way does no harm.
    if (!arrived || !candidate || !enemy(*candidate)) return;
    double share = game->random.value() * QUICKENING_PER_LEVEL * level;
    if (candidate->name == BALROG) share *= 0.5;
    candidate->applyDamage(share, "quickening");
    if (candidate->brain)
        candidate->brain->flee(std::static_pointer_cast<Character>(weak_from_this().lock()));
    // The end point was saved before the damage, so it still holds if the candidate has died and
    // lost its collider.
    renderer->createDebrisSpurt(finishX, finishY, rightBolt ? BOLT_SPURT_SPEED : -BOLT_SPURT_SPEED,
                                BOLT_SPURT_PIECES, candidate->debrisType);
}

// The graphic walks in on its own; the body waits where the character will stand.
void Character::enterStep() {
    moving = true;
    const auto through = portal.lock();
    // If the portal has gone or there is no graphic, the walk is skipped and the character stands
    // at once.
    if (!through || !gfx) {
        finishEntering();
        return;
    }
    const double step = dir & RIGHT ? 1 : -1;
    if (through->type == Portal::STAIRS) {
        const double floor = (through->mapY + 1) * SCALE;
        if (moveCount != 0) {
            gfx->x += step * STAIRS_SPEED;
            // The clamp makes the last step the exact remainder, so the equality test below can
            // succeed: 3 away at speed 2 moves 2, then 1.
            gfx->y += std::clamp(floor - gfx->y, -STAIRS_SPEED, STAIRS_SPEED);
        }
        if (gfx->y == floor) finishEntering();
        return;
    }
    gfx->x += step * speed * collider->dampingX;
    const double centre = (through->mapX + 0.5) * SCALE;
    if (dir & RIGHT ? gfx->x > centre : gfx->x < centre) finishEntering();
}

void Character::finishEntering() {
    portal.reset();
    // A body kept out of the world during the walk is put back now; one already in a world is left
    // there.
    if (collider && !collider->world && game && game->world) game->world->restoreCollider(collider);
    if (collider) collider->state = Collider::FALL;
    state = WALKING;
}

// Without a collider or a tile manager the answer is false, so such a character does not count as
// strayed.
bool Character::strayed() const {
    return collider && game && game->mapTileManager &&
           !game->mapTileManager->intersects(*collider, STRAY_BORDER);
}

void Character::stepWithBrain() {
    // Set before the step because centerOnTile steers by it on ladders.
    tileCenter = (mapX + 0.5) * SCALE;
    if ((state == WALKING || state == LUNGING) && !asleep && brain) brain->main();
    // The qualified call skips virtual dispatch, so an overriding main() can call stepWithBrain
    // without calling itself again.
    Character::main();
}
