// The asset registry finds the clip of every item and race, and every lookup is a new object.
#include <gtest/gtest.h>

#include "Library.h"
#include "engine/Character.h"
#include "engine/Item.h"
#include "gfx/ItemClip.h"
#include "runtime/AssetLibrary.h"
#include "runtime/DisplayObject.h"
#include "runtime/DisplayObjectContainer.h"

namespace {

// Checks the registry's static name tables from three sides: their sizes against the id totals,
// the names that lookups return, and the clips present in the loaded assets. A size check catches
// a missing or surplus entry but not two swapped ones, so the lookups by id pin down a sample of
// the names. The remaining tests cover clips that do not follow the plain pattern of one name for
// one item.
TEST(Library, TablesCoverEveryId) {
    EXPECT_EQ(Library::WEAPON_GFX_CLASSES.size(), size_t(Item::WEAPON_TOTAL));
    EXPECT_EQ(Library::ARMOUR_GFX_CLASSES.size(), size_t(Item::ARMOUR_TOTAL));
    EXPECT_EQ(Library::CHARACTER_GFX_CLASSES.size(), size_t(Character::RACE_TOTAL));
    EXPECT_EQ(Library::CHARACTER_HEAD_GFX_CLASSES.size(), size_t(Character::RACE_TOTAL));
}

TEST(Library, LookupsGiveTheNamedClasses) {
    Library lib;
    EXPECT_EQ(lib.getItemGfx(Item::HARPOON, Item::WEAPON)->name, "FishbaneMC");
    EXPECT_EQ(lib.getItemGfx(Item::KNIFE, Item::WEAPON)->name, "KnifeMC");
    EXPECT_EQ(lib.getItemGfx(Item::FIRE_FLIES, Item::ARMOUR)->name, "FirefliesMC");
    EXPECT_EQ(lib.getCharacterHeadGfx(Character::GORGON)->name, "MedusaHeadMC");
    EXPECT_EQ(lib.getCharacterHeadGfx(Character::SKELETON)->name, "MinionHeadMC");
    EXPECT_EQ(lib.getCharacterGfx(Character::HUSBAND)->name, "AtMC");
    EXPECT_EQ(lib.getCharacterGfx(Character::ROGUE)->name, "RogueMC");
    EXPECT_EQ(lib.getItemGfx(Item::HEART, Item::HEART)->name, "HeartMC");
    EXPECT_EQ(lib.getItemGfx(0, Item::KEY)->name, "KeyMC");
    EXPECT_EQ(lib.getItemGfx(0, Item::QUEST_GEM)->name, "QuestGemMC");
}

// The third argument, 0, must come back as the clip's curseState. The cast yields null for any
// other class, so the assertion has to stand before the fields are read.
TEST(Library, GenericClipCarriesTheItemsIdAndType) {
    Library lib;
    auto gfx = lib.getItemGfx(Item::TIARA, Item::ARMOUR, 0);
    auto clip = std::dynamic_pointer_cast<ItemClip>(gfx);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->itemName, Item::TIARA);
    EXPECT_EQ(clip->type, Item::ARMOUR);
    EXPECT_EQ(clip->curseState, 0);
    EXPECT_GT(clip->numChildren(), 0); // never an invisible item
}

TEST(Library, EveryRuneLooksTheSame) {
    Library lib;
    EXPECT_EQ(lib.getItemGfx(Item::LIGHT, Item::RUNE)->name, "RuneMC");
    EXPECT_EQ(lib.getItemGfx(Item::CHAOS, Item::RUNE)->name, "RuneMC");
}

// The exception to the rule that an item's clip has children: a face still gives a real object,
// but one with nothing in it.
TEST(Library, WornFaceIsAnEmptyContainer) {
    Library lib;
    auto face =
        std::dynamic_pointer_cast<DisplayObjectContainer>(lib.getItemGfx(Item::FACE, Item::ARMOUR));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->numChildren(), 0);
}

// Shared pointers compare by address, and both results are held at once, so a freed address cannot
// be reused and mistaken for a shared object.
TEST(Library, TwoLookupsGiveTwoObjects) {
    Library lib;
    auto a = lib.getCharacterGfx(Character::ORC), b = lib.getCharacterGfx(Character::ORC);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    auto c = lib.getItemGfx(Item::SWORD, Item::WEAPON),
         d = lib.getItemGfx(Item::SWORD, Item::WEAPON);
    EXPECT_NE(c, d);
}

TEST(Library, EveryNamedClipExistsInTheAssets) {
    Library lib;
    std::vector<std::string> names;
    // GENERIC and EMPTY are markers in the tables rather than clip names, so they are left out of
    // the search in the assets.
    for (const auto* table :
         {&Library::WEAPON_GFX_CLASSES, &Library::ARMOUR_GFX_CLASSES,
          &Library::CHARACTER_GFX_CLASSES, &Library::CHARACTER_HEAD_GFX_CLASSES})
        for (const auto& n : *table)
            if (n != Library::GENERIC && n != Library::EMPTY) names.push_back(n);
    for (const auto& n :
         {Library::HEART_GFX, Library::RUNE_GFX, Library::QUEST_GEM_GFX, Library::KEY_GFX})
        names.push_back(n);
    // A failed expectation does not end the loop, so one run reports every absent name.
    for (const auto& n : names)
        EXPECT_TRUE(lib.assets->has(n)) << n;
}

} // namespace
