// The enchanting built so far: runes that merge into one enchantment per kind, the wizard
// hat's bonus, leech's curse and the shares that act only through the item's stats.
#include <gtest/gtest.h>

#include "ItemTestKit.h"
#include "engine/Character.h"

namespace {

class ItemEnchant : public ItemFixture {};

TEST_F(ItemEnchant, MergingKeepsOneEnchantmentPerRuneUpToTwenty) {
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    enchant(sword, Effect::LIGHT, 1);
    enchant(sword, Effect::LIGHT, 1);
    ASSERT_EQ(sword->effects.size(), 1u);
    EXPECT_EQ(sword->effects[0]->level, 2);
    EXPECT_EQ(sword->effects[0]->source, Item::WEAPON);
    EXPECT_FALSE(sword->effects[0]->consolePrint);
    enchant(sword, Effect::HEAL, 1);
    EXPECT_EQ(sword->effects.size(), 2u) << "a new kind joins the list in order";
    EXPECT_EQ(sword->effects[1]->name, Effect::HEAL);

    auto helm = item(Item::HELMET, Item::ARMOUR, 2);
    enchant(helm, Effect::HASTE, 19);
    enchant(helm, Effect::HASTE, 3);
    ASSERT_EQ(helm->effects.size(), 1u);
    EXPECT_EQ(helm->effects[0]->level, 20) << "levels beyond 20 are lost";
    EXPECT_EQ(helm->effects[0]->source, Item::ARMOUR);
    enchant(helm, Effect::HASTE, 1);
    EXPECT_EQ(helm->effects.size(), 2u) << "at 20 a second one stands beside it";
}

TEST_F(ItemEnchant, TheWizardHatGivesANewEnchantmentOneLevelMore) {
    auto hat = item(Item::WIZARD_HAT, Item::ARMOUR, 1);
    enchant(hat, Effect::LIGHT, 1);
    EXPECT_EQ(hat->effects[0]->level, 2);
    enchant(hat, Effect::LIGHT, 1);
    EXPECT_EQ(hat->effects[0]->level, 3) << "merging gets no bonus";
    auto restored = item(Item::WIZARD_HAT, Item::ARMOUR, 1);
    std::make_shared<Effect>(Effect::LIGHT, 1)->enchant(restored, false);
    EXPECT_EQ(restored->effects[0]->level, 1) << "read back from a record: no bonus";
}

TEST_F(ItemEnchant, LeechCursesOtherItemsAndLevelsTheLeechKinds) {
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    enchant(sword, Effect::LEECH, 3);
    EXPECT_EQ(sword->holyState, Item::CURSE_HIDDEN);
    EXPECT_NEAR(sword->leech, 0.075, 1e-12);
    EXPECT_FALSE(sword->effects[0]->applicable);

    auto blessed = item(Item::SWORD, Item::WEAPON, 2);
    blessed->holyState = Item::BLESSED;
    enchant(blessed, Effect::LEECH, 1);
    EXPECT_EQ(blessed->holyState, Item::BLESSED);

    for (auto [id, type] :
         {std::pair{Item::LEECH_WEAPON, Item::WEAPON}, std::pair{Item::GUN_LEECH, Item::WEAPON},
          std::pair{Item::BLOOD, Item::ARMOUR}}) {
        auto leech = item(id, type, 18);
        enchant(leech, Effect::LEECH, 4);
        EXPECT_EQ(leech->level, 20) << id;
        EXPECT_TRUE(leech->effects.empty()) << id;
        EXPECT_EQ(leech->holyState, Item::NO_CURSE) << id;
    }
}

TEST_F(ItemEnchant, SharesActOnlyThroughTheItemsStats) {
    struct Case {
        int id, type, rune;
        bool applicable;
    };
    const Case cases[] = {
        {Item::SWORD, Item::WEAPON, Effect::STUN, false},
        {Item::SWORD, Item::WEAPON, Effect::LEECH, false},
        {Item::SWORD, Item::WEAPON, Effect::THORNS, true},
        {Item::HELMET, Item::ARMOUR, Effect::THORNS, false},
        {Item::HELMET, Item::ARMOUR, Effect::STUN, true},
        {Item::HELMET, Item::ARMOUR, Effect::LEECH, true},
    };
    for (const auto& c : cases) {
        auto it = item(c.id, c.type, 1);
        enchant(it, c.rune, 2);
        ASSERT_EQ(it->effects.size(), 1u);
        EXPECT_EQ(it->effects[0]->applicable, c.applicable) << c.id << " " << c.rune;
    }
    auto helm = item(Item::HELMET, Item::ARMOUR, 1);
    enchant(helm, Effect::THORNS, 4);
    EXPECT_NEAR(helm->thorns, 0.05, 1e-12);
    auto mace = item(Item::MACE, Item::WEAPON, 1);
    enchant(mace, Effect::STUN, 4);
    EXPECT_NEAR(mace->stun, 0.15 + 0.1, 1e-12);
}

TEST_F(ItemEnchant, TransformingRunesWaitForTheEnchantCommand) {
    for (int rune : {Effect::POLYMORPH, Effect::XP, Effect::PORTAL, Effect::NULL_RUNE,
                     Effect::IDENTIFY, Effect::HOLY, Effect::CHAOS}) {
        auto sword = item(Item::SWORD, Item::WEAPON, 2);
        auto back = std::make_shared<Effect>(rune, 1)->enchant(sword);
        EXPECT_EQ(back, sword) << rune;
        EXPECT_TRUE(sword->effects.empty()) << rune;
        EXPECT_EQ(sword->level, 2) << rune;
    }
}

TEST_F(ItemEnchant, CursingSparesBlessedKnownAndIndifferentItems) {
    struct Case {
        int id, holy, location, want;
    };
    const Case cases[] = {
        {Item::SWORD, Item::NO_CURSE, Item::INVENTORY, Item::CURSE_HIDDEN},
        {Item::SWORD, Item::NO_CURSE, Item::EQUIPPED, Item::CURSE_REVEALED},
        {Item::SWORD, Item::BLESSED, Item::EQUIPPED, Item::BLESSED},
        {Item::SWORD, Item::CURSE_REVEALED, Item::INVENTORY, Item::CURSE_REVEALED},
        {Item::SWORD, Item::CURSE_HIDDEN, Item::INVENTORY, Item::CURSE_HIDDEN},
    };
    for (const auto& c : cases) {
        auto it = item(c.id, Item::WEAPON, 1);
        it->holyState = c.holy;
        if (c.location == Item::EQUIPPED)
            game->player->equip(it);
        else
            it->location = c.location;
        it->applyCurse();
        EXPECT_EQ(it->holyState, c.want) << c.holy << " at " << c.location;
        game->player->weapon = nullptr;
    }
    auto indifference = item(Item::INDIFFERENCE, Item::ARMOUR, 1);
    indifference->applyCurse();
    EXPECT_EQ(indifference->holyState, Item::NO_CURSE);
}

} // namespace
