/*
 * Steers the horror toward its victim for one frame, doing nothing while either lacks a collider.
 * The position is read first because the chase and the stored previous centre both use it. Chasing
 * in following mode leaves out the jump and the avoidance on a shared tile.
 */
#include "ai/HorrorBrain.h"

#include "Game.h"
#include "engine/Character.h"

int HorrorBrain::horrorVoiceCount = 0;

HorrorBrain::HorrorBrain(Character* horror, const std::shared_ptr<Character>& victim)
    : Brain(horror, NONE) {
    searchSteps = HORROR_SEARCH_STEPS;
    wallWalker = true;
    target = victim;
}

void HorrorBrain::main() {
    if (!char_ || !char_->collider) return;
    const auto victim = target.lock();
    if (!victim || !victim->collider) return;
    readPosition();
    chase(victim, true);
    keepVictimRunning(*victim);
    prevCenter = charPos.x;
    giveHorrorVoice();
}

void HorrorBrain::clear() {
    altNode = nullptr;
    if (hangsOnLadder()) letGoOfLadder();
}

// The rogue's own brain never flees; anyone else left without a target runs again.
void HorrorBrain::keepVictimRunning(Character& victim) {
    if ((victim.type & Character::PLAYER) || !victim.brain || !victim.brain->target.expired())
        return;
    victim.brain->flee(std::dynamic_pointer_cast<Character>(char_->weak_from_this().lock()));
}

void HorrorBrain::giveHorrorVoice() {
    if (horrorVoiceCount > 0) return;
    if (game) game->createDistSound(char_->mapX, char_->mapY, "horror", char_->voice);
    // Set even without a game, so a silent call starts the cool-down too.
    horrorVoiceCount = HORROR_VOICE_DELAY;
}
