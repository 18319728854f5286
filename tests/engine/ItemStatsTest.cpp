// The item table read into an item's numbers: every weapon and armour at levels 1, 3 and 20
// against the published table, the enchantment shares, projectiles and the level cap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreFixture.h"
#include "engine/Effect.h"
#include "engine/Item.h"

namespace {

// Each row of numbers below is checked by building an Item from an id, a type and a level, then
// reading its public fields, so the constructor alone has to leave the stats filled in. Later
// tests change an item after construction and call setStats, levelUp or copy to see what is
// recomputed, kept or dropped. Nothing is shared between tests beyond what CoreFixture sets up,
// and every item is made afresh, so the tests can run in any order.
class ItemStats : public CoreFixture {};

// One weapon's expected numbers. Damage and attack grow in a straight line with level, the base
// plus the "Per" value times the level, while knockback, stun and butcher are the same at every
// level. The sword at level 3 should have damage 0.7 + 0.1 * 3 = 1.0 and attack 0.03 + 0.02 * 3 =
// 0.09.
struct WeaponRow {
    int id;
    const char* name;
    int range;
    double damage, damagePer, attack, attackPer, knockback, stun, butcher;
};

// The weapon table as published.
const WeaponRow WEAPONS[] = {
    {Item::KNIFE, "knife", 5, 0.15, 0.05, 0.01, 0.01, 0, 0, 0.1},
    {Item::GAUNTLET, "gauntlet", 1, 0.2, 0.05, 0.01, 0.01, 0.1, 0.1, 0},
    {Item::DAGGER, "dagger", 5, 0.25, 0.05, 0.02, 0.01, 0, 0, 0.1},
    {Item::MACE, "mace", 1, 0.4, 0.1, 0.02, 0.01, 0.15, 0.15, 0},
    {Item::SHORT_BOW, "short bow", 2, 0.2, 0.1, 0.03, 0.01, 0, 0, 0},
    {Item::WHIP, "whip", 1, 0.5, 0.1, 0.02, 0.02, 0, 0.2, 0},
    {Item::SWORD, "sword", 1, 0.7, 0.1, 0.03, 0.02, 0.1, 0, 0.05},
    {Item::ARBALEST, "arbalest", 2, 0.7, 0.15, 0.02, 0.02, 0.15, 0.1, 0},
    {Item::SPEAR, "spear", 5, 0.9, 0.15, 0.03, 0.02, 0.15, 0, 0.01},
    {Item::CHAKRAM, "chakram", 5, 0.7, 0.15, 0.03, 0.02, 0, 0, 0},
    {Item::STAFF, "staff", 1, 1, 0.15, 0.04, 0.03, 0.15, 0.15, 0},
    {Item::BOMB, "bomb", 4, 2, 0.2, 0.02, 0.02, 0.5, 0.6, 0},
    {Item::ARQUEBUS, "arquebus", 2, 1, 0.16, 0.04, 0.03, 0.2, 0.2, 0},
    {Item::HAMMER, "hammer", 1, 1.3, 0.17, 0.05, 0.03, 0.2, 0.2, 0},
    {Item::LONG_BOW, "long bow", 2, 1.3, 0.17, 0.05, 0.04, 0.2, 0.2, 0},
    {Item::GUN_BLADE, "gun blade", 3, 1.3, 0.17, 0.05, 0.04, 0.2, 0.2, 0.05},
    {Item::SCYTHE, "scythe", 1, 1.5, 0.2, 0.06, 0.04, 0.2, 0.2, 0.05},
    {Item::CHAOS_WAND, "chaos wand", 2, 0, 0, 0, 0, 0, 0, 0},
    {Item::LIGHTNING, "lightning", 5, 2, 0.3, 0.08, 0.06, 0.2, 0.3, 0},
    {Item::LEECH_WEAPON, "leech", 5, 2.5, 0.4, 0.08, 0.06, 0, 0.3, 0.15},
    {Item::GUN_LEECH, "gun leech", 3, 2.5, 0.4, 0.08, 0.06, 0, 0.3, 0.15},
    {Item::COG, "cog", 5, 0.15, 0.05, 0.01, 0.01, 0, 0.2, 0.15},
    {Item::HARPOON, "harpoon", 5, 0.9, 0.15, 0.03, 0.02, 0.15, 0, 0.01},
    {Item::CORVALE, "corvale", 5, 0.7, 0.15, 0.03, 0.02, 0, 0.1, 0},
};

// Only defence grows with level here; endurance is a flat amount. A helmet at level 3 should have
// defence 0.1 + 0.05 * 3 = 0.25 and endurance 0.4.
struct ArmourRow {
    int id;
    const char* name;
    int position;
    double defence, defencePer, endurance;
};

const ArmourRow ARMOURS[] = {
    {Item::FLIES, "flies", Item::FULL_BODY, 0.01, 0.01, 0},
    {Item::TIARA, "tiara", Item::HAT, 0.012, 0.01, 0},
    {Item::FEDORA, "fedora", Item::HAT, 0.02, 0.015, 0},
    {Item::TOP_HAT, "top hat", Item::HAT, 0.02, 0.015, 0},
    {Item::FIRE_FLIES, "fire flies", Item::FULL_BODY, 0.01, 0.01, 0},
    {Item::HALO, "halo", Item::HAT, 0.03, 0.015, 0},
    {Item::BEES, "bees", Item::FULL_BODY, 0.01, 0.01, 0},
    {Item::VIKING_HELM, "viking helm", Item::HAT, 0.04, 0.02, 0.1},
    {Item::SKULL, "skull", Item::HAT, 0.04, 0.02, 0.1},
    {Item::CROWN, "crown", Item::HAT, 0.05, 0.025, 0.15},
    {Item::BLOOD, "blood", Item::FULL_BODY, 0.03, 0.02, 0},
    {Item::GOGGLES, "goggles", Item::HAT, 0.01, 0.01, 0},
    {Item::WIZARD_HAT, "wizard hat", Item::HAT, 0.03, 0.02, 0.05},
    {Item::HELMET, "helmet", Item::HAT, 0.1, 0.05, 0.4},
    {Item::INVISIBILITY, "_", Item::FULL_BODY, 0.01, 0.01, 0},
    {Item::KNIVES, "knives", Item::FULL_BODY, 0.05, 0.03, 0.15},
    {Item::INDIFFERENCE, "indifference", Item::HAT, 0, 0, 0},
    {Item::CHAOS_HELM, "chaos helm", Item::HAT, 0.05, 0.03, 0.15},
    {Item::FACE, "face", Item::HAT, 0, 0, 0},
    {Item::YENDOR, "yendor", Item::HAT, 0.1, 0.05, 0.3},
    {Item::FEZ, "fez", Item::HAT, 0.02, 0.015, 0},
};

// Two levels are enough to pin down a base and a per-level step; the third shows that the growth
// stays linear up to 20, where levelUp stops.
constexpr int LEVELS[] = {1, 3, 20};

TEST_F(ItemStats, WeaponsAtLevelsOneThreeAndTwenty) {
    // A change to WEAPON_TOTAL without a matching change in the rows ends the test here, before a
    // partial table can pass for a full one.
    ASSERT_EQ(std::size(WEAPONS), size_t(Item::WEAPON_TOTAL));
    for (const auto& w : WEAPONS) {
        for (int level : LEVELS) {
            Item item(w.id, Item::WEAPON, level);
            const std::string at = std::string(w.name) + " at " + std::to_string(level);
            EXPECT_EQ(item.nameStr, w.name) << at;
            EXPECT_EQ(item.range, w.range) << at;
            // The sums are compared within 1e-9 because fractions such as 0.1 have no exact binary
            // form, so two ways of adding them may differ in the last bits.
            EXPECT_NEAR(item.damage, w.damage + w.damagePer * level, 1e-9) << at;
            EXPECT_NEAR(item.attack, w.attack + w.attackPer * level, 1e-9) << at;
            // The table holds knockback at a sixteenth of the value the item carries: the mace's
            // 0.15 becomes 2.4.
            EXPECT_NEAR(item.knockback, w.knockback * 16, 1e-9) << at;
            EXPECT_NEAR(item.stun, w.stun, 1e-9) << at;
            EXPECT_NEAR(item.butcher, w.butcher, 1e-9) << at;
            // Leech has no column in the table because just these two weapons have it by nature,
            // at 0.025 a level: 0.025 at level 1, 0.5 at level 20.
            const bool leechKind = w.id == Item::LEECH_WEAPON || w.id == Item::GUN_LEECH;
            EXPECT_NEAR(item.leech, leechKind ? 0.025 * level : 0, 1e-9) << at;
            // Defence and thorns belong to armour. They are compared exactly, since a weapon
            // should leave them at zero rather than arrive there by arithmetic.
            EXPECT_EQ(item.defence, 0) << at;
            EXPECT_EQ(item.thorns, 0) << at;
        }
    }
}

TEST_F(ItemStats, ArmourAtLevelsOneThreeAndTwenty) {
    ASSERT_EQ(std::size(ARMOURS), size_t(Item::ARMOUR_TOTAL));
    for (const auto& a : ARMOURS) {
        for (int level : LEVELS) {
            Item item(a.id, Item::ARMOUR, level);
            const std::string at = std::string(a.name) + " at " + std::to_string(level);
            EXPECT_EQ(item.nameStr, a.name) << at;
            EXPECT_EQ(item.position, a.position) << at;
            EXPECT_NEAR(item.defence, a.defence + a.defencePer * level, 1e-9) << at;
            EXPECT_NEAR(item.endurance, a.endurance, 1e-9) << at;
            // Thorns come from the id, not from a column: bees give 0.0125 a level and knives
            // twice that, so at level 20 they reach 0.25 and 0.5. Other armour must give none.
            const double thorns = a.id == Item::BEES     ? 0.0125 * level
                                  : a.id == Item::KNIVES ? 0.025 * level
                                                         : 0;
            EXPECT_NEAR(item.thorns, thorns, 1e-9) << at;
            EXPECT_EQ(item.damage, 0) << at;
        }
    }
}

TEST_F(ItemStats, RunesThrowAndGemsHaveTheirName) {
    // Rune ids run from 0 without gaps, so counting up to RUNE_TOTAL visits each of them.
    for (int id = 0; id < Item::RUNE_TOTAL; ++id) {
        Item rune(id, Item::RUNE, 0);
        EXPECT_EQ(rune.range, Item::THROWN) << id;
    }
    EXPECT_EQ(Item(Item::LIGHT, Item::RUNE, 0).nameStr, "light");
    // The shown name need not follow the constant's name; this pair pins one that differs.
    EXPECT_EQ(Item(Item::FEMALE_POLYMORPH, Item::RUNE, 0).nameStr, "balance");
    EXPECT_EQ(Item(0, Item::QUEST_GEM, 0).nameStr, "quest gem");
    Item heart(3, Item::HEART, 0);
    EXPECT_EQ(heart.damage, 0);
    EXPECT_EQ(heart.range, 0);
}

// The enchantment's share must be added to what the item has by nature, not replace it, and must
// be ignored on the wrong kind of item.
TEST_F(ItemStats, EnchantmentsAddTheirSharesWhenStatsAreRecomputed) {
    struct Case {
        int id, type, level, rune, runeLevel;
        // A pointer to a member lets one loop check a different field for each case.
        double Item::*stat;
        double want;
    };
    // The shares implied by these cases are 0.025 a rune level for leech and stun and 0.0125 for
    // thorns. Leech at rune level 4 gives 0.1, which on a level 2 leech weapon joins its own 0.025
    // * 2 = 0.05 to make 0.15.
    const Case cases[] = {
        {Item::SWORD, Item::WEAPON, 3, Effect::LEECH, 4, &Item::leech, 0.1},
        {Item::LEECH_WEAPON, Item::WEAPON, 2, Effect::LEECH, 4, &Item::leech, 0.05 + 0.1},
        {Item::SWORD, Item::WEAPON, 3, Effect::STUN, 2, &Item::stun, 0.05},
        {Item::MACE, Item::WEAPON, 3, Effect::STUN, 2, &Item::stun, 0.15 + 0.05},
        {Item::HELMET, Item::ARMOUR, 1, Effect::THORNS, 8, &Item::thorns, 0.1},
        {Item::BEES, Item::ARMOUR, 4, Effect::THORNS, 8, &Item::thorns, 0.05 + 0.1},
        // shares that do not apply to the other kind
        {Item::HELMET, Item::ARMOUR, 1, Effect::LEECH, 8, &Item::leech, 0},
        {Item::SWORD, Item::WEAPON, 1, Effect::THORNS, 8, &Item::thorns, 0},
    };
    for (const auto& c : cases) {
        Item item(c.id, c.type, c.level);
        // The effect is put straight into the list, without Effect::enchant, after the constructor
        // has already worked out the stats. The setStats call that follows is therefore what
        // brings the share in.
        item.effects.push_back(std::make_shared<Effect>(c.rune, c.runeLevel));
        item.setStats();
        EXPECT_NEAR(item.*c.stat, c.want, 1e-9) << item.nameStr << " with rune " << c.rune;
    }
}

TEST_F(ItemStats, MissileWeaponsNameTheirProjectile) {
    // The seven weapons with range 2 or 3 in the table each name a class. The sword, with range 1,
    // and the knife, with range 5, must leave it empty.
    const std::pair<int, std::string> cases[] = {{Item::SHORT_BOW, "ShortBowArrowMC"},
                                                 {Item::ARBALEST, "ArbalestBoltMC"},
                                                 {Item::ARQUEBUS, "ArquebusBulletMC"},
                                                 {Item::LONG_BOW, "LongBowArrowMC"},
                                                 {Item::GUN_BLADE, "GunBladeBulletMC"},
                                                 {Item::CHAOS_WAND, "ThrownRuneMC"},
                                                 {Item::GUN_LEECH, "ThrownRuneMC"},
                                                 {Item::SWORD, ""},
                                                 {Item::KNIFE, ""}};
    for (const auto& [id, cls] : cases)
        EXPECT_EQ(Item(id, Item::WEAPON, 1).missileGfxClass, cls) << id;
}

TEST_F(ItemStats, LevellingUpStopsAtTwentyAndRecomputes) {
    // Starting one below the cap lets the first call show an ordinary step and the second show the
    // stop.
    Item sword(Item::SWORD, Item::WEAPON, 19);
    sword.levelUp();
    EXPECT_EQ(sword.level, 20);
    // A value that no sword can have is planted, so the check below passes only if levelUp works
    // the damage out again, to 0.7 + 0.1 * 20 = 2.7, although the level stays the same.
    sword.damage = -1;
    sword.levelUp();
    EXPECT_EQ(sword.level, 20);
    EXPECT_NEAR(sword.damage, 0.7 + 0.1 * 20, 1e-9) << "recomputed even at the cap";
    Item rune(Item::HEAL, Item::RUNE, 0);
    rune.levelUp();
    EXPECT_EQ(rune.level, 0) << "only weapons and armour have levels";
}

TEST_F(ItemStats, NewItemsStartPlainAndInactive) {
    // Repeated so that the bounds on twinkleCount, 20 to 39 inclusive, are tried on many new items
    // and not just one.
    for (int i = 0; i < 50; ++i) {
        Item item(Item::SWORD, Item::WEAPON, 1);
        EXPECT_FALSE(item.active);
        EXPECT_TRUE(item.callMain);
        EXPECT_EQ(item.location, Item::UNASSIGNED);
        EXPECT_EQ(item.holyState, Item::NO_CURSE);
        EXPECT_EQ(item.autoEquip, 0);
        EXPECT_TRUE(item.uniqueNameStr.empty());
        EXPECT_GE(item.twinkleCount, 20);
        EXPECT_LE(item.twinkleCount, 39);
    }
}

TEST_F(ItemStats, StackingAndCopies) {
    // Two separate objects with the same id and type, since stackable also has to tell an item
    // from itself.
    auto a = std::make_shared<Item>(Item::HEAL, Item::RUNE, 0);
    auto b = std::make_shared<Item>(Item::HEAL, Item::RUNE, 0);
    EXPECT_TRUE(a->stackable(b.get()));
    EXPECT_FALSE(a->stackable(a.get())) << "not with itself";
    EXPECT_FALSE(a->stackable(std::make_shared<Item>(Item::LIGHT, Item::RUNE, 0).get()));
    // The temporary shared_ptr lives until the end of the full expression, so the raw pointer from
    // get() stays valid during the call.
    EXPECT_TRUE(Item(3, Item::HEART, 0).stackable(std::make_shared<Item>(3, Item::HEART, 0).get()));
    auto s1 = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 2);
    auto s2 = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 2);
    EXPECT_FALSE(s1->stackable(s2.get())) << "equal weapons never stack";
    EXPECT_FALSE(Item(Item::HELMET, Item::ARMOUR, 2)
                     .stackable(std::make_shared<Item>(Item::HELMET, Item::ARMOUR, 2).get()));

    // The sword gets a blessing, a name of its own and an effect so that the copy has something to
    // lose: id, type and level carry over, the rest starts as on a new item.
    s1->holyState = Item::BLESSED;
    s1->uniqueNameStr = "gram";
    s1->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 2));
    auto twin = s1->copy();
    EXPECT_EQ(twin->name, Item::SWORD);
    EXPECT_EQ(twin->type, Item::WEAPON);
    EXPECT_EQ(twin->level, 2);
    EXPECT_EQ(twin->holyState, Item::NO_CURSE);
    EXPECT_TRUE(twin->uniqueNameStr.empty());
    EXPECT_TRUE(twin->effects.empty());
    // Checked first because a null gfx would also differ from the original's and let the next
    // check pass. The two items must not share one display object.
    ASSERT_TRUE(twin->gfx);
    EXPECT_NE(twin->gfx, s1->gfx);
}

} // namespace
