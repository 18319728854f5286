// The boss's frame: the plain brain while the rogue is away, else taunt, escape, pause,
// attack or flee. Counters are compared before they are lowered.
#include "ai/BalrogBrain.h"

#include <limits>
#include <memory>

#include "Game.h"
#include "ai/Node.h"
#include "ai/WallWalkGraph.h"
#include "engine/Balrog.h"
#include "engine/Character.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "phys/Collider.h"

namespace {

constexpr int SIDEWAYS = Character::LEFT | Character::RIGHT;
constexpr int DIRECTIONS = Character::UP | Character::RIGHT | Character::DOWN | Character::LEFT;

} // namespace

BalrogBrain::BalrogBrain(Character* c) : Brain(c, MONSTER) {
    // While the rogue is active, main() has no case for the PATROL that the base constructor sets.
    // From PAUSE the boss waits until a candidate comes within 32 pixels.
    state = PAUSE;
}

bool BalrogBrain::rogueActive() {
    return game && game->player && game->player->active;
}

bool BalrogBrain::onStairsDown() const {
    if (!game || !game->map || !game->map->stairsDown) return false;
    const Pixel& s = *game->map->stairsDown;
    return char_->mapX == s.x && char_->mapY == s.y;
}

void BalrogBrain::faceTheRogue() {
    if (!game->player) return;
    if (game->player->mapX < char_->mapX)
        char_->looking = Character::LEFT;
    else if (game->player->mapX > char_->mapX)
        char_->looking = Character::RIGHT;
}

void BalrogBrain::main() {
    if (!char_ || !char_->collider) return;
    if (!rogueActive()) {
        Brain::main();
        return;
    }
    // measure() works from charPos, so the position is read first. A frame that reports false
    // leaves prevCenter alone, and the next crossing test then starts from the older centre; the
    // contact is dropped either way.
    readPosition();
    measure();
    bool whole = true;
    switch (state) {
    case TAUNT:
        tauntFrame();
        break;
    case ESCAPE:
    case PAUSE:
        whole = escapeOrPauseFrame();
        break;
    case ATTACK:
        bossAttackFrame();
        break;
    case FLEE:
        bossFleeFrame();
        break;
    default:
        break;
    }
    if (whole) prevCenter = charPos.x;
    contact.reset();
}

// While confused the last candidate stays, but never counts as near.
void BalrogBrain::measure() {
    // Infinity fails the "closer than" tests, so without a measured distance the boss neither
    // prolongs its run, nor breaks a pause, nor leaves the level because of nearness.
    distSq = std::numeric_limits<double>::infinity();
    if (confusedCount > 0) {
        --confusedCount;
        if (confusedCount == 0)
            clear();
        else if (confusedCount % 30 == 0)
            confusedBehaviour();
        candidate = !scheduleTarget.expired();
        return;
    }
    schedule();
    const auto seen = scheduleTarget.lock();
    candidate = seen != nullptr;
    // schedule() keeps the previous position when the candidate has no collider, so returning here
    // keeps a stale point out of the sum.
    if (!seen || !seen->collider) return;
    const double dx = scheduleTargetPos.x - charPos.x, dy = scheduleTargetPos.y - charPos.y;
    // Kept squared to compare with the squared edges without a root: 24 across and 20 down give
    // 976, under 32 * 32 = 1024, so that counts as near.
    distSq = dx * dx + dy * dy;
}

void BalrogBrain::tauntFrame() {
    if (!onStairsDown()) {
        state = ESCAPE;
        count = drawCount();
        return;
    }
    char_->actions = char_->dir = 0;
    faceTheRogue();
    if (candidate && (distSq < ESCAPE_MOVE_EDGE_SQ || missileDanger())) requestExit();
}

bool BalrogBrain::escapeOrPauseFrame() {
    if (state == ESCAPE) {
        if (!candidate || onStairsDown()) {
            state = TAUNT;
            char_->actions = char_->dir = 0;
            return false;
        }
        // Closely pursued, it never stops.
        if (distSq < ESCAPE_PAUSE_EDGE_SQ) count = 1 + below(delay);
        // With count at 2 it runs for two frames and pauses on the third. A candidate within 72
        // pixels redraws the count just above, which is what keeps a pursued boss running.
        if (count-- <= 0) {
            state = PAUSE;
            char_->actions = char_->dir = 0;
        } else {
            gotoExit();
        }
    } else {
        faceTheRogue();
        // Running is prolonged within 72 pixels but a pause is broken only within 32. The gap
        // between the two edges keeps the boss from flickering between the states at one distance.
        if (distSq < ESCAPE_MOVE_EDGE_SQ) {
            state = ESCAPE;
            count = delay;
            game->createDistSound(char_->mapX, char_->mapY, "voice", char_->voice);
        }
    }
    if (char_->indifferent) return false;
    if (contact && char_->enemy(*contact)) {
        attack(contact);
        count = drawCount();
    }
    return true;
}

void BalrogBrain::bossAttackFrame() {
    auto at = target.lock();
    // The count is tested first, so it is lowered even on a frame that finds the target gone. With
    // a delay of 30, attack() draws 30 to 59 frames for the fight; after that clear() sends the
    // boss back to escaping.
    if (count-- <= 0 || !at || !at->active || !at->collider) {
        clear();
        return;
    }
    const Collider& body = *char_->collider;
    const Collider& other = *at->collider;
    // Rows grow downward, so this holds when the target's bottom edge is at or above the boss's
    // top and their columns overlap. A target ending at y 48 is above a body starting at 48; sides
    // that merely touch do not count.
    const bool rightAbove = body.y >= other.y + other.height && body.x < other.x + other.width &&
                            body.x + body.width > other.x;
    if (rightAbove) {
        if (at->type & Character::GATE)
            clear();
        else
            flee(at);
    } else if (char_->throwable || hasMissileWeapon()) {
        snipe(at);
    } else {
        chase(at);
        helpAlly(at);
    }
}

void BalrogBrain::bossFleeFrame() {
    auto from = target.lock();
    if (!from || !from->active || !from->collider) {
        clear();
        return;
    }
    // Compared by address. The rogue and her minion are fled by running for the stairs; another
    // target, such as a monster picked during confusion, is simply avoided.
    const bool rogueSide =
        from.get() == static_cast<Character*>(game->player.get()) ||
        (game->minion && from.get() == static_cast<Character*>(game->minion.get()));
    if (rogueSide)
        gotoExit();
    else
        avoid(from);
    // Shared before the count is tested, because copyState() reads this brain's state and target,
    // and the test may change both.
    helpAlly(from);
    endFleeOnCount(from);
    if (contact && char_->enemy(*contact)) {
        // The target is locked again because endFleeOnCount() may have cleared it, in which case
        // the touch starts no attack.
        if (auto pursuer = target.lock()) attack(pursuer);
    } else if (onStairsDown()) {
        requestExit();
    }
}

void BalrogBrain::requestExit() {
    if (auto* boss = dynamic_cast<Balrog*>(char_)) boss->exitLevelCount = game->frameCount;
}

void BalrogBrain::attack(const std::shared_ptr<Character>& at) {
    // The base call zeroes count, so the draw has to follow it; the other way round,
    // bossAttackFrame() would end the fight on its first frame.
    Brain::attack(at);
    if (rogueActive()) count = drawCount();
}

void BalrogBrain::clear() {
    target.reset();
    patrolState = INIT;
    // Brain::main() has no case for ESCAPE, hence PATROL when the rogue is away. The count is not
    // redrawn: after a fight that ran out, the next escape frame pauses unless the candidate is
    // within 72 pixels or the stairs are reached.
    state = rogueActive() ? ESCAPE : PATROL;
    altNode = nullptr;
    if (hangsOnLadder()) letGoOfLadder();
}

void BalrogBrain::gotoExit() {
    Character& c = *char_;
    c.actions = 0;
    // graph() returns a reference and cannot report a missing graph, so the pointer is tested
    // first.
    const bool hasGraph = wallWalker ? walkWalkGraph != nullptr : mapGraph != nullptr;
    start = hasGraph ? graph().escapeNodeAt(c.mapX, c.mapY) : nullptr;
    node = start ? MapGraph::getEscapeNode(start) : nullptr;
    if (node) {
        const Collider& body = *c.collider;
        // In row 4 the lower edge is 80: feet at 83 replace the sideways bits with UP alone, while
        // feet at exactly 80 keep them.
        if (node->y == c.mapY) {
            if (node->x > c.mapX)
                c.actions |= Character::RIGHT;
            else if (node->x < c.mapX)
                c.actions |= Character::LEFT;
            // Still hanging below the row: climb up into it first.
            if (body.y + body.height - 1e-8 > (c.mapY + 1) * SCALE) c.actions = Character::UP;
        } else if (node->y > c.mapY) {
            // Letting go is enough to descend from a ladder; no bit is set, so the facing stays as
            // it was.
            if (hangsOnLadder()) {
                c.collider->state = Collider::FALL;
            } else {
                c.actions |= Character::DOWN;
                centreOnColumn();
            }
        } else if (c.canClimb()) {
            c.actions |= Character::UP;
        } else {
            centreOnColumn();
        }
    } else {
        // Without an escape node it presses down and heads for the stairs by column alone,
        // ignoring walls between.
        c.actions |= Character::DOWN;
        if (game->map && game->map->stairsDown) {
            if (game->map->stairsDown->x < c.mapX)
                c.actions |= Character::LEFT;
            else if (game->map->stairsDown->x > c.mapX)
                c.actions |= Character::RIGHT;
        }
    }
    if (c.actions != 0) c.looking = c.actions & SIDEWAYS;
    c.dir = c.actions & DIRECTIONS;
}
