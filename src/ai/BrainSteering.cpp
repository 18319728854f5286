// Steering: decisions turned into one frame of intent bits along the level's path graphs, and
// the shot and danger tests.
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "ai/WallWalkGraph.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "engine/MissileCreator.h"
#include "phys/Cast.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

constexpr int SIDEWAYS = Character::LEFT | Character::RIGHT;
constexpr int DIRECTIONS = Character::UP | Character::RIGHT | Character::DOWN | Character::LEFT;

double centreX(const Collider& c) {
    return c.x + c.width * 0.5;
}

// The comparisons are strict, so boxes that only touch do not overlap: with x 0 and width 10
// against x 10, the test 10 < 10 fails.
bool overlap(const Collider& a, const Collider& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool sameTile(const Character& a, const Character& b) {
    return a.mapX == b.mapX && a.mapY == b.mapY;
}

// The speed of a character, its modifier held within the game's bounds.
double clampedSpeed(const Character& c) {
    // The modifier alone is clamped, before the base speed scales it, so the result may be any
    // multiple of the speed within those two bounds.
    return std::clamp(c.speedModifier, Character::MIN_SPEED_MODIFIER,
                      Character::MAX_SPEED_MODIFIER) *
           c.speed;
}

} // namespace

MapGraph& Brain::graph() const {
    // A wall walker without its own graph falls back to the map graph, which is dereferenced
    // unchecked; callers test mapGraph first.
    if (wallWalker && walkWalkGraph) return *walkWalkGraph;
    return *mapGraph;
}

// Rebuilds the actions from nothing: straight at the target on a shared tile, else toward the last
// path element, which is the first step from the start. With `following` set, the close-quarters
// avoidance, the jump, the stomp check and the letting go of ladders are left out.
void Brain::chase(const std::shared_ptr<Character>& at, bool following) {
    Character& c = *char_;
    c.actions = 0;
    const Collider& body = *c.collider;
    const Collider& other = *at->collider;
    const double targetX = centreX(other);
    if (sameTile(c, *at)) {
        // avoid() clears the actions and finishes its own steering, but control comes back here,
        // so the tests below may still add bits and finishSteering() runs again on the result.
        if (!following && overlap(body, other))
            avoid(at);
        else if (targetX < charPos.x)
            c.actions |= Character::LEFT;
        else if (targetX > charPos.x)
            c.actions |= Character::RIGHT;
        // y grows downward, so this holds when the target's top is level with or under the feet.
        if (other.y >= body.y + body.height)
            c.actions |= Character::DOWN;
        else if (other.y + other.height < body.y + body.height && hangsOnLadder())
            flee(at);
        altNode = nullptr;
    } else {
        start = mapGraph ? graph().nodeAt(c.mapX, c.mapY) : nullptr;
        // A search also fails when both nodes are the same or the target's tile has no node;
        // plainRule() then steers without a path.
        const bool found = start && graph().getPathTo(start, graph().nodeAt(at->mapX, at->mapY),
                                                      path, searchSteps, true);
        if (found) {
            node = path.back();
            // The start alone means the search found nowhere better to go. The character first
            // walks to the middle of its tile, then takes a random neighbour, kept in altNode over
            // later frames until a path leads somewhere again, so that it does not draw a new
            // direction each frame.
            if (path.size() == 1 && path[0] == start) {
                if (!altNode) {
                    if (!crossedTileCenter)
                        centreOnColumn();
                    else
                        altNode = MapGraph::getRandomNode(start, game->random);
                }
                if (altNode) node = altNode;
            } else {
                altNode = nullptr;
            }
            steerToNode(at, true, following);
        } else {
            plainRule(*at, false);
        }
    }
    // The reach grows with both speeds: at clamped speeds of 2 and 3 the jump comes once the
    // centres are 2 + 2 * 3 = 8 or less apart, and only from walking in the same row.
    if (c.canJump && !following && c.state == Character::WALKING && c.mapY == at->mapY &&
        std::fabs(targetX - charPos.x) <= clampedSpeed(c) + 2 * clampedSpeed(*at))
        c.jump();
    finishSteering();
}

// The counterpart of chase(), with the sideways choices reversed and a path search that leaves out
// diagonal falls.
void Brain::avoid(const std::shared_ptr<Character>& from, bool following) {
    Character& c = *char_;
    c.actions = 0;
    const Collider& body = *c.collider;
    const Collider& other = *from->collider;
    const double targetX = centreX(other);
    if (sameTile(c, *from)) {
        // Equal centres give no side to run to, so a coin decides; without it the character would
        // stand still inside its pursuer.
        if (targetX < charPos.x)
            c.actions |= Character::RIGHT;
        else if (targetX > charPos.x)
            c.actions |= Character::LEFT;
        else
            c.actions = game->random.coinFlip() ? Character::RIGHT : Character::LEFT;
        if (other.y >= body.y + body.height) c.actions |= Character::UP;
        altNode = nullptr;
        // Being wholly below the other rules the jump out, as it would carry the character up into
        // it.
        if (!following && c.canJump && c.state == Character::WALKING &&
            other.y + other.height >= body.y)
            c.jump();
    } else {
        start = mapGraph ? graph().nodeAt(c.mapX, c.mapY) : nullptr;
        const bool found =
            start && graph().getPathAway(start, graph().nodeAt(from->mapX, from->mapY), path,
                                         searchSteps, false);
        if (found) {
            node = path.back();
            if (!following) {
                // A one-element path is remembered in altNode and outranks later paths until its
                // tile is reached. There the character centres itself, and once past the middle
                // drops altNode, so the next call steers by a fresh path.
                if (altNode) {
                    node = altNode;
                    if (altNode == start) {
                        if (!crossedTileCenter)
                            centreOnColumn();
                        else
                            altNode = nullptr;
                    }
                } else if (path.size() == 1) {
                    altNode = path[0];
                } else {
                    altNode = nullptr;
                }
            }
            steerToNode(from, false, following);
        } else {
            plainRule(*from, true);
        }
    }
    finishSteering();
}

void Brain::follow(const std::shared_ptr<Character>& l) {
    Character& c = *char_;
    const Collider& other = *l->collider;
    const double dx = centreX(other) - charPos.x;
    const double dy = other.y + other.height * 0.5 - charPos.y;
    const double d2 = dx * dx + dy * dy;
    // Squared distances are compared with squared edges, which saves the root. Between the two
    // edges the follower stands still and copies a sideways facing, so it does not swing between
    // chasing and avoiding.
    if (d2 > followChaseEdgeSq) {
        chase(l, true);
    } else if (d2 < followFleeEdgeSq) {
        avoid(l, true);
    } else {
        c.dir = 0;
        const int facing = l->looking & SIDEWAYS;
        if (facing && c.looking != facing) c.looking = facing;
    }
}

void Brain::snipe(const std::shared_ptr<Character>& at) {
    Character& c = *char_;
    const Collider& body = *c.collider;
    // An enemy touching either side comes before every distance rule: the character presses
    // against it and returns, the left side being tested first.
    for (const int side : {Character::LEFT, Character::RIGHT}) {
        auto touching = (side == Character::LEFT ? body.leftContact : body.rightContact).lock();
        if (!touching || !(touching->properties & Collider::CHARACTER)) continue;
        auto owner = characterOf(touching);
        if (owner && c.enemy(*owner)) {
            c.dir = c.looking = c.actions = side;
            return;
        }
    }
    if (hangsOnLadder()) {
        avoid(at);
        return;
    }
    const Collider& other = *at->collider;
    const double dx = centreX(other) - charPos.x;
    const double dy = other.y + other.height * 0.5 - charPos.y;
    const double d2 = dx * dx + dy * dy;
    // The bands are tested from near to far, so the order matters: the closest distances must be
    // caught as hand-to-hand before the flee test, which would also accept them.
    if (d2 < SNIPE_HAND_2_HAND_SQ)
        chase(at);
    else if (d2 < SNIPE_FLEE_EDGE_SQ)
        avoid(at);
    else if (d2 > SNIPE_CHASE_EDGE_SQ)
        chase(at);
    else {
        c.dir = 0;
        // Turning round uses up the call. The shot waits for a later one, because canShoot() casts
        // in the direction already faced.
        if ((c.looking & Character::RIGHT) && dx < 0)
            c.looking = Character::LEFT;
        else if ((c.looking & Character::LEFT) && dx > 0)
            c.looking = Character::RIGHT;
        else
            shootWhenReady(at, SNIPE_LENGTH, ignore);
    }
}

void Brain::shootWhenReady(const std::shared_ptr<Character>& at, int length, int ignoreBits) {
    if (char_->attackCount >= 1 && canShoot(*at, length, ignoreBits))
        char_->shoot(MissileCreator::ITEM);
}

// The cast leaves the body's front at half height, and only the target's own collider as its
// result counts; a hit on anything else means no shot.
bool Brain::canShoot(const Character& at, int length, int ignoreBits) const {
    const Character& c = *char_;
    if (at.mapY != c.mapY || !(c.looking & SIDEWAYS) || !game->world || !at.collider) return false;
    const Collider& body = *c.collider;
    const double y = body.y + body.height * 0.5;
    const bool right = (c.looking & Character::RIGHT) != 0;
    const auto hit = right ? Cast::horiz(body.x + body.width - Collider::INTERVAL_TOLERANCE, y, 1,
                                         length, ignoreBits, *game->world)
                           : Cast::horiz(body.x, y, -1, length, ignoreBits, *game->world);
    return hit && hit->collider == at.collider;
}

bool Brain::missileDanger() const {
    const Collider& body = *char_->collider;
    if (!game->world) return false;
    auto& near = nearby;
    near.clear();
    // The strip reaches 32 beyond each side: a body at x 100, 20 wide, searches from 68 to 152.
    const Rectangle area(body.x - 32, body.y, body.width + 64, body.height);
    game->world->collectIn(area, &body, Collider::PLAYER_MISSILE | Collider::MONSTER_MISSILE, 0,
                           near);
    const bool danger = std::any_of(near.begin(), near.end(), [&](const auto& m) {
        if (m->properties & firingTeam) return false;
        // Only a missile wholly to one side and flying inward counts. For a body at x 100, one at
        // 75, 8 wide, is a danger moving right (83 < 100) but not moving left.
        return (m->vx > 0 && m->x + m->width < body.x) || (m->vx < 0 && m->x > body.x + body.width);
    });
    // The list is a shared work buffer, emptied so that it holds no missiles between calls.
    near.clear();
    return danger;
}

bool Brain::stompDanger() const {
    const Collider& body = *char_->collider;
    auto over = [&body](const std::shared_ptr<Character>& o) {
        if (!o || !o->collider) return false;
        const Collider& k = *o->collider;
        // The feet must be below the other's middle, with 8 to spare sideways: for one at y 40, 16
        // high, feet at 50 pass the 48 line.
        return body.y + body.height > k.y + k.height * 0.5 && body.x <= k.x + k.width + 8 &&
               body.x + body.width >= k.x - 8;
    };
    return over(target.lock()) || over(scheduleTarget.lock());
}

// Adds the bits that move the character toward `node` from its own tile.
void Brain::steerToNode(const std::shared_ptr<Character>& at, bool chasing, bool following) {
    Character& c = *char_;
    const Collider& body = *c.collider;
    if (node->y == c.mapY) {
        // Already on the node's tile: bits set earlier, such as those from centreOnColumn(),
        // stand.
        if (node->x == c.mapX) return;
        c.actions |= node->x > c.mapX ? Character::RIGHT : Character::LEFT;
        // Still hanging below the row: climb up into it first.
        if (body.y + body.height - Collider::INTERVAL_TOLERANCE > (c.mapY + 1) * SCALE)
            c.actions = Character::UP;
    } else if (node->x == c.mapX) {
        if (node->y > c.mapY) {
            if (chasing && !following) {
                if (hangsOnLadder())
                    c.collider->state = Collider::FALL;
                else
                    plainRule(*at, false, true);
            } else if (!chasing && !following && at->mapX == c.mapX) {
                if (hangsOnLadder()) c.collider->state = Collider::FALL;
                if (c.collider->parent) c.actions |= Character::DOWN;
            } else {
                plainRule(*at, false, true);
            }
        } else if (c.canClimb()) {
            // Climbing under a target would lead straight into it, so a chaser runs instead.
            if (chasing && !following && stompDanger())
                flee(at);
            else
                c.actions |= Character::UP;
        } else {
            // It cannot climb from here, so it lines up with the tile's middle.
            centreOnColumn();
        }
    } else {
        c.actions |= node->x > c.mapX ? Character::RIGHT : Character::LEFT;
        // A fall that begins on a ledge begins by dropping through it: walking on would
        // only follow the ledge.
        if (node->y > c.mapY && body.parent && (body.parent->properties & Collider::LEDGE))
            c.actions |= Character::DOWN;
    }
}

void Brain::centreOnColumn() {
    if (charPos.x > char_->tileCenter)
        char_->actions |= Character::LEFT;
    else if (charPos.x < char_->tileCenter)
        char_->actions |= Character::RIGHT;
}

// Without a node to steer by: press down, and walk toward (or away from) a target in the row.
void Brain::plainRule(const Character& at, bool away, bool onColumn) {
    Character& c = *char_;
    if (onColumn) {
        // Already falling, down would only carry it through the ledge its node stands on.
        const Collider& body = *c.collider;
        if (body.parent || body.state == Collider::HOVER) c.actions |= Character::DOWN;
        centreOnColumn();
        return;
    }
    c.actions |= Character::DOWN;
    if (at.mapY != c.mapY) return;
    const double targetX = centreX(*at.collider);
    const bool toRight = targetX > charPos.x;
    const bool toLeft = targetX < charPos.x;
    // `away` swaps the sides: a target on the left gives RIGHT when avoiding and LEFT when
    // chasing. Equal centres give neither.
    if (away ? toLeft : toRight)
        c.actions |= Character::RIGHT;
    else if (away ? toRight : toLeft)
        c.actions |= Character::LEFT;
}

void Brain::finishSteering() {
    Character& c = *char_;
    // Must come after the last bit is added. Without a sideways bit the old facing stays.
    if (c.actions & SIDEWAYS) c.looking = c.actions & SIDEWAYS;
    c.dir = c.actions & DIRECTIONS;
}

bool Brain::hasMissileWeapon() const {
    const auto& w = char_->weapon;
    return w && w->type == Item::WEAPON && (w->range & Item::MISSILE) != 0;
}
