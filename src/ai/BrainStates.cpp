// The brain's frame: confusion or the sight schedule, then its state: patrol, pause, attack
// or flee. Counters are compared before they are lowered.
#include <cmath>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Player.h"
#include "phys/Cast.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

namespace {

bool isGateOrStone(const Character& c) {
    return (c.type & (Character::GATE | Character::STONE)) != 0;
}

// Whether the tile at (column, row) of the property map has any of the bits.
bool cellHas(const std::vector<std::vector<int32_t>>& map, int column, int row, int32_t bits) {
    if (row < 0 || row >= int(map.size())) return false;
    const auto& line = map[size_t(row)];
    return column >= 0 && column < int(line.size()) && (line[size_t(column)] & bits) != 0;
}

} // namespace

// Each frame reads the position, picks a candidate or works off confusion, then runs the state's
// step. Patrol and pause alone look for new enemies; attack and flight keep to their target until
// a step clears or changes it.
void Brain::main() {
    if (!char_ || !char_->collider) return;
    readPosition();
    confuseOrSchedule();
    switch (state) {
    case PATROL:
    case PAUSE:
        // The choice is made once, so a patrol that turns into a pause here does not also spend a
        // frame of that pause.
        if (state == PATROL)
            patrolFrame();
        else
            pauseFrame();
        if (char_->indifferent) {
            contact.reset();
            return;
        }
        noticeEnemies();
        break;
    case ATTACK:
        attackFrame();
        break;
    case FLEE:
        fleeFrame();
        break;
    default:
        break;
    }
    prevCenter = charPos.x;
    contact.reset(); // nobody is kept alive by a touch of the last frame
}

void Brain::readPosition() {
    const Collider& body = *char_->collider;
    charPos = Vec2(body.x + body.width * 0.5, body.y + body.height * 0.5);
    contact = contactOf(body);
    const double centre = char_->tileCenter;
    // Both comparisons are strict: moving from 100 to 106 crosses a centre at 104, while stopping
    // at exactly 104 does not.
    crossedTileCenter =
        (prevCenter < centre && charPos.x > centre) || (prevCenter > centre && charPos.x < centre);
}

void Brain::confuseOrSchedule() {
    if (confusedCount <= 0) {
        schedule();
        return;
    }
    // Confusion of 90 frames acts at 60 and 30 left and clears the state at 0. In between, the
    // brain follows whatever state it is in. No new candidate is scheduled meanwhile.
    --confusedCount;
    if (confusedCount == 0)
        clear();
    else if (confusedCount % 30 == 0)
        confusedBehaviour();
}

// Anyone at all, its own character included; with nobody in either list, nothing happens.
void Brain::confusedBehaviour() {
    const size_t monsters = monsterCharacters.size();
    const size_t total = monsters + playerCharacters.size();
    if (total == 0) return;
    // One draw covers both lists laid end to end: with three monsters, index 3 is the first of the
    // player's side.
    const size_t i = size_t(below(double(total)));
    const auto picked = i < monsters ? monsterCharacters[i] : playerCharacters[i - monsters];
    if (game->random.coinFlip())
        flee(picked);
    else
        attack(picked);
}

void Brain::schedule() {
    const std::vector<std::shared_ptr<Character>>* list = allegiance == PLAYER ? &monsterCharacters
                                                          : allegiance == MONSTER
                                                              ? &playerCharacters
                                                              : nullptr;
    if (!list) return;
    if (list->empty()) {
        scheduleTarget.reset();
        return;
    }
    // The turn passes round the other side, one candidate a frame, which limits sight to one test
    // a frame. The remainder also repairs an index left over from a longer list: 5 with two
    // members left becomes 0.
    sheduleIndex = int((size_t(sheduleIndex) + 1) % list->size());
    const auto& candidate = (*list)[size_t(sheduleIndex)];
    scheduleTarget = candidate;
    // Without a collider the previous position stays, so whoever uses it must check the
    // candidate's collider first.
    if (candidate && candidate->collider) {
        const Collider& c = *candidate->collider;
        scheduleTargetPos = Vec2(c.x + c.width * 0.5, c.y + c.height * 0.5);
    }
}

void Brain::patrolFrame() {
    if (allegiance == MONSTER) {
        // A patrol without a span spends this frame measuring one and walks from the next. While
        // the monster falls, measuring waits, but the count below keeps running.
        if (patrolState != INIT)
            patrol();
        else if (char_->collider->state != Collider::FALL && game->world)
            setPatrolArea(game->world->map);
        if (count-- <= 0) {
            count = delay + below(delay);
            state = PAUSE;
            char_->actions = char_->dir = 0;
        }
    } else if (allegiance == PLAYER) {
        // The player's side has no patrol count: it follows its leader, and stands still while the
        // player is quickening.
        if (game->player && game->player->state == Character::QUICKENING)
            char_->dir = 0;
        else if (auto l = leader.lock(); l && l->collider)
            follow(l);
    }
}

void Brain::pauseFrame() {
    if (count-- > 0) return;
    count = delay + below(delay);
    state = PATROL;
    giveVoice();
    // From INIT there is nothing to end; the next patrol frame measures the span anyway.
    if (patrolState != INIT) endPause();
}

// Leaving a pause: on heads, a drop down a one-tile shaft or a ladder climb; else the patrol
// span is worked out again.
void Brain::endPause() {
    // Half the time the monster just measures its span anew; otherwise a shaft is tried before a
    // ladder.
    if (!game->random.coinFlip()) {
        patrolState = INIT;
        return;
    }
    if (dropDownShaft()) return;
    if (char_->canClimb())
        chooseClimb();
    else
        patrolState = INIT;
}

bool Brain::dropDownShaft() {
    if (wallWalker || !game->world) return false;
    const Collider& body = *char_->collider;
    const auto& map = game->world->map;
    const int x = char_->mapX, y = char_->mapY;
    // A row outside the map gives width 0, which fails the column test below. Columns at the map's
    // sides are refused because the shaft needs a wall on both sides.
    const int width = y >= 0 && y < int(map.size()) ? int(map[size_t(y)].size()) : 0;
    // Standing on the map means standing on the cell its own proxy stands for.
    const bool onLedge = body.parent && body.parent == body.mapCollider.get() &&
                         (body.mapCollider->properties & Collider::LEDGE);
    if (!onLedge || x <= 0 || x >= width - 1 || !cellHas(map, x - 1, y, Collider::WALL) ||
        !cellHas(map, x + 1, y, Collider::WALL))
        return false;
    // ledgeDrop() clears the vertical bits of dir, so DOWN has to be set after it.
    char_->ledgeDrop();
    char_->actions = char_->dir = Character::DOWN;
    patrolState = INIT;
    return true;
}

void Brain::chooseClimb() {
    const auto& map = game->world->map;
    const Collider& body = *char_->collider;
    // The tolerance pushes feet resting exactly on a tile edge into the row beneath: a bottom of
    // 80 gives row 5, the tile stood on, where a ladder leading down would begin.
    const int feetRow =
        int(std::floor((body.y + body.height + Collider::INTERVAL_TOLERANCE) * INV_SCALE));
    int options[2];
    int n = 0;
    if (cellHas(map, char_->mapX, char_->mapY, Collider::LADDER)) options[n++] = CLIMB_UP;
    if (cellHas(map, char_->mapX, feetRow, Collider::LADDER)) options[n++] = CLIMB_DOWN;
    if (n == 0) {
        patrolState = INIT;
        return;
    }
    // With one option the draw can give only index 0; with two, up and down are equally open.
    patrolState = options[below(n)];
    // Going down is just a drop through the ledge, so no climbing state is kept. INIT makes the
    // patrol measure a new span once the fall is over.
    if (patrolState == CLIMB_DOWN) {
        char_->ledgeDrop();
        char_->actions = char_->dir = Character::DOWN;
        patrolState = INIT;
    }
}

// The contact, an enemy touching the leader, or a candidate in sight starts an attack.
bool Brain::noticeEnemies() {
    // Even a touching enemy is ignored on a frame without a candidate, so an empty opposing list
    // means no attack at all.
    const auto candidate = scheduleTarget.lock();
    if (!candidate) return false;
    std::shared_ptr<Character> leaderContact;
    auto l = leader.lock();
    if (l && l->active && l->collider) leaderContact = contactOf(*l->collider);
    // A touch outranks the leader's trouble, and both outrank sight. Neither needs canSee(), so an
    // enemy behind the back or in the dark is still answered; only a sighting is voiced.
    if (contact && char_->enemy(*contact)) {
        attack(contact);
    } else if (leaderContact && char_->enemy(*leaderContact) && !isGateOrStone(*leaderContact)) {
        attack(leaderContact);
    } else if (candidate->active && canSee(*candidate)) {
        attack(candidate);
        giveVoice();
    } else {
        return false;
    }
    return true;
}

void Brain::attackFrame() {
    auto at = target.lock();
    if (!at || !at->active || !at->collider) {
        clear();
        return;
    }
    if (isGateOrStone(*at)) {
        chase(at);
        // A gate or stone holds its attention for two frames on average, so it does not hammer at
        // one indefinitely.
        if (game->random.coinFlip()) clear();
        return;
    }
    const Collider& body = *char_->collider;
    const Collider& other = *at->collider;
    const bool rightAbove = body.y >= other.y + other.height && body.x < other.x + other.width &&
                            body.x + body.width > other.x;
    // A target overhead is fled before any weapon is considered, so nothing is thrown or shot from
    // under it.
    if (rightAbove) {
        flee(at);
        return;
    }
    if (char_->throwable || hasMissileWeapon()) {
        snipe(at);
    } else {
        chase(at);
        helpAlly(at);
    }
    // The steps above may have cleared or replaced the target, so it is locked afresh rather than
    // reusing the old pointer.
    if (auto still = target.lock()) giveUpOutOfSight(*still);
}

// An ally in the way takes up this brain's business.
void Brain::helpAlly(const std::shared_ptr<Character>& at) {
    // Enemies and things without a brain are passed over, and an inactive target is not handed on.
    // The ally gets this brain's present state, so callers run this before they may change it.
    if (contact && !char_->enemy(*contact) && contact->brain && at->active)
        contact->brain->copyState(*this);
}

void Brain::giveUpOutOfSight(const Character& at) {
    const Vec2 facing((char_->looking & Character::RIGHT) ? 1 : -1, 0);
    const bool seen = at.collider && game->world &&
                      Cast::los(charPos, *at.collider, facing, 0.5, *game->world, ignore);
    // One glimpse restores the full patience, so only an unbroken stretch out of sight ends the
    // attack.
    if (seen)
        giveUpCount = 2 * delay;
    else if (giveUpCount-- <= 0)
        clear();
}

void Brain::fleeFrame() {
    auto from = target.lock();
    if (!from || !from->active || !from->collider) {
        clear();
        return;
    }
    avoid(from);
    helpAlly(from);
    endFleeOnCount(from);
    // Cornered, it turns on its pursuer.
    if (contact && char_->enemy(*contact))
        if (auto pursuer = target.lock()) attack(pursuer);
}

// In the dark it keeps fleeing while it hangs on a ladder; in the light it turns on its
// pursuer, unless that is a gate.
void Brain::endFleeOnCount(const std::shared_ptr<Character>& from) {
    // Callers pass a live pursuer, as its type is read below. On a ladder in the dark the count is
    // redrawn to at least 1, so the monster does not let go halfway.
    if (count-- > 0) return;
    if (char_->inTheDark) {
        if (hangsOnLadder())
            count = 1 + below(delay);
        else
            clear();
    } else if (from->type & Character::GATE) {
        clear();
    } else {
        attack(from);
    }
}

void Brain::patrol() {
    Character& c = *char_;
    c.dir = 0;
    // The heading lives in actions from frame to frame, while dir is rebuilt each time. A
    // character that is not walking therefore keeps its heading but does not move by it.
    if (c.actions == 0) c.actions = c.looking & (Character::LEFT | Character::RIGHT);
    if (c.state != Character::WALKING) return;
    const Collider& body = *c.collider;
    if (patrolState == WALK) {
        if ((c.actions & Character::RIGHT) &&
            (charPos.x >= patrolMaxX || (body.pressure & Collider::RIGHT)))
            c.actions = Character::LEFT;
        else if ((c.actions & Character::LEFT) &&
                 (charPos.x <= patrolMinX || (body.pressure & Collider::LEFT)))
            c.actions = Character::RIGHT;
        c.looking = c.actions & (Character::LEFT | Character::RIGHT);
        c.dir |= c.looking;
    } else if (patrolState == CLIMB_UP) {
        c.dir = c.actions = Character::UP;
        // Something overhead blocks the climb, so it drops back down. Running out of ladder ends
        // the climb without a drop.
        if (body.upContact.lock()) {
            c.ledgeDrop();
            c.actions = c.dir = Character::DOWN;
            patrolState = INIT;
        } else if (!c.canClimb()) {
            patrolState = INIT;
        }
    }
}

void Brain::setPatrolArea(const std::vector<std::vector<int32_t>>& map) {
    const Collider& body = *char_->collider;
    // A span can be measured only while standing on the map cell itself, not on another body.
    // Otherwise patrolState stays INIT and the next patrol frame tries again.
    if (!body.parent || body.parent != body.mapCollider.get()) {
        if (hangsOnLadder()) char_->ledgeDrop();
        return;
    }
    const int row = char_->mapY;
    const int width = row >= 0 && row < int(map.size()) ? int(map[size_t(row)].size()) : 0;
    // Wall walkers pass through walls, so only the map's edge stops their span.
    const int32_t blocking = wallWalker ? Collider::MAP_EDGE : Collider::WALL;
    auto walkable = [&](double x) {
        const int column = int(std::floor(x * INV_SCALE));
        return !cellHas(map, column, row, blocking) && cellHas(map, column, row + 1, Collider::UP);
    };
    // The ends are tile centres. From column 5, centre 88, with columns 3 to 7 open and floored,
    // the span runs from 56 to 120. The loop limits are the centres of the first and last columns.
    patrolMinX = patrolMaxX = (char_->mapX + 0.5) * SCALE;
    while (patrolMinX > 8 && walkable(patrolMinX - SCALE))
        patrolMinX -= SCALE;
    while (patrolMaxX < (width - 0.5) * SCALE && walkable(patrolMaxX + SCALE))
        patrolMaxX += SCALE;
    patrolState = WALK;
    // An empty heading makes patrol() set off in the direction the character is looking.
    char_->actions = 0;
}
