// Enchanting: runes that merge into one enchantment per kind, the wizard hat's bonus, leech's
// curse, the shares that act only through the item's stats, the runes that transform an item
// and which runes an item takes.
#include <gtest/gtest.h>

#include "ItemTestKit.h"
#include "engine/Character.h"
#include "gfx/ItemClip.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Amf3Value.h"

namespace {

// Builds items through the fixture's item helper, lets runes act on them and reads the outcome
// from the items' own fields: level, effects, holyState and uniqueNameStr. Runes are applied
// either with the enchant helper or by calling Effect::enchant directly, and the change lands in
// the item that was passed in. Several tests run tables of cases with a fresh item per row, so
// rows do not influence one another through the item. What the rows do share is the game, its
// console log and the static name decks in Content, which a test must set or clear before the rune
// acts.
class ItemEnchant : public ItemFixture {};

TEST_F(ItemEnchant, MergingKeepsOneEnchantmentPerRuneUpToTwenty) {
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    enchant(sword, Effect::LIGHT, 1);
    enchant(sword, Effect::LIGHT, 1);
    // An assertion that stops the test, because the next lines index effects[0] and would read
    // outside an empty list.
    ASSERT_EQ(sword->effects.size(), 1u);
    EXPECT_EQ(sword->effects[0]->level, 2);
    EXPECT_EQ(sword->effects[0]->source, Item::WEAPON);
    EXPECT_FALSE(sword->effects[0]->consolePrint);
    enchant(sword, Effect::HEAL, 1);
    EXPECT_EQ(sword->effects.size(), 2u) << "a new kind joins the list in order";
    EXPECT_EQ(sword->effects[1]->name, Effect::HEAL);

    auto helm = item(Item::HELMET, Item::ARMOUR, 2);
    enchant(helm, Effect::HASTE, 19);
    // 19 + 3 would be 22. The merged level stops at 20, and the remaining 2 levels do not spill
    // over into a second enchantment.
    enchant(helm, Effect::HASTE, 3);
    ASSERT_EQ(helm->effects.size(), 1u);
    EXPECT_EQ(helm->effects[0]->level, 20) << "levels beyond 20 are lost";
    EXPECT_EQ(helm->effects[0]->source, Item::ARMOUR);
    // A full enchantment no longer merges, so this haste is appended as an entry of its own. Code
    // that looks up an effect by name must therefore reckon with two of the same kind.
    enchant(helm, Effect::HASTE, 1);
    EXPECT_EQ(helm->effects.size(), 2u) << "at 20 a second one stands beside it";
}

TEST_F(ItemEnchant, TheWizardHatGivesANewEnchantmentOneLevelMore) {
    auto hat = item(Item::WIZARD_HAT, Item::ARMOUR, 1);
    // The rune has level 1 and the hat adds 1, giving 2. The next rune merges to 2 + 1 = 3; if the
    // bonus applied to merging too, it would be 4.
    enchant(hat, Effect::LIGHT, 1);
    EXPECT_EQ(hat->effects[0]->level, 2);
    enchant(hat, Effect::LIGHT, 1);
    EXPECT_EQ(hat->effects[0]->level, 3) << "merging gets no bonus";
    auto restored = item(Item::WIZARD_HAT, Item::ARMOUR, 1);
    // Passing false as the last argument leaves the level as it is. Without that, an enchantment
    // saved with its bonus already included would gain another level whenever it was read back.
    std::make_shared<Effect>(Effect::LIGHT, 1)->enchant(restored, nullptr, nullptr, false);
    EXPECT_EQ(restored->effects[0]->level, 1) << "read back from a record: no bonus";
}

TEST_F(ItemEnchant, LeechCursesOtherItemsAndLevelsTheLeechKinds) {
    auto sword = item(Item::SWORD, Item::WEAPON, 2);
    enchant(sword, Effect::LEECH, 3);
    // The sword was not equipped, so its curse stays hidden.
    // CursingSparesBlessedKnownAndIndifferentItems covers how the location decides this.
    EXPECT_EQ(sword->holyState, Item::CURSE_HIDDEN);
    // Three levels of leech give 0.075, which comes to 0.025 a level. The effect is marked not
    // applicable below because this share is already counted in the sword's own leech.
    EXPECT_NEAR(sword->leech, 0.075, 1e-12);
    EXPECT_FALSE(sword->effects[0]->applicable);

    auto blessed = item(Item::SWORD, Item::WEAPON, 2);
    // The blessing has to be in place before the rune is cast, since the point is that the leech
    // curse does not overwrite it.
    blessed->holyState = Item::BLESSED;
    enchant(blessed, Effect::LEECH, 1);
    EXPECT_EQ(blessed->holyState, Item::BLESSED);

    // For these three kinds a leech rune raises the item's own level: 18 + 4 is cut off at 20. No
    // effect is stored and no curse follows, unlike the sword above.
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
    // The flag applicable depends on the pairing of rune and item type, not on the rune alone:
    // thorns is false on armour but true on a weapon, and stun is the other way round.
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
    // Four levels of thorns on a helmet without any other enchantment come to 0.05, or 0.0125 a
    // level.
    EXPECT_NEAR(helm->thorns, 0.05, 1e-12);
    auto mace = item(Item::MACE, Item::WEAPON, 1);
    enchant(mace, Effect::STUN, 4);
    // The expected value is written as a sum because the rune's share is added to the stun the
    // mace has by itself, and does not replace it.
    EXPECT_NEAR(mace->stun, 0.15 + 0.1, 1e-12);
}

// One rune cast on one item, with what it must become. The decks unlock two kinds of each.
TEST_F(ItemEnchant, TransformingRunesChangeTheItemInsteadOfEnchantingIt) {
    // Short decks make the outcome predictable: with two kinds unlocked, a polymorphed sword can
    // become nothing but the knife, and flies nothing but indifference. The decks are static, so
    // they are set before any rune is cast.
    Content::weaponNameDeck = Amf3Value::array();
    Content::armourNameDeck = Amf3Value::array();
    for (int id : {Item::KNIFE, Item::SWORD})
        Content::weaponNameDeck.push(id);
    for (int id : {Item::FLIES, Item::INDIFFERENCE})
        Content::armourNameDeck.push(id);
    game->deepestLevelReached = 5;
    // The fields up to named describe the item before the rune: enchanted gives it light at level
    // 2, named gives it the unique name "keeper". The want fields describe it afterwards.
    struct Case {
        const char* what;
        int rune, id, type, level, holy;
        bool enchanted, named;
        int wantType, wantId, wantLevel, wantHoly;
        size_t wantEffects;
        const char* wantUnique; // "" none, "*" any, else exact
        const char* line;       // a console line that must appear, "" none
    };
    // Values follow the order of the struct. The first row, for example, takes a level 7 sword
    // with light and a name, and expects a level 7 knife that still has one effect and is still
    // called "keeper".
    const Case cases[] = {
        {"polymorph keeps level, enchantments and name", Effect::POLYMORPH, Item::SWORD,
         Item::WEAPON, 7, Item::NO_CURSE, true, true, Item::WEAPON, Item::KNIFE, 7, Item::NO_CURSE,
         1, "keeper", ""},
        {"polymorph into indifference loses the curse", Effect::POLYMORPH, Item::FLIES,
         Item::ARMOUR, 3, Item::CURSE_REVEALED, false, false, Item::ARMOUR, Item::INDIFFERENCE, 3,
         Item::NO_CURSE, 0, "", ""},
        {"null clears a cursed enchanted named sword", Effect::NULL_RUNE, Item::SWORD, Item::WEAPON,
         6, Item::CURSE_REVEALED, true, true, Item::WEAPON, Item::SWORD, 6, Item::NO_CURSE, 0, "",
         ""},
        {"null clears a blessing too", Effect::NULL_RUNE, Item::HELMET, Item::ARMOUR, 4,
         Item::BLESSED, true, false, Item::ARMOUR, Item::HELMET, 4, Item::NO_CURSE, 0, "", ""},
        {"null makes the leech weapon blood armour", Effect::NULL_RUNE, Item::LEECH_WEAPON,
         Item::WEAPON, 9, Item::CURSE_REVEALED, true, true, Item::ARMOUR, Item::BLOOD, 9,
         Item::NO_CURSE, 1, "keeper", "blood armour created"},
        {"null only clears the gun leech", Effect::NULL_RUNE, Item::GUN_LEECH, Item::WEAPON, 9,
         Item::NO_CURSE, true, false, Item::WEAPON, Item::GUN_LEECH, 9, Item::NO_CURSE, 0, "", ""},
        {"null only clears the amulet", Effect::NULL_RUNE, Item::YENDOR, Item::ARMOUR, 2,
         Item::NO_CURSE, true, false, Item::ARMOUR, Item::YENDOR, 2, Item::NO_CURSE, 0, "", ""},
        {"xp stops at 20", Effect::XP, Item::SWORD, Item::WEAPON, 19, Item::NO_CURSE, false, false,
         Item::WEAPON, Item::SWORD, 20, Item::NO_CURSE, 0, "", ""},
        {"leech levels the leech weapon", Effect::LEECH, Item::LEECH_WEAPON, Item::WEAPON, 5,
         Item::NO_CURSE, false, false, Item::WEAPON, Item::LEECH_WEAPON, 6, Item::NO_CURSE, 0, "",
         ""},
        {"holy names the leech weapon", Effect::HOLY, Item::LEECH_WEAPON, Item::WEAPON, 5,
         Item::NO_CURSE, false, false, Item::WEAPON, Item::LEECH_WEAPON, 0, Item::BLESSED, 0,
         "plated leech", "plated leech has been blessed by the gods"},
        {"holy blesses a cursed sword", Effect::HOLY, Item::SWORD, Item::WEAPON, 5,
         Item::CURSE_HIDDEN, false, false, Item::WEAPON, Item::SWORD, 0, Item::BLESSED, 0, "",
         "sword has been blessed by the gods"},
        {"identify names an item without enchantments, curse kept", Effect::IDENTIFY, Item::SWORD,
         Item::WEAPON, 5, Item::CURSE_HIDDEN, false, false, Item::WEAPON, Item::SWORD, 5,
         Item::CURSE_HIDDEN, 0, "*", "the sword's true name is "},
        {"portal without the inventory changes nothing", Effect::PORTAL, Item::SWORD, Item::WEAPON,
         5, Item::NO_CURSE, false, false, Item::WEAPON, Item::SWORD, 5, Item::NO_CURSE, 0, "", ""},
    };
    for (const auto& c : cases) {
        auto it = item(c.id, c.type, c.level);
        it->holyState = c.holy;
        if (c.enchanted) enchant(it, Effect::LIGHT, 2);
        if (c.named) it->uniqueNameStr = "keeper";
        it->location = Item::INVENTORY;
        // Cleared after the preparation, so that a line found later must come from the rune under
        // test and not from the light enchantment or an earlier row.
        game->console->log.clear();
        auto back = std::make_shared<Effect>(c.rune, 1)->enchant(it);
        // The item is changed in place and the same pointer comes back, even when a weapon turns
        // into armour. Whoever already holds the item thus sees the new form.
        EXPECT_EQ(back, it) << c.what;
        EXPECT_EQ(it->type, c.wantType) << c.what;
        EXPECT_EQ(it->name, c.wantId) << c.what;
        EXPECT_EQ(it->holyState, c.wantHoly) << c.what;
        // Holy also draws enchantments at random, so neither the level nor the number of effects
        // can be fixed in advance. The zeros for wantLevel and wantEffects in the holy rows are
        // not compared.
        if (c.rune != Effect::HOLY) {
            EXPECT_EQ(it->level, c.wantLevel) << c.what;
            EXPECT_EQ(it->effects.size(), c.wantEffects) << c.what;
        } else {
            // A drawn leech levels the leech weapon up instead of enchanting it.
            int gained = it->level - c.level;
            // Counts both ways a drawn enchantment can show. A level 5 leech weapon that draws
            // leech 1 becomes level 6, a gain of 1; if it draws light 2 instead, it stays at 5 and
            // the effect supplies the gain of 2.
            for (const auto& e : it->effects)
                gained += e->level;
            EXPECT_GE(gained, 1) << c.what;
        }
        const std::string unique = c.wantUnique;
        // Identify chooses a name the table cannot foresee, so the star accepts whatever is not
        // empty. An empty wantUnique does demand that there be no name.
        if (unique == "*") {
            EXPECT_FALSE(it->uniqueNameStr.empty()) << c.what;
        } else {
            EXPECT_EQ(it->uniqueNameStr, unique) << c.what;
        }
        // An empty line skips the check; it does not claim that the rune was silent.
        if (*c.line) {
            EXPECT_NE(lines().find(c.line), std::string::npos) << c.what << lines();
        }
        // Compares against the table entry of the type and id the item has now. A transformation
        // that changed the id without refreshing the stats would leave the old name here.
        EXPECT_EQ(it->nameStr, Item::tableName(it->type, it->name)) << c.what << ": stats renewed";
    }
}

TEST_F(ItemEnchant, PolymorphWithOneKindUnlockedSwapsBetweenTheFirstTwoIds) {
    Content::weaponNameDeck = Amf3Value::array();
    for (int id : {Item::KNIFE, Item::SWORD, Item::MACE})
        Content::weaponNameDeck.push(id);
    game->deepestLevelReached = 1;
    // The gauntlet is not in the deck, so this result does not come from the unlocked kinds. The
    // knife becomes the gauntlet, and the other two become the knife, which ensures that the item
    // changes even with one kind unlocked.
    for (auto [from, to] :
         {std::pair{Item::KNIFE, Item::GAUNTLET}, std::pair{Item::MACE, Item::KNIFE},
          std::pair{Item::SWORD, Item::KNIFE}}) {
        auto it = item(from, Item::WEAPON, 3);
        std::make_shared<Effect>(Effect::POLYMORPH, 1)->enchant(it);
        EXPECT_EQ(it->name, to) << from;
    }
}

TEST_F(ItemEnchant, TheBlessedLeechTakesThePlatedLook) {
    auto leech = item(Item::LEECH_WEAPON, Item::WEAPON, 4);
    std::make_shared<Effect>(Effect::HOLY, 1)->enchant(leech);
    // The look is read from the graphic itself, since the item's holyState alone would not show
    // that the picture followed the blessing.
    const auto* clip = dynamic_cast<const ItemClip*>(leech->gfx.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->curseState, Item::BLESSED);
    // The first blessing wrote the very line that must be missing after the second one, so the log
    // has to be emptied in between.
    game->console->log.clear();
    // Adds the item's level to the levels of its effects, because a drawn leech goes into the
    // former and other enchantments into the latter. Watching one of them alone could miss the
    // gain.
    auto strength = [&] {
        int levels = leech->level;
        for (const auto& e : leech->effects)
            levels += e->level;
        return levels;
    };
    const int before = strength();
    std::make_shared<Effect>(Effect::HOLY, 1)->enchant(leech);
    EXPECT_EQ(lines().find("blessed by the gods"), std::string::npos)
        << "a blessed item gets no second line";
    EXPECT_GT(strength(), before) << "but more favourable enchantments (or leech levels)";
}

TEST_F(ItemEnchant, WhichRunesAnItemTakes) {
    struct Case {
        const char* what;
        int id, type, level, rune, enchantedAt; // enchantedAt: level of an enchantment of rune
        int mapType;
        bool want;
    };
    // The limit is tied to what the rune would raise: the item's level for xp and for leech on the
    // leech weapon and blood armour, otherwise the enchantment of that rune. A level 20 sword can
    // therefore still take leech.
    const Case cases[] = {
        {"xp below 20", Item::SWORD, Item::WEAPON, 19, Effect::XP, 0, Map::MAIN_DUNGEON, true},
        {"xp at 20", Item::SWORD, Item::WEAPON, 20, Effect::XP, 0, Map::MAIN_DUNGEON, false},
        {"leech weapon's leech at 20", Item::LEECH_WEAPON, Item::WEAPON, 20, Effect::LEECH, 0,
         Map::MAIN_DUNGEON, false},
        {"blood armour's leech at 20", Item::BLOOD, Item::ARMOUR, 20, Effect::LEECH, 0,
         Map::MAIN_DUNGEON, false},
        {"the gun leech stays enchantable", Item::GUN_LEECH, Item::WEAPON, 20, Effect::LEECH, 0,
         Map::MAIN_DUNGEON, true},
        {"a sword's leech at 20", Item::SWORD, Item::WEAPON, 20, Effect::LEECH, 0,
         Map::MAIN_DUNGEON, true},
        {"portal in the main dungeon", Item::SWORD, Item::WEAPON, 3, Effect::PORTAL, 0,
         Map::MAIN_DUNGEON, true},
        {"portal in the pocket dungeon", Item::SWORD, Item::WEAPON, 3, Effect::PORTAL, 0,
         Map::ITEM_DUNGEON, false},
        {"portal in an area", Item::SWORD, Item::WEAPON, 3, Effect::PORTAL, 0, Map::AREA, false},
        {"an enchantment at 19", Item::HELMET, Item::ARMOUR, 3, Effect::HASTE, 19,
         Map::MAIN_DUNGEON, true},
        {"an enchantment at 20", Item::HELMET, Item::ARMOUR, 3, Effect::HASTE, 20,
         Map::MAIN_DUNGEON, false},
    };
    // The cases below write the map's type, so a map has to exist. One the fixture has already
    // provided is kept.
    if (!game->map) game->map = std::make_shared<Map>(1, Map::MAIN_DUNGEON);
    for (const auto& c : cases) {
        game->map->type = c.mapType;
        auto it = item(c.id, c.type, c.level);
        // Put straight into the list instead of being cast, so the level is exactly the one in the
        // table and the item's other values stay untouched. Zero means no such enchantment.
        if (c.enchantedAt) it->effects.push_back(std::make_shared<Effect>(c.rune, c.enchantedAt));
        // This asks whether a rune may be offered and does not change the item. For haste at 20
        // the answer is no, although casting it directly would add a second entry, as the merging
        // test shows.
        EXPECT_EQ(it->enchantable(c.rune), c.want) << c.what;
    }
}

TEST_F(ItemEnchant, CursingSparesBlessedKnownAndIndifferentItems) {
    struct Case {
        int id, holy, location, want;
    };
    // A new curse is hidden in the inventory but revealed on an equipped item. One that is already
    // known stays revealed even in the inventory, so applying a curse again does not conceal it.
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
        // Equipping goes through the character, so the weapon slot and the item's location agree;
        // setting the location alone would leave the slot empty.
        if (c.location == Item::EQUIPPED)
            game->player->equip(it);
        else
            it->location = c.location;
        it->applyCurse();
        EXPECT_EQ(it->holyState, c.want) << c.holy << " at " << c.location;
        // Empties the hand, so that a sword from this row plays no part when the next row equips
        // its own.
        game->player->weapon = nullptr;
    }
    auto indifference = item(Item::INDIFFERENCE, Item::ARMOUR, 1);
    indifference->applyCurse();
    EXPECT_EQ(indifference->holyState, Item::NO_CURSE);
}

} // namespace
