// The brain's making, the shared lists and graphs, its state entries, sight and voice.
#include "ai/Brain.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "ai/WallWalkGraph.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "phys/Cast.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"

Game* Brain::game = nullptr;
int Brain::voiceCount = 0;
std::vector<std::shared_ptr<Character>> Brain::playerCharacters;
std::vector<std::shared_ptr<Character>> Brain::monsterCharacters;
std::shared_ptr<MapGraph> Brain::mapGraph;
std::shared_ptr<WallWalkGraph> Brain::walkWalkGraph;

// The lists own their members through shared pointers, so a character left in one stays alive
// until it leaves or the lists are emptied.
void Brain::initCharacterLists() {
    playerCharacters.clear();
    monsterCharacters.clear();
}

void Brain::join(std::vector<std::shared_ptr<Character>>& list,
                 const std::shared_ptr<Character>& c) {
    list.push_back(c);
}

// Matched by address; a character that is not listed is ignored. The brains' schedule indices are
// not adjusted, since schedule() wraps them to the current size.
void Brain::leave(std::vector<std::shared_ptr<Character>>& list, const Character* c) {
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& m) { return m.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Brain::initMapGraph(const BitmapData& bitmap, std::optional<Pixel> exit) {
    // The last level's graphs go first: the new ones take over their stores, mapped already.
    mapGraph.reset();
    walkWalkGraph.reset();
    mapGraph = std::make_shared<MapGraph>(bitmap, exit);
    walkWalkGraph = std::make_shared<WallWalkGraph>(bitmap, exit);
}

// The character must be non-null with its name and rank already set, as the delay and wall walking
// are looked up from them here. A missing collider is tolerated.
Brain::Brain(Character* c, int allegiance, const std::shared_ptr<Character>& leader)
    : char_(c), allegiance(allegiance), leader(leader) {
    // A search's path is never longer than its budget and its start.
    path.reserve(MINION_SEARCH_STEPS + 1);
    firingTeam = allegiance == PLAYER    ? Collider::PLAYER_MISSILE
                 : allegiance == MONSTER ? Collider::MONSTER_MISSILE
                                         : 0;
    patrolState = INIT;
    state = PATROL;
    const auto& pauses = Character::statsColumn("pauses");
    // A race beyond the end of the column, or one without a number there, gets no pause. Otherwise
    // a delay of 20 starts the count between 20 and 39.
    delay = c->name < int(pauses.size()) && pauses[c->name].is_number() ? pauses[c->name].get<int>()
                                                                        : 0;
    // Built without a game (level generation alone), a brain draws nothing.
    count = game ? delay + below(delay) : delay;
    if (game) c->looking = game->random.coinFlip() ? Character::LEFT : Character::RIGHT;
    sheduleIndex = 0;
    ignore =
        Collider::LEDGE | Collider::LADDER | Collider::HEAD | Collider::CORPSE | Collider::ITEM;
    // A brain looks through its own side, so allies do not block its sight of an enemy. A brain of
    // no allegiance gets the monsters' mask.
    ignore |= allegiance == PLAYER ? Collider::MINION | Collider::PLAYER : Collider::MONSTER;
    // Starting from the real centre keeps the first frame from reporting a tile crossing that did
    // not happen, as a start from 0 could.
    prevCenter = c->collider ? c->collider->x + c->collider->width * 0.5 : 0;
    followChaseEdgeSq = FOLLOW_CHASE_EDGE * FOLLOW_CHASE_EDGE;
    followFleeEdgeSq = FOLLOW_FLEE_EDGE * FOLLOW_FLEE_EDGE;
    searchSteps = allegiance == PLAYER ? MINION_SEARCH_STEPS : MONSTER_SEARCH_STEPS;
    wallWalker = Character::isWallWalker(c->name, c->rank);
}

int Brain::below(double n) {
    // The fraction is cut off. This needs a game, which is why the constructor tests for one
    // before drawing.
    return static_cast<int>(game->random.range(n));
}

void Brain::flee(const std::shared_ptr<Character>& from) {
    // Fleeing the same character again changes nothing. Without this, an ally passing on its
    // flight frame after frame would keep redrawing the count, and the flight would not run out.
    if (state == FLEE && target.lock() == from) return;
    state = FLEE;
    altNode = nullptr;
    // With a delay of 20 the flight lasts from 20 to 59 frames before endFleeOnCount() decides
    // what follows.
    count = delay + below(2 * delay);
    if (char_ && char_->collider) char_->collider->vx = 0;
    target = from;
}

void Brain::attack(const std::shared_ptr<Character>& at) {
    state = ATTACK;
    altNode = nullptr;
    count = 0;
    // The patience for a target out of sight: a delay of 20 allows 40 unseen frames, and
    // giveUpOutOfSight() clears on the next one.
    giveUpCount = 2 * delay;
    target = at;
}

// The path goes too: its nodes may belong to graphs about to be rebuilt (a new level, a
// remap), and the editor draws it.
void Brain::clear() {
    target.reset();
    patrolState = INIT;
    state = PATROL;
    altNode = nullptr;
    path.clear();
    if (hangsOnLadder()) letGoOfLadder();
}

void Brain::copyState(const Brain& from) {
    // A confused brain's targets are picked at random, so they are not passed on, and a confused
    // ally does not take orders. Patrol and pause are not copied either.
    if (confusedCount > 0 || from.confusedCount > 0) return;
    if (from.state == FLEE)
        flee(from.target.lock());
    else if (from.state == ATTACK)
        attack(from.target.lock());
}

void Brain::confuse(int frames) {
    // Doses add up: a second one lengthens the confusion instead of restarting it.
    confusedCount += frames;
}

bool Brain::hangsOnLadder() const {
    return char_ && char_->collider && char_->collider->state == Collider::HOVER;
}

void Brain::letGoOfLadder() {
    char_->collider->state = Collider::FALL;
    char_->collider->divorce();
}

void Brain::giveVoice() {
    if (voiceCount != 0) return;
    // A race with no voice, an empty list included, makes no sound but still starts the shared
    // cool-down of 30 to 59 frames.
    const bool silent = std::all_of(char_->voice.begin(), char_->voice.end(),
                                    [](const std::string& v) { return v.empty(); });
    if (!silent) game->createDistSound(char_->mapX, char_->mapY, "voice", char_->voice);
    voiceCount = VOICE_DELAY + below(VOICE_DELAY);
}

std::shared_ptr<Character> Brain::characterOf(const std::shared_ptr<Collider>& c) {
    if (!c) return nullptr;
    // The cast to Entity is unchecked, so userData must hold an Entity or nothing. The second cast
    // is checked and turns other entities, such as items, into null.
    auto owner = std::static_pointer_cast<Entity>(c->userData.lock());
    return std::dynamic_pointer_cast<Character>(owner);
}

std::shared_ptr<Character> Brain::contactOf(const Collider& c) {
    // With someone on both sides, the left one wins and the right one goes unnoticed this frame.
    auto left = characterOf(c.leftContact.lock());
    return left ? left : characterOf(c.rightContact.lock());
}

bool Brain::canSee(const Character& c) const {
    if (char_->inTheDark && char_->infravision <= 0) return false;
    if (c.armour && c.armour->type == Item::ARMOUR && c.armour->name == Item::INVISIBILITY)
        return false;
    const Collider* body = c.collider.get();
    const CollisionWorld* world = game->world.get();
    // A body that is in no world, or in another one, cannot be tested against this world's map and
    // counts as unseen.
    if (!body || !world || body->world != world) return false;
    const double cx = body->x + body->width * 0.5;
    const double cy = body->y + body->height * 0.5;
    const double border = char_->losBorder;
    // The box test spares the ray cast for distant characters. With a border of 100, an offset of
    // 99 on both axes goes on to the cast and 100 on either fails.
    if (std::fabs(cx - charPos.x) >= border || std::fabs(cy - charPos.y) >= border) return false;
    const Vec2 facing((char_->looking & Character::RIGHT) ? 1 : -1, 0);
    return Cast::los(charPos, *body, facing, 0.5, *world, ignore);
}
