/*
 * Empties the shared static hooks, which outlive any one game, so that callables bound to
 * discarded objects are not called later.
 */
#include "engine/EffectReach.h"

// A hook added to the class needs its own line here.
void EffectReach::clear() {
    raiseHorror = nullptr;
    endHorrors = nullptr;
    openAreaPortal = nullptr;
    openMonsterPortal = nullptr;
    explode = nullptr;
    identifyRunes = nullptr;
    revealCurses = nullptr;
    unlockLore = nullptr;
    unlockItemLore = nullptr;
    createQuest = nullptr;
    updateQuestName = nullptr;
    setLight = nullptr;
    blackOut = nullptr;
    snapCamera = nullptr;
    collect = nullptr;
    leaveInventory = nullptr;
    applyCurse = nullptr;
}
