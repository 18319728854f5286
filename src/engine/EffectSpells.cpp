/*
 * Carries out runes whose work is done in a single call, leaving no timed effect of their own.
 * Both polymorph runes build a deck of races and share takeRace, which draws one and applies it.
 * Links to lore, quests, curses and item pick-up go through optional hooks, so those steps are
 * skipped when a hook is unset.
 */
#include <algorithm>
#include <vector>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "gfx/ItemClip.h"
#include "level/Content.h"
#include "ui/MiniMap.h"

// The runes that act once and are gone: identification, cleansing, the race changes and the
// forced leech.

namespace {
const std::string DEFAULT_MINION_NAME = "the minion";
const std::string MINION_TRUE_NAME = "@";

void unlockLore(int race) {
    if (EffectReach::unlockLore) EffectReach::unlockLore(race);
}

// A race drawn from the first `range` entries of a deck until it is not `avoid`; -1 when no
// entry differs, so the draw cannot loop for ever.
int drawRaceOtherThan(const std::vector<int>& deck, int avoid) {
    // Also true for an empty deck, so the draw below has at least one entry that can end it.
    if (std::all_of(deck.begin(), deck.end(), [avoid](int r) { return r == avoid; })) return -1;
    int race = avoid;
    while (race == avoid)
        race = deck[size_t(Effect::game->random.rangeInt(double(deck.size())))];
    return race;
}

// The new race, written into a worn face (kept until it comes off) or taken at once.
void takeRace(Character& t, const std::vector<int>& deck) {
    // While a face is worn, the race underneath is the one held in previousName, so that is both
    // the race to avoid and the one to replace.
    auto face = std::dynamic_pointer_cast<Face>(t.armour);
    const int avoid = face ? face->previousName : t.name;
    const int race = drawRaceOtherThan(deck, avoid);
    if (race < 0) {
        if (Game::trace) Game::trace("no other race to polymorph " + t.nameToString() + " into");
        return;
    }
    if (face)
        face->previousName = race;
    else
        t.changeName(race);
    Effect::game->createDistSound(t.mapX, t.mapY, Effect::POLYMORPH_SOUND);
}
} // namespace

// What is revealed depends on the target: the player learns about her belongings and the map, the
// minion gets its true name and a quest, and anyone else is named if still nameless. Lore for the
// race is unlocked along the way.
void Effect::identify(Character& t) {
    if (t.type == Character::PLAYER) {
        if (EffectReach::identifyRunes) EffectReach::identifyRunes();
        if (EffectReach::revealCurses) EffectReach::revealCurses();
        if (game->miniMap) game->miniMap->reveal();
        if (t.name != Character::ROGUE) unlockLore(t.name);
    } else if (t.type == Character::MINION) {
        // The new name no longer matches the default, so a second identification does not announce
        // it again.
        if (t.uniqueNameStr == DEFAULT_MINION_NAME) {
            t.uniqueNameStr = MINION_TRUE_NAME;
            print("the minion's true name is " + MINION_TRUE_NAME);
        }
        unlockLore(Character::SKELETON);
        if (EffectReach::createQuest) EffectReach::createQuest("@");
        if (t.name != Character::SKELETON) unlockLore(t.name);
    } else {
        if (t.uniqueNameStr.empty()) {
            t.createUniqueNameStr();
            const std::string& race = t.nameStr;
            const bool plural = !race.empty() && race.back() == 's';
            print("the " + race + (plural ? "'" : "'s") + " true name is " + t.uniqueNameStr);
        }
        unlockLore(t.name);
    }
}

void Effect::cleanse(Character& t) {
    // Runs backwards and checks the index again, since dismissing an effect can shorten the list
    // by more than the current entry. Effects from worn armour are kept.
    for (size_t i = t.effects.size(); i-- > 0;) {
        if (i >= t.effects.size()) continue;
        auto e = t.effects[i];
        if (e && (e->source == THROWN || e->source == EATEN || e->source == WEAPON)) e->dismiss();
    }
    if (EffectReach::endHorrors) EffectReach::endHorrors(t);
    if (Brain* b = brainOf(t); b && b->confusedCount > 0) {
        b->confusedCount = 0;
        b->clear();
    }
    if (!isRogueOrMinion(t)) t.uniqueNameStr.clear();
    // The rogue and her minion return to their own races; other characters keep theirs and lose
    // their unique name instead.
    if (t.type == Character::PLAYER && t.name != Character::ROGUE)
        t.changeName(Character::ROGUE);
    else if (t.type == Character::MINION && t.name != Character::SKELETON)
        t.changeName(Character::SKELETON);
}

// Over the races unlocked so far: one past the deepest level reached, at most the deck.
void Effect::polymorph(Character& t) {
    const auto& stored = Content::monsterNameDeck;
    // Level 4 opens five entries, or the whole deck if it is shorter. Clamping at 0 before the
    // cast keeps a negative number from becoming a huge size.
    const size_t range =
        std::min(size_t(std::max(game->deepestLevelReached + 1, 0)), stored.size());
    std::vector<int> deck;
    for (size_t i = 0; i < range; ++i)
        deck.push_back(stored[int(i)].toInt());
    takeRace(t, deck);
}

void Effect::femalePolymorph(Character& t) {
    if (t.sex == Character::FEMALE) return;
    takeRace(t, Content::FEM_DECK);
}

// Makes a leech weapon of the target's level and puts it in the target's hands in place of the
// current weapon.
void Effect::forceLeech(Character& t) {
    auto leech = std::make_shared<Item>(Item::LEECH_WEAPON, Item::WEAPON, t.level);
    leech->gfx = std::make_shared<ItemClip>(Item::LEECH_WEAPON, Item::WEAPON);
    if (EffectReach::applyCurse) EffectReach::applyCurse(*leech);
    // Set after the curse hook so that the curse is already visible, whatever state the hook left.
    leech->holyState = Item::CURSE_REVEALED;
    if (EffectReach::collect) EffectReach::collect(leech, t, false);
    if (t.weapon) t.unequip(t.weapon);
    t.equip(leech);
}
