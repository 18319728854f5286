// Death and what it leaves, levelling up under the quickening, the smite, and the effects
// kept aside while a character is parked.
#include <memory>
#include <string>

#include "Game.h"
#include "engine/Character.h"
#include "engine/Corpse.h"
#include "engine/Effect.h"
#include "engine/Head.h"
#include "engine/Item.h"
#include "engine/Player.h"
#include "gfx/BlitClip.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/DisplayObject.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/QuestMenuOption.h"

namespace {
const std::string DECAPITATED = "decapitated";
const std::string KILL_SOUND = "kill";
const std::string QUICKENING_SOUND_KEY = "quickening";
const std::string SMITE_SOUND_KEY = "smite";
const std::string SMITE_SOURCE = "smite";

} // namespace

// Null while no shared_ptr owns the character, as during its constructor, so restoreEffects,
// wearArmour and scriptLayerHold test the result.
std::shared_ptr<Character> Character::self() {
    return std::static_pointer_cast<Character>(weak_from_this().lock());
}

// The order matters: active drops first because leaveTheWorld tests it, and the death line and the
// reward read name and rank before a resurrecting character is renamed a skeleton.
void Character::death(const std::string& cause, bool decapitation, Character*) {
    active = false;
    burstIntoDebris();
    if (name == GOBLIN && rank == ELITE) decapitation = true;
    std::string method = DECAPITATED;
    if (!decapitation) {
        const auto& words = statsColumn("death strings");
        // A race outside the table, or an entry that is not a string, gives an empty word, and the
        // line is still printed.
        method = name >= 0 && name < int(words.size()) && words[name].is_string()
                     ? words[name].get<std::string>()
                     : std::string();
    }
    if (decapitation) leaveHeadAndCorpse();
    printDeath(cause, method);
    if (questVictim && game->gameMenu)
        game->gameMenu->questsList->questCheck(QuestMenuOption::KILL, this);
    if (renderer) renderer->shake(0, 3);
    game->createDistSound(mapX, mapY, KILL_SOUND);
    rewardTheRogue();
    if (!effects.empty()) removeEffects();
    if (resurrect) {
        changeName(SKELETON);
        resurrect = false;
    }
    leaveTheWorld();
}

void Character::burstIntoDebris() {
    if (!renderer || !collider) return;
    renderer->createDebrisExplosion(*collider, 3, 20, debrisType);
    renderer->createDebrisRect(*collider, 0, 20, debrisType);
}

void Character::leaveHeadAndCorpse() {
    auto victim = self();
    Head::create(victim, totalHealth * 0.5);
    Corpse::create(victim);
}

void Character::printDeath(const std::string& cause, const std::string& method) const {
    print(nameToString() + " " + method + " by " + cause);
}

// The rogue earns the kill whoever made it.
void Character::rewardTheRogue() const {
    if (!(type & MONSTER) || !game->player) return;
    // Rank scales the reward: rank 0 pays xpReward once, rank 2 pays it three times.
    game->player->addXP(xpReward * (rank + 1));
}

void Character::leaveTheWorld() {
    if (!active && collider && collider->world) collider->world->removeCollider(collider);
}

// The stats are set again from the new level before health is filled to the new total. The
// quickening is only queued here; move() starts it once the character is awake and walking,
// lunging or stunned.
void Character::levelUp() {
    if (level >= Game::MAX_LEVEL) return;
    ++level;
    setStats();
    health = totalHealth;
    updateHealthBar();
    quickenQueued = true;
}

void Character::quicken() {
    quickenQueued = false;
    state = QUICKENING;
    dir = RIGHT;
    // Parted from whatever it stands on, the body can rise at the speed quickenStep gives it.
    if (collider) collider->divorce();
    quickeningCount = QUICKENING_DELAY;
    stunCount = 0;
    attackCount = 1;
    lungeState = LUNGE_FORWARD;
    equipmentGfxLayerUpdateCount = game->frameCount;
    // A shared level-up is heard once: the rogue's quickening speaks for her minion's.
    const bool rogueSpeaks = (type & MINION) && game->player && game->player->state == QUICKENING;
    if (!rogueSpeaks && game->soundQueue)
        game->soundQueue->addRandom(QUICKENING_SOUND_KEY, QUICKENING_SOUNDS);
}

void Character::finishQuicken() {
    state = WALKING;
    // Wipes the whitening that quickenStep added up frame by frame.
    if (gfx) gfx->colorTransform = ColorTransform();
    if (!(type & PLAYER)) return;
    if (level >= Game::MAX_LEVEL)
        print(nameToString() + " has reached maximum level");
    else
        print("welcome to level " + std::to_string(level) + " " + nameToString());
}

// A block takes the damage at once and the character stays in its state. Otherwise the damage
// waits in smiteDamage while the body flies, and smitedStep deals it when something is struck.
void Character::smite(int blowDir, double blow) {
    if (resistSmite(blowDir)) return;
    if (isBlock()) {
        applyDamage(blow * SMITE_DAMAGE_RATIO, SMITE_SOURCE, 0, true);
    } else {
        state = SMITED;
        if (collider) {
            collider->state = Collider::HOVER;
            collider->divorce();
        }
        dir = blowDir;
        smiteDamage = blow * SMITE_DAMAGE_RATIO;
        stunCount = 0;
    }
    // Needed for more than looks: smitedStep pushes the body away from the side it is looking to.
    faceTheBlow(blowDir);
    game->createDistSound(mapX, mapY, SMITE_SOUND_KEY, SMITE_SOUNDS, 20);
}

// Blessed armour turns the blow into sparks and a ring.
bool Character::resistSmite(int blowDir) {
    if (!armour || armour->holyState != Item::BLESSED) return false;
    game->createDistSound(mapX, mapY, SMITE_SOUND_KEY, SMITE_SOUNDS, 10);
    if (renderer && collider) {
        const bool right = (blowDir & RIGHT) != 0;
        // A blow travelling right lands on the left edge, so the sparks start at collider->x and
        // get -2, back the way it came; a leftward blow mirrors this.
        const double x = right ? collider->x : collider->x + collider->width;
        renderer->createSparks(x, collider->y + collider->height * 0.5, right ? -2 : 2, 0, 10);
    }
    return true;
}

// Turns the character towards where the blow came from, so a blow going right leaves it looking
// left. With neither side bit set, nothing changes.
void Character::faceTheBlow(int blowDir) {
    const bool right = (blowDir & RIGHT) != 0;
    if (right)
        looking = LEFT;
    else if (blowDir & LEFT)
        looking = RIGHT;
    else
        return;
    if (!renderer || !collider) return;
    const double y = collider->y + collider->height * 0.5;
    if (right)
        renderer->addFX(collider->x, y, renderer->smiteRightBlit, Point(1, 0));
    else
        renderer->addFX(collider->x + collider->width, y, renderer->smiteLeftBlit, Point(-1, 0));
}

// Takes the front effect off the list by one of two ways, which the loops in bufferEffects and
// removeEffects need in order to end. The local copy keeps the effect alive through its own
// dismissal.
void Character::takeOffFirstEffect(bool buffer) {
    auto e = effects.front();
    if (e && e->target.lock().get() == this) e->dismiss(buffer);
    // If the front has changed, the dismissal did the removal itself; otherwise the entry is
    // erased by hand below.
    if (effects.empty() || effects.front() != e) return;
    // Never applied through apply, so its dismissal cannot find this list.
    if (e) e->active = false;
    effects.erase(effects.begin());
    if (buffer && e) effectsBuffer.push_back(e);
}

void Character::bufferEffects() {
    while (!effects.empty())
        takeOffFirstEffect(true);
}

void Character::removeEffects() {
    while (!effects.empty())
        takeOffFirstEffect(false);
}

void Character::restoreEffects() {
    if (effectsBuffer.empty()) return;
    // Moved to a local first, so whatever apply does to effectsBuffer cannot disturb the loop. The
    // clear is there because a moved-from vector has no promised contents.
    auto kept = std::move(effectsBuffer);
    effectsBuffer.clear();
    auto on = self();
    for (const auto& e : kept) {
        if (!e) continue;
        if (on) {
            e->apply(on);
        } else {
            // With no owning pointer to hand to apply, the effect is put straight on the list, and
            // takeOffFirstEffect later erases such an entry by hand.
            e->active = true;
            effects.push_back(e);
        }
    }
}
