// The inventory's part of the stored run: written from the lists, read back into them with
// the worn items put on again, and damaged records read as far as they can be.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "InventoryFixture.h"
#include "level/Content.h"
#include "runtime/Amf3Value.h"

namespace {

class InventoryRecord : public InventoryFixture {
  protected:
    std::vector<std::string> traces;

    void SetUp() override {
        InventoryFixture::SetUp();
        // The hook captures this, so it must be cleared in TearDown before the fixture object is
        // destroyed.
        Game::trace = [this](const std::string& s) { traces.push_back(s); };
    }
    void TearDown() override {
        Game::trace = nullptr;
        InventoryFixture::TearDown();
    }

    // A new start of play: an empty inventory and a rogue and minion who wear nothing.
    void startOfPlay() {
        // Used between saving and loading, so that an item listed or worn afterwards must have
        // come from the record.
        inv->reset();
        game->player = std::make_shared<Player>();
        game->player->setStats();
        game->minion = std::make_shared<Minion>();
        game->minion->setStats();
    }
    static Amf3Value element(const std::string& text) {
        bool ok = false;
        Amf3Value v = Amf3Value::parseXml(text, &ok);
        EXPECT_TRUE(ok) << text;
        return v;
    }
    // Leaves out the runes and hearts keys, so loading such a record also depends on missing
    // arrays being accepted.
    static Amf3Value record(std::vector<Amf3Value> weapons, std::vector<Amf3Value> armour = {}) {
        Amf3Value r = Amf3Value::object();
        Amf3Value w = Amf3Value::array(), a = Amf3Value::array();
        for (auto& v : weapons)
            w.push(v);
        for (auto& v : armour)
            a.push(v);
        r["weapons"] = w;
        r["armour"] = a;
        return r;
    }
    // Attribute values go in as plain text, which lets a test supply a user nobody has or a
    // throwable flag other than true and false.
    static std::string stored(int name, int type, int level, const std::string& location,
                              const std::string& user, const std::string& throwable = "false") {
        return "<item name=\"" + std::to_string(name) + "\" type=\"" + std::to_string(type) +
               "\" level=\"" + std::to_string(level) + "\" location=\"" + location +
               "\" holyState=\"0\" user=\"" + user +
               "\" uniqueNameStr=\"null\" mapX=\"0\" mapY=\"0\" equippedToThrowable=\"" +
               throwable + "\"/>";
    }
};

TEST_F(InventoryRecord, ANewRunsRecordHoldsFourEmptyArrays) {
    const Amf3Value r = inv->saveToObject();
    for (const char* key : {"weapons", "armour", "runes", "hearts"}) {
        ASSERT_TRUE(r[key].isArray()) << key;
        EXPECT_EQ(r[key].size(), 0u) << key;
    }
}

TEST_F(InventoryRecord, StacksAreRepeatedAndFoldBackAndWornItemsGoBackOn) {
    // With sorting off the entries keep arrival order, so index 0 is the sword, 1 the dagger and 2
    // the mace, both in the saved array and in the labels after loading.
    inv->autoSort = false;
    auto sword = carry(Item::SWORD, Item::WEAPON, 6);
    std::make_shared<Effect>(Effect::LIGHT, 3)->enchant(sword);
    auto dagger = carry(Item::DAGGER, Item::WEAPON, 2);
    auto mace = carry(Item::MACE, Item::WEAPON, 4);
    auto helm = carry(Item::HELMET, Item::ARMOUR, 5);
    auto fez = carry(Item::FEZ, Item::ARMOUR, 1);
    // The three equal hearts make one entry, and saving writes it out as three elements; loading
    // has to fold those back into a single entry with the count 3.
    for (int i = 0; i < 3; ++i)
        carry(Character::ORC, Item::HEART, 0);
    carry(Item::HEAL, Item::RUNE, 0);
    carry(Item::HEAL, Item::RUNE, 0);
    game->player->equip(sword);
    game->player->equip(dagger, true);
    game->minion->equip(mace);
    game->minion->equip(helm);

    const Amf3Value r = inv->saveToObject();
    ASSERT_EQ(r["hearts"].size(), 3u) << "a stack of three hearts is three elements";
    ASSERT_EQ(r["runes"].size(), 2u);
    ASSERT_EQ(r["weapons"].size(), 3u);
    EXPECT_STREQ(r["weapons"][0].xml().attribute("user").value(), "rogue");
    EXPECT_STREQ(r["weapons"][1].xml().attribute("equippedToThrowable").value(), "true");

    startOfPlay();
    inv->loadFromObject(r);
    EXPECT_EQ(labels(*inv->heartsList), std::vector<std::string>{"3 x orc heart"});
    EXPECT_EQ(labels(*inv->runesList), std::vector<std::string>{"2 x rune of ?"});
    ASSERT_EQ(inv->weaponsList->options.size(), 3u);
    ASSERT_EQ(inv->armourList->options.size(), 2u);
    const auto& rogue = *game->player;
    const auto& minion = *game->minion;
    ASSERT_TRUE(rogue.weapon && rogue.throwable && minion.weapon && minion.armour);
    EXPECT_EQ(rogue.weapon->name, Item::SWORD);
    EXPECT_EQ(rogue.weapon->level, 6);
    ASSERT_EQ(rogue.weapon->effects.size(), 1u);
    EXPECT_EQ(rogue.weapon->effects[0]->level, 3);
    EXPECT_EQ(rogue.throwable->name, Item::DAGGER);
    EXPECT_EQ(minion.weapon->name, Item::MACE);
    EXPECT_EQ(minion.armour->name, Item::HELMET);
    EXPECT_EQ(rogue.armour, nullptr) << "the fez was not worn";
    // The prefixes are the holder's marks: w for the rogue's main hand, wt for her throwable, m
    // for the minion; the plus comes with the sword's enchantment.
    EXPECT_EQ(labels(*inv->weaponsList),
              (std::vector<std::string>{"w: + sword", "wt: dagger", "m: mace"}));
    expectInvariants("after loading");
    (void)fez;
}

TEST_F(InventoryRecord, OnlyAnEmptyMatchingSlotOfANameSheAnswersToTakesAWornItem) {
    // Some of the records below use other names than these: the rogue must answer to both immortal
    // and rogue, and the minion to "the minion" although its unique name is now @.
    game->player->uniqueNameStr = "immortal";
    game->minion->uniqueNameStr = "@";
    const std::string worn = std::to_string(Item::EQUIPPED);
    // Order matters here: the sword is read before the dagger and the helmet before the fez, so
    // the later of each pair finds its slot already filled.
    inv->loadFromObject(
        record({element(stored(Item::SWORD, Item::WEAPON, 2, worn, "rogue")),
                element(stored(Item::MACE, Item::WEAPON, 2, worn, "the minion")),
                element(stored(Item::KNIFE, Item::WEAPON, 2, worn, "someone else")),
                element(stored(Item::DAGGER, Item::WEAPON, 2, worn, "immortal", "yes")),
                element(stored(Item::SPEAR, Item::WEAPON, 2, "2", "immortal", "true"))},
               {element(stored(Item::HELMET, Item::ARMOUR, 2, worn, "immortal")),
                element(stored(Item::FEZ, Item::ARMOUR, 2, worn, "immortal"))}));
    const auto& rogue = *game->player;
    const auto& minion = *game->minion;
    ASSERT_TRUE(rogue.weapon && minion.weapon && rogue.armour);
    EXPECT_EQ(rogue.weapon->name, Item::SWORD) << "stored under the name she had before";
    EXPECT_EQ(minion.weapon->name, Item::MACE) << "the minion's old name finds it too";
    EXPECT_EQ(rogue.throwable, nullptr)
        << "the dagger was no throwable, and her main hand was taken";
    EXPECT_EQ(rogue.armour->name, Item::HELMET) << "the first worn armour";
    EXPECT_EQ(inv->weaponsList->options.size(), 5u) << "every item is filed";
    EXPECT_EQ(inv->armourList->options.size(), 2u);
    // Three weapons stay off for different reasons: the knife's user matches nobody, the dagger's
    // yes does not count as true and the main hand is full, and the spear is not marked as worn
    // even though its throwable flag is true. Their location must be INVENTORY, or they would seem
    // worn with no holder.
    for (const auto& option : inv->weaponsList->options) {
        const auto it = GameMenu::itemOf(*option);
        if (it->name == Item::KNIFE || it->name == Item::SPEAR || it->name == Item::DAGGER) {
            EXPECT_EQ(it->location, Item::INVENTORY) << it->name;
        }
    }
}

TEST_F(InventoryRecord, DamagedRecordsReadAsFarAsTheyCan) {
    // The runes array mixes two readable runes, heal and light, with four elements that must be
    // skipped: a bare number, an element with another tag, an item whose type is not RUNE and a
    // rune with the id 99. Light comes last, so reading must go on past the bad ones.
    Amf3Value r = Amf3Value::object();
    Amf3Value runes = Amf3Value::array();
    runes.push(element(stored(Item::HEAL, Item::RUNE, 0, "2", "")));
    runes.push(Amf3Value(7));
    runes.push(element("<character name=\"1\" type=\"2\" level=\"1\"/>"));
    runes.push(element(stored(0, Item::QUEST_GEM, 0, "2", "")));
    runes.push(element(stored(99, Item::RUNE, 0, "2", "")));
    runes.push(element(stored(Item::LIGHT, Item::RUNE, 0, "2", "")));
    r["runes"] = runes;
    r["hearts"] = Amf3Value("not an array");
    traces.clear();
    inv->loadFromObject(r);
    EXPECT_EQ(labels(*inv->runesList), (std::vector<std::string>{"rune of ?", "rune of ?"}));
    EXPECT_TRUE(inv->weaponsList->options.empty()) << "missing arrays read empty";
    EXPECT_TRUE(inv->heartsList->options.empty());
    // The hearts value that is no array adds no line of its own: 6 rune elements less the 2 read
    // gives 4.
    EXPECT_EQ(traces.size(), 4u) << "one line for each element skipped";
    expectInvariants("after a damaged record");
}

TEST_F(InventoryRecord, APolymorphedFaceComesBackAsTheSameFace) {
    Content::armourNameDeck = Amf3Value::array();
    for (int id : {Item::FLIES, Item::HELMET})
        Content::armourNameDeck.push(id);
    game->deepestLevelReached = 2;
    auto face =
        std::make_shared<Face>(game->library->getItemGfx(Item::FACE, Item::ARMOUR), Character::ORC);
    face->location = Item::INVENTORY;
    inv->addItem(face);
    std::make_shared<Effect>(Effect::POLYMORPH, 1)->enchant(face, inv);
    ASSERT_NE(face->name, Item::FACE);
    // Read back from the item, since the test does not fix which kind the polymorph picks.
    const int kind = face->name;
    const std::string shown = face->nameToString();
    EXPECT_EQ(shown, "orc face") << "still named as a face";
    const Amf3Value r = inv->saveToObject();
    EXPECT_STREQ(r["armour"][0].xml().attribute(Face::POLYMORPHED_ATTRIBUTE).value(), "true");

    startOfPlay();
    inv->loadFromObject(r);
    ASSERT_EQ(inv->armourList->options.size(), 1u);
    // The cast gives null if loading built a plain Item, which is what the next check catches.
    const auto back =
        std::dynamic_pointer_cast<Face>(GameMenu::itemOf(*inv->armourList->options[0]));
    ASSERT_TRUE(back) << "a face again, not plain armour";
    EXPECT_EQ(back->name, kind);
    // A face carries its character id in level, so the orc must come back there while name holds
    // the new kind.
    EXPECT_EQ(back->level, Character::ORC);
    EXPECT_EQ(back->nameToString(), shown);
    EXPECT_EQ(back->nameStr, Item::tableName(Item::ARMOUR, kind)) << "the new kind's stats";

    auto plainFace = std::make_shared<Face>(Character::ORC);
    // pugixml hands back an empty attribute for a missing name, and that converts to false.
    EXPECT_FALSE(plainFace->toXML().xml().attribute(Face::POLYMORPHED_ATTRIBUTE))
        << "written only for a polymorphed face";
}

} // namespace
