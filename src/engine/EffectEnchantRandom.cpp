// Enchanting by chance: random enchantments drawn from the unlocked runes (or spread over
// the item's own), favourable ones from the two short lists, and which runes an item takes.
#include <array>

#include "Game.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "level/Map.h"

namespace {

using Counts = std::array<int, RuneId::RUNE_TOTAL>;

// Draws of a banned enchantment in a row before existing-only enchanting gives up.
constexpr int BANNED_DRAW_LIMIT = 20;
// Draws of banned runes before the deck counts as holding nothing to draw.
constexpr int RUNE_DRAW_LIMIT = 10000;
constexpr double LEVEL_RATE = 0.2;
constexpr double CURSE_FLIP_CHANCE = 0.2;

bool banned(int rune) {
    return Effect::BANNED_RANDOM_ENCHANTMENTS.count(rune) > 0;
}

Rng& rng() {
    return Effect::game->random;
}

int enchantmentCount(int base, int level) {
    return base + int(rng().value() * level * LEVEL_RATE);
}

void enchantWithCounts(const std::shared_ptr<Item>& item, const Counts& counts) {
    for (int id = 0; id < RuneId::RUNE_TOTAL; ++id)
        if (counts[size_t(id)] > 0 && item->enchantable(id))
            std::make_shared<Effect>(id, counts[size_t(id)])->enchant(item);
}

// Existing only: the levels go round the item's enchantments from a drawn start; false when
// the start keeps landing on banned ones.
bool countExisting(const Item& item, int n, Counts& counts) {
    const int size = int(item.effects.size());
    int at = rng().rangeInt(size);
    for (int tries = 1; banned(item.effects[size_t(at)]->name); ++tries) {
        if (tries >= BANNED_DRAW_LIMIT) return false;
        at = rng().rangeInt(size);
    }
    for (int i = 0; i < n; ++i) {
        ++counts[size_t(item.effects[size_t(at)]->name)];
        at = (at + 1) % size;
    }
    return true;
}

// Runes from the unlocked part of the deck, the reach capped by the deepest level.
void countDrawn(int n, Counts& counts) {
    const Amf3Value& deck = Content::runeNameDeck;
    if (deck.size() == 0) return;
    const int deepest = Effect::game->deepestLevelReached;
    int misses = 0;
    for (int drawn = 0; drawn < n && misses < RUNE_DRAW_LIMIT;) {
        const int reach = std::min({rng().rangeInt(Item::MAX_LEVEL), deepest, int(deck.size())});
        const int rune = deck[reach > 0 ? rng().rangeInt(reach) : 0].toInt();
        if (rune < 0 || rune >= RuneId::RUNE_TOTAL || banned(rune)) {
            ++misses;
            continue;
        }
        ++counts[size_t(rune)];
        ++drawn;
    }
}

} // namespace

std::shared_ptr<Item> Effect::randomEnchant(const std::shared_ptr<Item>& item, int level,
                                            bool existingEffectOnly) {
    if (!item || !game) return item;
    const int n = enchantmentCount(2, level);
    Counts counts{};
    if (existingEffectOnly) {
        if (item->effects.empty() || !countExisting(*item, n, counts)) return item;
    } else {
        countDrawn(n, counts);
    }
    enchantWithCounts(item, counts);
    if (item->holyState != Item::BLESSED && rng().value() < CURSE_FLIP_CHANCE)
        item->holyState = item->holyState == Item::NO_CURSE ? Item::CURSE_HIDDEN : Item::NO_CURSE;
    return item;
}

std::shared_ptr<Item> Effect::favourableEnchant(const std::shared_ptr<Item>& item, int level) {
    if (!item || !game) return item;
    const auto& kinds = item->type == Item::WEAPON ? FAVOURABLE_WEAPON_ENCHANTMENTS
                                                   : FAVOURABLE_ARMOUR_ENCHANTMENTS;
    const int n = enchantmentCount(1, level);
    Counts counts{};
    for (int i = 0; i < n; ++i)
        ++counts[size_t(kinds[size_t(rng().rangeInt(double(kinds.size())))])];
    enchantWithCounts(item, counts);
    return item;
}

bool Item::enchantable(int runeName) const {
    if (level >= MAX_LEVEL &&
        (runeName == XP || (runeName == LEECH_RUNE && ((type == WEAPON && name == LEECH_WEAPON) ||
                                                       (type == ARMOUR && name == BLOOD)))))
        return false;
    if (runeName == PORTAL && !(game && game->map && game->map->type == Map::MAIN_DUNGEON))
        return false;
    for (const auto& e : effects)
        if (e->name == runeName && e->level >= MAX_LEVEL) return false;
    return true;
}
