// Enchanting by chance, over many seeds: random enchanting draws only unlocked, allowed
// runes and never passes level 20, the existing-only mode only raises what is there,
// favourable enchanting keeps to its lists, and only unblessed items have their curse flipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ItemTestKit.h"
#include "level/Content.h"
#include "runtime/Amf3Value.h"

namespace {

// Replaces the rune and weapon decks in Content with known ones, then repeats enchanting calls
// over fixed seeds and checks bounds that must hold for each result. The expected runes are worked
// out separately from deck order, deepest level and banned list, so the draw is compared with a
// second calculation and not with stored results. An item carries the outcome in its effects,
// level and holyState. How often a curse flips is checked only as a wide range over many runs.
class EnchantDraw : public ItemFixture {
  protected:
    // A rune deck that unlocks the transforming runes early, so they are drawn.
    const std::vector<int> runeDeck = {Item::LIGHT,      Item::POLYMORPH,  Item::XP,
                                       Item::LEECH_RUNE, Item::HEAL,       Item::PORTAL,
                                       Item::CHAOS,      Item::BLEED,      Item::SLOW,
                                       Item::TELEPORT,   Item::HOLY,       Item::STUN,
                                       Item::FEAR,       Item::IDENTIFY,   Item::THORNS,
                                       Item::HASTE,      Item::NULL_RUNE,  Item::UNDEAD,
                                       Item::CONFUSION,  Item::PROTECTION, Item::FEMALE_POLYMORPH};

    // The base SetUp goes first so that nothing it does can overwrite the decks set here. The
    // weapon deck holds each id at its own index.
    void SetUp() override {
        ItemFixture::SetUp();
        Content::runeNameDeck = Amf3Value::array();
        for (int id : runeDeck)
            Content::runeNameDeck.push(id);
        Content::weaponNameDeck = Amf3Value::array();
        for (int id = 0; id < Item::WEAPON_TOTAL; ++id)
            Content::weaponNameDeck.push(id);
    }
    // The runes a draw may reach with this deepest level.
    std::set<int> reachable(int deepest) const {
        const int reach =
            std::max(1, std::min({deepest, Item::MAX_LEVEL - 1, int(runeDeck.size())}));
        std::set<int> ids;
        for (int i = 0; i < reach; ++i)
            if (!Effect::BANNED_RANDOM_ENCHANTMENTS.count(runeDeck[size_t(i)]))
                ids.insert(runeDeck[size_t(i)]);
        return ids;
    }
};

TEST_F(EnchantDraw, RandomEnchantingStaysInsideTheUnlockedAllowedRunes) {
    ASSERT_TRUE(Effect::BANNED_RANDOM_ENCHANTMENTS.count(Item::CHAOS));
    int cursed = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        game->random = Rng(seed);
        const int deepest = 1 + int(seed % 20);
        game->deepestLevelReached = deepest;
        // 7 and 20 share no factor, so the level still takes each value from 1 to 20, but out of
        // step with the depth.
        const int level = 1 + int((seed * 7) % 20);
        auto sword = item(Item::SWORD, Item::WEAPON, 1 + int(seed % 20));
        const bool blessed = seed % 3 == 0;
        sword->holyState = blessed ? Item::BLESSED : Item::NO_CURSE;
        Effect::randomEnchant(sword, level);
        const auto allowed = reachable(deepest);
        for (const auto& e : sword->effects) {
            EXPECT_TRUE(allowed.count(e->name)) << "seed " << seed << " rune " << e->name;
            EXPECT_LE(e->level, Item::MAX_LEVEL) << seed;
            EXPECT_GE(e->level, 1) << seed;
        }
        EXPECT_LE(sword->level, Item::MAX_LEVEL) << seed;
        if (blessed) {
            EXPECT_EQ(sword->holyState, Item::BLESSED) << seed;
        } else if (sword->holyState != Item::NO_CURSE) {
            ++cursed;
        }
    }
    EXPECT_GT(cursed, 0) << "unblessed items are cursed now and then";
}

TEST_F(EnchantDraw, ChaosDrawsTwoToFiveAllowedRunesAtLevelTwenty) {
    Content::runeNameDeck = Amf3Value::array();
    for (int id : {Item::LIGHT, Item::CHAOS, Item::HEAL, Item::PORTAL, Item::BLEED, Item::SLOW})
        Content::runeNameDeck.push(id);
    // This depth unlocks all six entries, CHAOS included, so its absence from the results is due
    // to the ban and not to the deck. Levels are summed below because repeated draws of one rune
    // may raise a single effect.
    game->deepestLevelReached = 20;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game->random = Rng(seed);
        auto it = item(Item::SWORD, Item::WEAPON, 3);
        std::make_shared<Effect>(Effect::CHAOS, 1)->enchant(it);
        int levels = 0;
        for (const auto& e : it->effects) {
            EXPECT_FALSE(Effect::BANNED_RANDOM_ENCHANTMENTS.count(e->name)) << seed;
            levels += e->level;
        }
        EXPECT_GE(levels, 2) << seed;
        EXPECT_LE(levels, 5) << seed;
    }
}

TEST_F(EnchantDraw, AboutOneDrawInFiveFlipsTheCurseOfAnUnblessedItem) {
    Content::runeNameDeck = Amf3Value::array();
    // With LIGHT alone in the deck the rune drawn cannot vary, which leaves the curse as the thing
    // measured.
    Content::runeNameDeck.push(Item::LIGHT);
    const struct {
        int from, to;
    } flips[] = {{Item::NO_CURSE, Item::CURSE_HIDDEN},
                 {Item::CURSE_HIDDEN, Item::NO_CURSE},
                 {Item::CURSE_REVEALED, Item::NO_CURSE},
                 {Item::BLESSED, Item::BLESSED}};
    for (const auto& f : flips) {
        int flipped = 0;
        const int runs = 500;
        for (uint32_t seed = 1; seed <= uint32_t(runs); ++seed) {
            game->random = Rng(seed);
            auto it = item(Item::HELMET, Item::ARMOUR, 3);
            it->holyState = f.from;
            Effect::randomEnchant(it, 10);
            ASSERT_TRUE(it->holyState == f.from || it->holyState == f.to) << f.from;
            if (it->holyState != f.from) ++flipped;
        }
        if (f.from == Item::BLESSED) {
            EXPECT_EQ(flipped, 0);
        } else {
            // One in five of 500 runs is about 100, and the limits of 50 and 150 leave room for
            // chance on both sides.
            EXPECT_GT(flipped, runs / 10) << f.from;
            EXPECT_LT(flipped, runs * 3 / 10) << f.from;
        }
    }
}

TEST_F(EnchantDraw, ExistingOnlyRaisesTheEnchantmentsAlreadyThere) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game->random = Rng(seed);
        const int level = 1 + int(seed % 20);
        auto helm = item(Item::HELMET, Item::ARMOUR, 3);
        std::make_shared<Effect>(Effect::LIGHT, 2)->enchant(helm);
        std::make_shared<Effect>(Effect::HASTE, 19)->enchant(helm);
        Effect::randomEnchant(helm, level, true);
        ASSERT_EQ(helm->effects.size(), 2u) << seed;
        EXPECT_EQ(helm->effects[0]->name, Effect::LIGHT) << seed;
        EXPECT_EQ(helm->effects[1]->name, Effect::HASTE) << seed;
        // The allowance is truncated: level 4 adds int(0.8) = 0, so at most 2 levels are gained,
        // while level 20 adds 4, so at most 6. HASTE starts at 19 and can take only one of them.
        const int gained = helm->effects[0]->level - 2 + helm->effects[1]->level - 19;
        EXPECT_GE(gained, 1) << seed;
        EXPECT_LE(gained, 2 + int(level * 0.2)) << seed;
        EXPECT_LE(helm->effects[1]->level, Item::MAX_LEVEL) << seed;
    }
    // One sword serves all 50 runs, since none of them may change it.
    auto bare = item(Item::SWORD, Item::WEAPON, 3);
    bare->holyState = Item::CURSE_HIDDEN;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        game->random = Rng(seed);
        Effect::randomEnchant(bare, 20, true);
        EXPECT_TRUE(bare->effects.empty());
        EXPECT_EQ(bare->holyState, Item::CURSE_HIDDEN) << "nothing to raise: the curse stays";
    }
    auto onlyBanned = item(Item::SWORD, Item::WEAPON, 3);
    auto chaos = std::make_shared<Effect>(Effect::CHAOS, 4);
    // Puts the chaos effect on the item as it is; enchant would spend it on drawing other runes.
    chaos->addToItem(*onlyBanned, false);
    // The only candidate is banned, so the search must end by itself instead of drawing until
    // something fits.
    Effect::randomEnchant(onlyBanned, 20, true);
    ASSERT_EQ(onlyBanned->effects.size(), 1u) << "draws that land only on banned ones give up";
    EXPECT_EQ(onlyBanned->effects[0]->level, 4);
}

TEST_F(EnchantDraw, FavourableEnchantingKeepsToItsListsAndTheCurse) {
    const std::set<int> weaponKinds(Effect::FAVOURABLE_WEAPON_ENCHANTMENTS.begin(),
                                    Effect::FAVOURABLE_WEAPON_ENCHANTMENTS.end());
    const std::set<int> armourKinds(Effect::FAVOURABLE_ARMOUR_ENCHANTMENTS.begin(),
                                    Effect::FAVOURABLE_ARMOUR_ENCHANTMENTS.end());
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        game->random = Rng(seed);
        const bool weapon = seed % 2 == 0;
        auto it = weapon ? item(Item::SWORD, Item::WEAPON, 5) : item(Item::HELMET, Item::ARMOUR, 5);
        it->holyState = Item::CURSE_HIDDEN;
        // Level 20 allows 1 + 4 = 5 levels in all. The hidden curse must stay, where randomEnchant
        // would lift it about one time in five.
        Effect::favourableEnchant(it, 20);
        EXPECT_EQ(it->holyState, Item::CURSE_HIDDEN) << seed;
        int levels = 0;
        for (const auto& e : it->effects) {
            EXPECT_TRUE((weapon ? weaponKinds : armourKinds).count(e->name)) << seed;
            levels += e->level;
        }
        EXPECT_GE(levels, 1) << seed;
        EXPECT_LE(levels, 1 + int(20 * 0.2)) << seed;
    }
}

} // namespace
