// The item element: a committed fixture pins every attribute and its order, every kind comes
// back as it was written, and damaged elements either read safely or make no item.
//
// Regenerate the fixture after a deliberate change of the element:
//   VESSAMINE_REGEN_GOLDEN=1 build/release/tests/test_engine --gtest_filter='ItemRecord.Golden*'
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "ItemTestKit.h"
#include "engine/Character.h"
#include "engine/Monster.h"
#include "level/Content.h"
#include "level/GoldenHash.h"
#include "runtime/Amf3Value.h"

namespace {

// Writes items to XML with toXML, reads them back through Content::XMLToEntity and compares the
// two sides, mostly as raw text. One list holding every kind of item feeds both the fixture
// comparison and the round trip. Reading an element does not put a worn item back on its wearer,
// so the round trip takes the original off, reads the copy and then equips it in a separate step.
// The other tests read handwritten elements to pin defaults, merging of effects, limits and
// refusals.
class ItemRecord : public ItemFixture {
  protected:
    // Raw format adds no indentation or line breaks, so an element is a single line. That lets the
    // fixture hold one item per line and makes plain string equality sensitive to attribute order.
    static std::string text(const Amf3Value& v) {
        std::ostringstream out;
        v.xml().print(out, "", pugi::format_raw);
        return out.str();
    }
    static std::string text(const Item& it) { return text(it.toXML()); }

    // Gives null both when no entity was made and when the entity is not an item. Text that is not
    // well formed XML is reported but does not stop the test, so damage meant for the item reader
    // has to be in well formed elements.
    std::shared_ptr<Item> read(const std::string& xml, int x = 0, int y = 0) {
        bool ok = false;
        const Amf3Value v = Amf3Value::parseXml(xml, &ok);
        EXPECT_TRUE(ok) << xml;
        return std::dynamic_pointer_cast<Item>(Content::XMLToEntity(x, y, v));
    }
    // The map position is handed over beside the element, as the reader takes it as arguments.
    std::shared_ptr<Item> read(const Item& it) {
        return std::dynamic_pointer_cast<Item>(Content::XMLToEntity(it.mapX, it.mapY, it.toXML()));
    }

    // What the inventory reader does after the level-content reader: the stored place, and
    // the worn items put on again by the wearer the element names.
    void wearAgain(const std::shared_ptr<Item>& it, const pugi::xml_node& xml) {
        it->location = xml.attribute("location").as_int();
        // Items on the floor or in the pack are finished once their location is set; only worn
        // ones need a wearer.
        if (it->location != Item::EQUIPPED) return;
        // A missing attribute reads as an empty string, which is not "true", so the item goes to
        // the ordinary slot.
        const bool throwing = std::string(xml.attribute("equippedToThrowable").value()) == "true";
        // The element knows its wearer only by printed name, so both characters are tried. The
        // casts give the list a single element type, which a braced list of two different pointer
        // types would lack.
        for (Character* c : {static_cast<Character*>(game->player.get()),
                             static_cast<Character*>(game->minion.get())})
            if (c->nameToString() == xml.attribute("user").value())
                c->equip(std::static_pointer_cast<Item>(it), throwing);
    }

    // One of every kind, some worn, enchanted, blessed or cursed.
    std::vector<std::shared_ptr<Item>> everyKind() {
        std::vector<std::shared_ptr<Item>> all;
        // Returns the same item it stores, so a location or an equip can be chained onto the call
        // while the list already holds it.
        auto add = [&](std::shared_ptr<Item> it, int x, int y) {
            it->mapX = x;
            it->mapY = y;
            all.push_back(it);
            return it;
        };
        add(item(Item::KNIFE, Item::WEAPON, 1), 3, 4)->location = Item::DROPPED;
        auto gram = add(item(Item::SWORD, Item::WEAPON, 3), 0, 0);
        gram->holyState = Item::BLESSED;
        gram->uniqueNameStr = "gram";
        enchant(gram, Effect::LIGHT, 2);
        enchant(gram, Effect::STUN, 1);
        game->player->equip(gram);
        // Goes to the throwable slot, so the rogue wears this dagger together with gram and both
        // slots appear in the written elements.
        game->player->equip(add(item(Item::DAGGER, Item::WEAPON, 5), 0, 0), true);
        auto helmet = add(item(Item::HELMET, Item::ARMOUR, 20), 0, 0);
        helmet->holyState = Item::CURSE_REVEALED;
        enchant(helmet, Effect::THORNS, 5);
        game->minion->equip(helmet);
        auto hat = add(item(Item::WIZARD_HAT, Item::ARMOUR, 2), 0, 0);
        enchant(hat, Effect::HEAL, 3);
        hat->location = Item::INVENTORY;
        add(item(Item::HEAL, Item::RUNE, 0), 7, 1)->location = Item::INVENTORY;
        // Left with the location it was made with, as are the gem, the faces and the cog below, so
        // the element is also covered for items that were never placed.
        add(item(Item::CHAOS, Item::RUNE, 0), 7, 1);
        add(item(Character::ORC, Item::HEART, 0), 2, 9)->location = Item::DROPPED;
        add(item(0, Item::QUEST_GEM, 0), 11, 12);
        add(item(0, Item::KEY, 0), 13, 14)->location = Item::DROPPED;
        add(face(Character::ORC), 1, 1);
        auto balrog = face(Character::BALROG);
        balrog->theBalrog = true;
        balrog->uniqueNameStr = "azazel's face";
        add(balrog, 1, 1);
        auto cog = add(item(Item::COG, Item::WEAPON, 1), 5, 5);
        // The source is given as the cog's own type because that is what reading assigns to a
        // chaos effect; a different source here would not survive the round trip.
        auto chaos = std::make_shared<Effect>(Effect::CHAOS, 1, Item::WEAPON);
        chaos->addToItem(*cog);
        return all;
    }
};

TEST_F(ItemRecord, GoldenFixturePinsTheElementForEveryKind) {
    std::vector<std::string> lines;
    // The order of everyKind is the order of the lines in the fixture, so inserting or moving an
    // item there means regenerating it.
    for (const auto& it : everyKind())
        lines.push_back(text(*it));
    compareWithFixture(std::string(VESSAMINE_TEST_DATA) + "/items_golden.txt",
                       "# one item element per line; regenerate: VESSAMINE_REGEN_GOLDEN=1 "
                       "test_engine --gtest_filter='ItemRecord.Golden*'\n",
                       lines);
}

TEST_F(ItemRecord, WriteReadWriteGivesTheSameElementForEveryKind) {
    for (const auto& it : everyKind()) {
        // The element and the name are both taken while the item is still worn. After the unequip
        // below they would describe an item without a wearer, and the comparison would no longer
        // cover wearing.
        const Amf3Value first = it->toXML();
        const std::string shown = it->nameToString();
        // The worn items come off so the read one can be worn by the same character.
        for (Character* c : {static_cast<Character*>(game->player.get()),
                             static_cast<Character*>(game->minion.get())})
            c->unequip(it);
        auto back =
            std::dynamic_pointer_cast<Item>(Content::XMLToEntity(it->mapX, it->mapY, first));
        ASSERT_TRUE(back) << text(first);
        // Has to come before the text comparison, since the location and the wearer are part of
        // what is compared.
        wearAgain(back, first.xml());
        EXPECT_EQ(text(*back), text(first));
        // Dereferenced so that typeid sees the real class: a Face that came back as a plain Item
        // would be caught here even if its text matched.
        EXPECT_EQ(typeid(*back), typeid(*it)) << text(first);
        EXPECT_EQ(back->nameToString(), shown);
        ASSERT_EQ(back->effects.size(), it->effects.size());
        // Checked separately from the text, effect by effect; the size check above keeps the index
        // inside both lists.
        for (size_t i = 0; i < it->effects.size(); ++i)
            EXPECT_EQ(back->effects[i]->applicable, it->effects[i]->applicable) << text(first);
        EXPECT_NEAR(back->stun, it->stun, 1e-12);
        EXPECT_NEAR(back->thorns, it->thorns, 1e-12);
    }
}

TEST_F(ItemRecord, EdgeCasesOfReading) {
    auto plain = item(Item::SWORD, Item::WEAPON, 2);
    // An item without a unique name is written with the word "null", which must not come back as a
    // name. An empty attribute is read the same way.
    EXPECT_EQ(plain->toXML().xml().attribute("uniqueNameStr").value(), std::string("null"));
    EXPECT_TRUE(read(*plain)->uniqueNameStr.empty());
    EXPECT_TRUE(read("<item name=\"6\" type=\"0\" level=\"2\" uniqueNameStr=\"\"/>")
                    ->uniqueNameStr.empty());
    EXPECT_EQ(
        read("<item name=\"6\" type=\"0\" level=\"2\" uniqueNameStr=\"gram\"/>")->uniqueNameStr,
        "gram");
    // No holyState attribute at all counts as not cursed.
    EXPECT_EQ(read("<item name=\"6\" type=\"0\" level=\"2\"/>")->holyState, Item::NO_CURSE);

    // however often a wizard hat goes round, its enchantment keeps the stored level
    auto hat = read("<item name=\"12\" type=\"1\" level=\"1\"><effect name=\"1\" "
                    "level=\"3\"/></item>");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(hat->effects.size(), 1u);
        EXPECT_EQ(hat->effects[0]->level, 3) << "round " << i;
        // The next round reads what this one wrote, so if either direction added to the level, the
        // 3 would drift further with every pass.
        hat = read(*hat);
    }

    // a leech child curses the sword while it is read; the stored state comes after
    EXPECT_EQ(read("<item name=\"6\" type=\"0\" level=\"2\" holyState=\"0\"><effect "
                   "name=\"17\" level=\"2\"/></item>")
                  ->holyState,
              Item::NO_CURSE);
    // The same leech child as above but with no stored state to override it. At level 2 the effect
    // gives the sword a leech of 0.05.
    auto leech = read("<item name=\"6\" type=\"0\" level=\"2\"><effect name=\"17\" level=\"2\"/>"
                      "</item>");
    EXPECT_NEAR(leech->leech, 0.05, 1e-12);
    EXPECT_FALSE(leech->effects[0]->applicable);
    // a leech child on the leech weapon raises its level instead
    auto weapon = read("<item name=\"19\" type=\"0\" level=\"2\"><effect name=\"17\" "
                       "level=\"3\"/></item>");
    // 2 from the element plus 3 from the child makes 5, and the child is used up, leaving the list
    // of effects empty.
    EXPECT_EQ(weapon->level, 5);
    EXPECT_TRUE(weapon->effects.empty());

    // chaos joins as it stands, its source the item's type
    auto helm = read("<item name=\"17\" type=\"1\" level=\"1\"><effect name=\"19\" level=\"1\"/>"
                     "<effect name=\"19\" level=\"2\"/></item>");
    // Two chaos children of levels 1 and 2 end up as a single effect of level 3. The count is
    // asserted because the next lines index the list.
    ASSERT_EQ(helm->effects.size(), 1u);
    EXPECT_EQ(helm->effects[0]->level, 3) << "merged into one";
    EXPECT_EQ(helm->effects[0]->source, Item::ARMOUR);

    // faces: the race in the level, the boss's mark only when written
    auto f = std::dynamic_pointer_cast<Face>(read("<item name=\"18\" type=\"1\" level=\"20\"/>"));
    // The plain Item pointer must hold a Face, which shows that the reader picks the class from
    // the name and type.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->level, Character::BALROG);
    // Being of the boss's race is not enough: level 20 gives the race, while the mark needs its
    // own attribute.
    EXPECT_FALSE(f->theBalrog);
    EXPECT_EQ(f->previousName, -1);
    // An absent attribute tests as false, so this checks that nothing is written for ordinary
    // faces, not even a false value.
    EXPECT_FALSE(face(Character::ORC)->toXML().xml().attribute("theBalrog"));
    auto boss = face(Character::BALROG);
    boss->theBalrog = true;
    EXPECT_TRUE(std::dynamic_pointer_cast<Face>(read(*boss))->theBalrog);
}

TEST_F(ItemRecord, DamagedElements) {
    struct Case {
        std::string xml;
        bool made;
        // The defaults let a refused element be written as just its text and false.
        int name = 0, type = 0, level = 0, effects = 0;
    };
    // Two policies meet here. A poor level is repaired: "3.5", " 4" and -5 become 0, and 99
    // becomes 20. A number outside the range for a name or type makes no item, whereas the word
    // "abc" reads as name 0. For a face the level is the race, so it is refused rather than
    // clamped: 22 passes unchanged, 23 and -1 do not. Among effects, names 40 and -2 are dropped
    // and the one between them is kept.
    const Case cases[] = {
        {"<item/>", true, 0, Item::WEAPON, 0, 0},
        {"<item name=\"abc\" type=\"0\" level=\"3\"/>", true, 0, Item::WEAPON, 3, 0},
        {"<item name=\"6\" type=\"0\" level=\"3.5\"/>", true, 6, Item::WEAPON, 0, 0},
        {"<item name=\"6\" type=\"0\" level=\"-5\"/>", true, 6, Item::WEAPON, 0, 0},
        {"<item name=\"6\" type=\"0\" level=\"99\"/>", true, 6, Item::WEAPON, 20, 0},
        {"<item name=\"6\" type=\"0\" level=\" 4\"/>", true, 6, Item::WEAPON, 0, 0},
        {"<item name=\"6\" type=\"0\" level=\"2\" holyState=\"7\"/>", true, 6, 0, 2, 0},
        {"<item name=\"6\" type=\"0\" level=\"2\" holyState=\"x\"/>", true, 6, 0, 2, 0},
        {"<item name=\"3\" type=\"9\" level=\"1\"/>", false},
        {"<item name=\"3\" type=\"-1\" level=\"1\"/>", false},
        {"<item name=\"24\" type=\"0\" level=\"1\"/>", false},
        {"<item name=\"-1\" type=\"0\" level=\"1\"/>", false},
        {"<item name=\"21\" type=\"1\" level=\"1\"/>", false},
        {"<item name=\"21\" type=\"2\" level=\"0\"/>", false},
        {"<item name=\"23\" type=\"3\" level=\"0\"/>", false},
        {"<item name=\"1\" type=\"4\" level=\"0\"/>", false},
        {"<item name=\"2\" type=\"5\" level=\"0\"/>", false},
        {"<item name=\"18\" type=\"1\" level=\"23\"/>", false},
        {"<item name=\"18\" type=\"1\" level=\"-1\"/>", false},
        {"<item name=\"18\" type=\"1\" level=\"22\"/>", true, 18, Item::ARMOUR, 22, 0},
        {"<item name=\"6\" type=\"0\" level=\"2\"><effect name=\"40\" level=\"2\"/>"
         "<effect name=\"0\" level=\"99\"/><effect name=\"-2\"/></item>",
         true, 6, Item::WEAPON, 2, 1},
        {"<item name=\"6\" type=\"0\" level=\"2\"><effect name=\"0\" level=\"-3\"/></item>", true,
         6, Item::WEAPON, 2, 1},
        {"<item name=\"6\" type=\"0\" level=\"2\"><effect/></item>", true, 6, Item::WEAPON, 2, 1},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so the last trace looked at below belongs to this element and not
        // to an earlier refusal.
        traces.clear();
        auto it = read(c.xml);
        EXPECT_EQ(bool(it), c.made) << c.xml;
        if (!c.made) {
            // Asserted because back() on an empty vector is undefined.
            ASSERT_FALSE(traces.empty()) << c.xml;
            EXPECT_NE(traces.back().find(c.xml), std::string::npos)
                << "the trace shows the element: " << traces.back();
            // There is no item to inspect after a refusal, and the checks below would dereference
            // null.
            continue;
        }
        EXPECT_EQ(it->name, c.name) << c.xml;
        EXPECT_EQ(it->type, c.type) << c.xml;
        EXPECT_EQ(it->level, c.level) << c.xml;
        // The table does not say which state a damaged value gives, only that 7 and "x" must land
        // inside the known range.
        EXPECT_GE(it->holyState, Item::NO_CURSE) << c.xml;
        EXPECT_LE(it->holyState, Item::BLESSED) << c.xml;
        ASSERT_EQ(int(it->effects.size()), c.effects) << c.xml;
        for (const auto& e : it->effects) {
            EXPECT_GE(e->level, 0) << c.xml;
            EXPECT_LE(e->level, 20) << c.xml;
        }
        EXPECT_FALSE(it->nameToString().empty()) << c.xml;
        // Only the quest gem and the types after it may have empty help; for the lower types an
        // empty text fails the row.
        EXPECT_FALSE(it->getHelpText().empty() && it->type < Item::QUEST_GEM) << c.xml;
    }
}

TEST_F(ItemRecord, ABadItemInLootLeavesTheRestOfTheRecord) {
    // The good sword stands between two bad items, one with an impossible name and one with an
    // impossible type. Reading must therefore carry on after the first failure and keep what it
    // has after the last.
    const Amf3Value v = Amf3Value::parseXml(
        "<character name=\"3\" type=\"2\" level=\"1\"><item name=\"99\" type=\"0\"/>"
        "<item name=\"6\" type=\"0\" level=\"2\"/><item type=\"7\"/></character>");
    auto monster = std::dynamic_pointer_cast<Monster>(Content::XMLToEntity(1, 1, v));
    ASSERT_TRUE(monster);
    // Exactly one entry: the bad items are left out and leave no null pointers in the loot.
    ASSERT_EQ(monster->loot.size(), 1u);
    EXPECT_EQ(monster->loot[0]->name, Item::SWORD);
}

} // namespace
