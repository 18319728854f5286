// The item builder walked through the menu by its labels: the element each path builds, the
// item it gives, and that item written, read back and written again unchanged.
#include <sstream>
#include <string>
#include <vector>

#include "DebugFixture.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "ui/menu/GiveItemMenuList.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

// Walks label paths through the give-item menu and compares what the builder holds with literal
// XML. In the first test the element left in builder->itemXML is checked, turned into a second
// item by Content::XMLToEntity and passed once more through Item::toXML. The second test stops
// partway and checks which list the entries lead to. Cases in a test share one builder, so a
// cursor left by one case carries over into the next.
std::string text(const Amf3Value& xml) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so an expected element can be a one-line
    // literal. A value that holds no XML gives an empty string and fails the comparison.
    if (xml.isXml()) xml.xml().print(out, "", pugi::format_raw);
    return out.str();
}

class GiveItem : public DebugFixture {
  protected:
    GiveItemMenuList* builder = nullptr;

    void SetUp() override {
        DebugFixture::SetUp();
        builder = menu->giveItemList.get();
    }
    // The builder's path from the trunk through "debug" and "give item".
    void build(const Path& path) {
        // walk starts over from the trunk, even when the case before stopped halfway, and steps
        // goes on from where walk left the menu.
        walk({"debug", "give item"});
        steps(path);
    }
};

} // namespace

TEST_F(GiveItem, EachPathBuildsItsElementAndGivesAnItemThatWritesReadsAndWritesAlike) {
    struct Case {
        std::string what;
        Path path;
        std::string xml;
    };
    // The order of the cases counts. The mace case leaves the holy state cursor on blessed, so the
    // fez, knife and whip after it come out with holyState 3 until the face case moves it to none;
    // the corvale then reads 0. In the stun case no enchantment level is chosen, and the effect
    // gets level 4, where the weapon's own level choice had left the level list.
    const std::vector<Case> cases = {
        {"a weapon at its level, holy state none at first",
         {"weapon", "sword", "3 (level)", "create"},
         R"(<item type="0" name="6" level="3" holyState="0"/>)"},
        {"a rune has level 0 whatever the level list shows",
         {"rune", "heal", "create"},
         R"(<item type="2" name="1" level="0"/>)"},
        {"a heart at the fifth level entry",
         {"heart", "kobold", "5 (level)", "create"},
         R"(<item type="3" name="1" level="5"/>)"},
        {"an enchantment: rune name, its level, back into the finishing list",
         {"armour", "helmet", "2 (level)", "enchant", "light", "4 (level)", "create"},
         R"(<item type="1" name="13" level="2" holyState="0"><effect name="0" level="4"/></item>)"},
        {"two enchant passes append two effects",
         {"weapon", "dagger", "1 (level)", "enchant", "bleed", "2 (level)", "enchant", "haste",
          "7 (level)", "create"},
         R"(<item type="0" name="2" level="1" holyState="0"><effect name="2" level="2"/>)"
         R"(<effect name="10" level="7"/></item>)"},
        {"holy state chosen by moving the cursor and stepping back",
         {"weapon", "mace", "9 (level)", "holy state", "^blessed", "<", "create"},
         R"(<item type="0" name="3" level="9" holyState="3"/>)"},
        {"the holy state list keeps its cursor between builds",
         {"armour", "fez", "1 (level)", "create"},
         R"(<item type="1" name="20" level="1" holyState="3"/>)"},
        {"hearts never take the holy state",
         {"heart", "troll", "2 (level)", "create"},
         R"(<item type="3" name="4" level="2"/>)"},
        {"stepping back out of an enchantment's rune list appends it anyway",
         {"weapon", "knife", "4 (level)", "enchant", "^stun", "<", "create"},
         R"(<item type="0" name="0" level="4" holyState="3"><effect name="13" level="4"/></item>)"},
        {"stepping back out of its level list appends it too",
         {"weapon", "knife", "4 (level)", "enchant", "slow", "^6 (level)", "<", "<", "create"},
         R"(<item type="0" name="0" level="4" holyState="3"><effect name="9" level="6"/></item>)"},
        {"another kind or level on the way back changes nothing once finishing",
         {"weapon", "whip", "2 (level)", "<", "^8 (level)", "8 (level)", "<", "<", "^spear",
          "spear", "8 (level)", "create"},
         R"(<item type="0" name="5" level="2" holyState="3"/>)"},
        {"the top list entered again drops the half-built item",
         {"weapon", "whip", "2 (level)", "<", "<", "<", "rune", "xp", "create"},
         R"(<item type="2" name="18" level="0"/>)"},
        {"a face's level is the race it shows",
         {"armour", "face", "7 (level)", "holy state", "^none", "<", "create"},
         R"(<item type="1" name="18" level="7" holyState="0"/>)"},
        {"the last level and the last kind",
         {"weapon", "corvale", "20 (level)", "create"},
         R"(<item type="0" name="23" level="20" holyState="0"/>)"},
        {"a rune enchanting stays apart from a rune item",
         {"weapon", "staff", "1 (level)", "enchant", "xp", "3 (level)", "<", "<", "<", "<", "<",
          "<", "rune", "null", "create"},
         R"(<item type="2" name="7" level="0"/>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Console lines pile up over the cases, so the count is taken before the build and
        // compared with the one after it.
        const int lines = printed("picked up");
        build(c.path);
        EXPECT_EQ(text(builder->itemXML), c.xml);
        EXPECT_FALSE(builder->active);
        EXPECT_EQ(menu->currentMenuList, menu->trunk) << "back to the trunk";
        // Into the inventory with its line.
        EXPECT_EQ(printed("picked up"), lines + 1);
        auto made = std::dynamic_pointer_cast<Item>(Content::XMLToEntity(0, 0, builder->itemXML));
        ASSERT_TRUE(made);
        // The item's own output is the reference here, not c.xml: a first writing is compared with
        // a second, which shows that reading keeps what toXML writes.
        const std::string written = text(made->toXML());
        auto read = std::dynamic_pointer_cast<Item>(Content::XMLToEntity(0, 0, made->toXML()));
        ASSERT_TRUE(read);
        EXPECT_EQ(text(read->toXML()), written);
    }
}

TEST_F(GiveItem, TheLevelListAndTheRuneNamesLeadOnByTheWayIn) {
    struct Case {
        Path path;
        std::shared_ptr<MenuList> GiveItemMenuList::*leadsTo;
    };
    // The level list leads to createList for a heart but to finaliseItemList for a weapon or
    // armour, and rune names lead to createList for a rune item but to itemLevelList for an
    // enchantment. The rows switch between these ways in, so a target left over from an earlier
    // row would show.
    const std::vector<Case> cases = {
        {{"heart", "kobold"}, &GiveItemMenuList::createList},
        {{"weapon", "knife"}, &GiveItemMenuList::finaliseItemList},
        {{"armour", "fez"}, &GiveItemMenuList::finaliseItemList},
        {{"rune"}, &GiveItemMenuList::createList},
        {{"weapon", "knife", "1 (level)", "enchant"}, &GiveItemMenuList::itemLevelList},
        {{"weapon", "knife", "1 (level)", "enchant", "heal"}, &GiveItemMenuList::finaliseItemList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.back());
        build(c.path);
        for (const auto& entry : menu->currentMenuList->options)
            EXPECT_EQ(entry->target, builder->*c.leadsTo) << entry->name;
        EXPECT_EQ(menu->nextMenuList, builder->*c.leadsTo) << "the column beside the cursor";
        EXPECT_TRUE(builder->active);
    }
    // With no labels walk just returns to the trunk, which is enough to switch the builder off
    // without creating an item.
    walk({});
    EXPECT_FALSE(builder->active) << "off at the trunk";
}
