/*
 * Settles a prayer by the target's side, its health and chance. An ally is either healed or given
 * a drawn boon through create, while others are smitten or caught in a blast credited to the
 * rogue. A prayer sound is requested whatever the outcome.
 */
#include "Game.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Player.h"
#include "sound/SoundQueue.h"

// The holy rune's prayer: the gods help the rogue and her minion and strike anyone else.

namespace {
constexpr int EXPLOSION_DELAY = 5;
}

void Effect::prayer(Character& target) {
    if (isRogueOrMinion(target)) {
        // With 40 total health, 10 or less earns the full heal; above that a boon is drawn.
        if (target.health <= target.totalHealth / 4) {
            target.applyHealth(target.totalHealth);
        } else if (auto self =
                       std::static_pointer_cast<Character>(target.weak_from_this().lock())) {
            const int boon =
                PRAYER_BOONS[size_t(game->random.rangeInt(double(PRAYER_BOONS.size())))];
            create(boon, Game::MAX_LEVEL, EATEN, self);
        }
    } else {
        // Elites take half: of 40 total health, a smite deals 20 instead of 40 and a blast 10
        // instead of 20.
        const bool elite = target.rank == Character::ELITE;
        if (game->random.coinFlip()) {
            const double damage = elite ? target.totalHealth / 2 : target.totalHealth;
            target.smite(target.looking == Character::RIGHT ? Character::LEFT : Character::RIGHT,
                         damage);
        } else if (EffectReach::explode) {
            double damage = target.totalHealth / 2;
            if (elite) damage /= 2;
            Player* rogue = game->player.get();
            EffectReach::explode(target.mapX, target.mapY, EXPLOSION_DELAY, damage, rogue,
                                 rogue ? rogue->missileIgnore : 0);
        }
    }
    if (game->soundQueue) game->soundQueue->playRandom(PRAYER_SOUNDS);
}
