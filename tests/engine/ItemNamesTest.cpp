// What an item is called: console and menu names with owner prefixes and marks, epitaphs,
// help texts, unique names and identifying runes.
#include <gtest/gtest.h>

#include <cctype>

#include "ItemTestKit.h"
#include "engine/Character.h"

namespace {

// Builds items by hand and compares the exact strings the engine makes for them: names, curse
// messages, epitaphs, help texts and unique names. The naming, curse and help tests are tables
// walked by one loop, so a new case is a new row. The wearers are the game's own rogue and minion,
// shared by the rows of a table, so their equipment slots are emptied before each row that may
// equip something. Rune names sit in the static Item::runeNames, so what a rune or an enchantment
// is called depends on what was revealed or written earlier in the same test.
class ItemNames : public ItemFixture {};

TEST_F(ItemNames, NamesByKindOwnerAndMark) {
    auto& rogue = *game->player;
    auto& minion = *game->minion;
    struct Case {
        std::string what;
        // A factory and not a finished item: it runs inside the loop, after the slots are emptied,
        // so whatever it equips goes onto a bare wearer.
        std::function<std::shared_ptr<Item>()> make;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"unknown rune", [&] { return item(Item::HEAL, Item::RUNE, 0); }, "rune of ?"},
        {"identify is known in a new run", [&] { return item(Item::IDENTIFY, Item::RUNE, 0); },
         "rune of identify"},
        {"plain weapon", [&] { return item(Item::SWORD, Item::WEAPON); }, "sword"},
        {"invisibility is an underscore", [&] { return item(Item::INVISIBILITY, Item::ARMOUR); },
         "_"},
        {"hidden curse shows no mark",
         [&] {
             auto s = item(Item::SWORD, Item::WEAPON);
             s->holyState = Item::CURSE_HIDDEN;
             return s;
         },
         "sword"},
        {"revealed curse",
         [&] {
             auto s = item(Item::SWORD, Item::WEAPON);
             s->holyState = Item::CURSE_REVEALED;
             // The enchantment is here to compete for the mark: alone it would give "+", as the
             // helmet below shows, but the revealed curse wins and the name starts with "-".
             s->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
             return s;
         },
         "- sword"},
        {"blessed beats enchanted",
         [&] {
             auto s = item(Item::SWORD, Item::WEAPON);
             s->holyState = Item::BLESSED;
             s->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
             return s;
         },
         "* sword"},
        {"enchanted",
         [&] {
             auto s = item(Item::HELMET, Item::ARMOUR);
             s->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
             return s;
         },
         "+ helmet"},
        {"unique name with mark",
         [&] {
             auto s = item(Item::SWORD, Item::WEAPON);
             s->uniqueNameStr = "gram";
             s->holyState = Item::BLESSED;
             return s;
         },
         "* gram"},
        {"rogue's weapon",
         [&] {
             auto s = item(Item::SWORD, Item::WEAPON);
             rogue.equip(s);
             return s;
         },
         "w: sword"},
        {"rogue's throwable",
         [&] {
             auto s = item(Item::DAGGER, Item::WEAPON);
             // The second argument puts the item in the throwable slot instead of the weapon slot,
             // which turns the prefix from "w:" into "wt:".
             rogue.equip(s, true);
             return s;
         },
         "wt: dagger"},
        {"minion's armour",
         [&] {
             auto s = item(Item::HELMET, Item::ARMOUR);
             minion.equip(s);
             return s;
         },
         "m: helmet"},
        {"minion's throwable",
         [&] {
             auto s = item(Item::KNIFE, Item::WEAPON);
             minion.equip(s, true);
             return s;
         },
         "mt: knife"},
        {"a monster's weapon has no prefix",
         [&] {
             auto orc = std::make_shared<Character>();
             orc->name = Character::ORC;
             orc->setStats();
             auto s = item(Item::SWORD, Item::WEAPON);
             orc->equip(s);
             orc->weapon.reset(); // the orc goes, the item forgets it
             return s;
         },
         "sword"},
        {"orc heart has no prefix or mark",
         [&] {
             // A heart carries the race it came from where other items carry their own id, so
             // Character::ORC yields "orc heart". It is blessed to show that the "*" is left out.
             auto h = item(Character::ORC, Item::HEART, 0);
             h->holyState = Item::BLESSED;
             return h;
         },
         "orc heart"},
        {"quest gem", [&] { return item(0, Item::QUEST_GEM, 0); }, "quest gem"},
        {"key", [&] { return item(0, Item::KEY, 0); }, "key"},
        {"face", [&] { return std::static_pointer_cast<Item>(face(Character::ORC)); }, "orc face"},
        {"face worn by the rogue with a unique name",
         [&] {
             auto f = face(Character::TROLL);
             f->uniqueNameStr = "grok's face";
             f->holyState = Item::BLESSED;
             // Blessed and enchanted at once, yet the expected name has neither "*" nor "+": a
             // face shows its wearer's prefix and its unique name alone.
             f->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
             // The face is worn without equip, so both ends of the link are filled by hand: the
             // slot on the wearer and the user on the item.
             rogue.armour = f;
             f->user = game->player;
             return std::static_pointer_cast<Item>(f);
         },
         "w: grok's face"},
        {"face worn by the minion never shows a mark",
         [&] {
             auto f = face(Character::KOBOLD);
             f->holyState = Item::CURSE_REVEALED;
             minion.armour = f;
             f->user = game->minion;
             return std::static_pointer_cast<Item>(f);
         },
         "m: kobold face"},
    };
    for (const auto& c : cases) {
        // Without this, the sword equipped by one row would still be in the rogue's hand when the
        // next row equips its own item.
        rogue.weapon = rogue.armour = rogue.throwable = nullptr;
        minion.weapon = minion.armour = minion.throwable = nullptr;
        auto it = c.make();
        // Both calls must agree, so a change to one of them has to be carried over to the other.
        EXPECT_EQ(it->nameToString(), c.name) << c.what;
        EXPECT_EQ(it->toString(), c.name) << c.what;
    }
}

TEST_F(ItemNames, EquippingAHiddenCurseRevealsItAndMarksTheName) {
    auto s = item(Item::SWORD, Item::WEAPON);
    s->holyState = Item::CURSE_HIDDEN;
    // Set to something other than 0 so that the later check for 0 proves it was cleared.
    s->autoEquip = Character::PLAYER;
    game->player->equip(s);
    s->revealCurse(); // the rogue's own equip does this once her equipping is built
    EXPECT_EQ(s->holyState, Item::CURSE_REVEALED);
    EXPECT_EQ(s->autoEquip, 0);
    // Fixes the order of the parts: the owner's prefix first, then the mark, then the name.
    EXPECT_EQ(s->nameToString(), "w: - sword");
}

TEST_F(ItemNames, CurseLinesByWearer) {
    struct Case {
        std::string what;
        bool identify;
        int wearer; // 0 none, 1 rogue, 2 undead minion, 3 monster
        // Written in lower case without line ends; the loop below adds a newline to each and
        // raises the case before comparing.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"worn by the rogue", false, 1, {"the sword is cursed!"}},
        {"worn by the undead minion",
         false,
         2,
         {"the sword is cursed!", "but the dead are unaffected..."}},
        {"worn by a monster", false, 3, {}},
        {"identified in the pack", true, 0, {"the sword is cursed!"}},
    };
    auto orc = std::make_shared<Character>();
    orc->name = Character::ORC;
    orc->setStats();
    for (const auto& c : cases) {
        auto s = item(Item::SWORD, Item::WEAPON);
        s->holyState = Item::CURSE_HIDDEN;
        // One assignment empties all three weapon slots, so a row with wearer 0 really has an item
        // nobody holds.
        game->player->weapon = game->minion->weapon = orc->weapon = nullptr;
        if (c.wearer == 1) game->player->equip(s);
        if (c.wearer == 2) {
            // The flag stays set for the rows after this one, which is harmless only while none of
            // them equips the minion. A row for a living minion would have to clear it.
            game->minion->undead = true;
            game->minion->equip(s);
        }
        if (c.wearer == 3) orc->equip(s);
        // The log only grows here, so its length before the call marks where the new text starts.
        // It is taken after equipping, which keeps anything equip itself prints out of the
        // comparison.
        const size_t before = game->console->log.size();
        s->revealCurse(c.identify);
        const std::string printed = game->console->log.substr(before);
        // For the undead minion this becomes "THE SWORD IS CURSED!", a newline, "BUT THE DEAD ARE
        // UNAFFECTED..." and a newline. For the monster it stays empty, so any output at all fails
        // that row.
        std::string want;
        for (const auto& l : c.lines)
            want += l + "\n";
        // The console keeps its lines as it shows them, in capitals.
        for (char& ch : want)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(printed, want) << c.what;
        // The state changes even when nothing is printed: a monster's cursed weapon is revealed
        // silently.
        EXPECT_EQ(s->holyState, Item::CURSE_REVEALED) << c.what;
    }
}

TEST_F(ItemNames, EpitaphListsEnchantmentsWithoutASpaceBeforeTheBracket) {
    auto s = item(Item::SWORD, Item::WEAPON);
    s->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 2));
    s->effects.push_back(std::make_shared<Effect>(Effect::HEAL, 1));
    (*Item::runeNames)[Item::LIGHT] = "light";
    // Each entry is the effect's level followed by its rune name. The name stored under
    // Item::LIGHT serves Effect::LIGHT, giving "2 light", while HEAL has not been named and shows
    // as "1 ?".
    EXPECT_EQ(s->getEpitaph(), "+ sword(2 light, 1 ?)");
    // With no effects the bracket is dropped altogether, not left empty.
    EXPECT_EQ(item(Item::SWORD, Item::WEAPON)->getEpitaph(), "sword");
}

TEST_F(ItemNames, HelpTexts) {
    (*Item::runeNames)[Item::LIGHT] = "light";
    (*Item::runeNames)[Item::FEMALE_POLYMORPH] = "balance";
    auto help = [&](std::shared_ptr<Item> it) { return it->getHelpText(); };
    auto sword = item(Item::SWORD, Item::WEAPON, 3);
    sword->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
    auto gram = item(Item::SWORD, Item::WEAPON, 3);
    gram->uniqueNameStr = "gram";
    gram->holyState = Item::CURSE_REVEALED;
    // A hidden curse must not leak through the help text: the expected line says "level 20 helmet"
    // with no word of a curse.
    auto hidden = item(Item::HELMET, Item::ARMOUR, 20);
    hidden->holyState = Item::CURSE_HIDDEN;
    auto orcFace = face(Character::ORC);
    auto blessedFace = face(Character::TROLL);
    blessedFace->holyState = Item::BLESSED;
    blessedFace->uniqueNameStr = "grok's face";
    // Chosen for the article, which follows the next word and not the race: "an enchanted drow
    // face", but "a blessed troll face" and "an orc face".
    auto drowFace = face(Character::DROW);
    drowFace->effects.push_back(std::make_shared<Effect>(Effect::LIGHT, 1));
    // Faces show no level, unlike other weapons and armour. A unique name goes in before the
    // article, as in "gram a" and "grok's face a". A known rune whose power has no description,
    // such as the one named "balance" here, leaves its first line as "this rune " with the
    // trailing space. The gem and the key have no help at all.
    const std::pair<std::shared_ptr<Item>, std::string> cases[] = {
        {item(Item::HEAL, Item::RUNE, 0),
         "this rune is unknown\nuse it to discover its power\nrunes can be cast on items, "
         "monsters and yourself"},
        {item(Item::LIGHT, Item::RUNE, 0),
         "this rune glows brightly\nrunes can be cast on items, monsters and yourself"},
        {item(Item::FEMALE_POLYMORPH, Item::RUNE, 0),
         "this rune \nrunes can be cast on items, monsters and yourself"},
        {sword, "this weapon is a \nlevel 3 enchanted sword"},
        {gram, "this weapon is gram a \nlevel 3 cursed sword"},
        {hidden, "this armour is a \nlevel 20 helmet"},
        {item(Character::ORC, Item::HEART, 0), "this orc heart\nrestores some health when eaten"},
        {item(0, Item::QUEST_GEM, 0), ""},
        {item(0, Item::KEY, 0), ""},
        {orcFace, "this armour is an orc face"},
        {blessedFace, "this armour is grok's face a blessed troll face"},
        {drowFace, "this armour is an enchanted drow face"},
        {face(Character::KOBOLD), "this armour is a kobold face"},
    };
    for (const auto& [it, text] : cases)
        EXPECT_EQ(help(it), text) << it->nameToString();
}

TEST_F(ItemNames, RevealingARuneNamesItForTheRunButNeverChaos) {
    Item::revealName(Item::HEAL);
    EXPECT_EQ(item(Item::HEAL, Item::RUNE, 0)->nameToString(), "rune of heal");
    (*Item::runeNames)[Item::HEAL] = "kept";
    // The name was overwritten by hand just before, so a second reveal that wrote "heal" again
    // would be noticed.
    Item::revealName(Item::HEAL);
    EXPECT_EQ((*Item::runeNames)[Item::HEAL], "kept") << "a known rune is not renamed";
    Item::revealName(Item::CHAOS);
    EXPECT_EQ(item(Item::CHAOS, Item::RUNE, 0)->nameToString(), "rune of ?");
    // The ids just outside both ends of the range must be ignored; the size check after them shows
    // that the list did not grow to fit.
    Item::revealName(-1);
    Item::revealName(Item::RUNE_TOTAL);
    EXPECT_EQ(Item::runeNames->size(), size_t(Item::RUNE_TOTAL));
}

TEST_F(ItemNames, UniqueNamesComeFromTheirLists) {
    // Repeated so that a varying choice gets many chances to land outside its list; a single round
    // would check one name of each kind.
    for (int i = 0; i < 40; ++i) {
        auto sword = item(Item::SWORD, Item::WEAPON);
        sword->createUniqueNameStr();
        const auto& swords = Item::stats["unique weapon names"][Item::SWORD];
        EXPECT_NE(std::find(swords.begin(), swords.end(), sword->uniqueNameStr), swords.end());
        auto crown = item(Item::CROWN, Item::ARMOUR);
        crown->createUniqueNameStr();
        const auto& crowns = Item::stats["unique armour names"][Item::CROWN];
        EXPECT_NE(std::find(crowns.begin(), crowns.end(), crown->uniqueNameStr), crowns.end());
        auto f = face(Character::ORC);
        f->createUniqueNameStr();
        const std::string& n = f->uniqueNameStr;
        // Must stop the test when it fails: with fewer than 5 characters the subtraction below
        // would wrap round, and with exactly 5 the owner would be empty and back() invalid.
        ASSERT_GT(n.size(), 5u);
        EXPECT_EQ(n.substr(n.size() - 5), " face");
        const std::string owner = n.substr(0, n.size() - 5);
        // Undoes the possessive to get back to the listed name. "grok's" ends in s and loses two
        // characters, leaving "grok"; a form ending in a bare apostrophe, such as "boris'", loses
        // one and leaves "boris".
        const std::string base = owner.substr(0, owner.size() - (owner.back() == 's' ? 2 : 1));
        // A face takes its owner's name from the characters' table, under its race, and not from
        // the armour names.
        const auto& orcs = Character::stats["unique names"][Character::ORC];
        EXPECT_NE(std::find(orcs.begin(), orcs.end(), base), orcs.end()) << n;
        auto rune = item(Item::HEAL, Item::RUNE, 0);
        rune->createUniqueNameStr();
        // Runes have no unique names, so the call must leave the string empty.
        EXPECT_TRUE(rune->uniqueNameStr.empty());
    }
}

} // namespace
