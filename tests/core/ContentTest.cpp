/*
 * Checks the run that Content plans from a seed, and the rules by which it makes records and
 * answers for single levels. A test calls planRun, then reads the plan in UserData::gameState or
 * calls Content's functions on it. Settings such as "ascended" shape the plan, so they are set
 * before planRun. Random choices come from the shared stream Map::random; tests that care about
 * draws copy its state into an Rng of their own and replay it. Content's decks and
 * Content::sewersFirstLevel are static, so a test may override the latter after planning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "StoredDataFixture.h"
#include "engine/Character.h"
#include "runtime/Amf3Encoder.h"
#include "util/randomiseArray.h"

namespace {

Amf3Value xml(const char* text) {
    return Amf3Value::parseXml(text);
}

// An absent attribute reads as 0, so a test for 0 does not prove that the attribute exists. Where
// presence matters, the tests ask the node for the attribute itself.
int attr(const Amf3Value& v, const char* name) {
    return v.xml().attribute(name).as_int();
}

// Copies the deck into plain integers, so that a caller can sort the result without disturbing the
// stored deck.
std::vector<int> ids(const Amf3Value& deck) {
    std::vector<int> out;
    for (size_t i = 0; i < deck.size(); ++i)
        out.push_back(deck[i].toInt());
    return out;
}

size_t children(const Amf3Value& v, const char* name) {
    size_t n = 0;
    for (auto c : v.xml().children(name))
        n += c ? 1 : 0;
    return n;
}

} // namespace

TEST_F(StoredData, OneSeedOnePlanAnotherSeedAnother) {
    planRun(42);
    // The stored seed is blanked before each encoding, so the bytes compare the plans alone.
    // Otherwise seeds 42 and 43 would differ by the seed field even if their plans were equal.
    UserData::gameState["randomSeed"] = 0;
    auto first = Amf3Encoder::encode(UserData::gameState);
    planRun(42);
    UserData::gameState["randomSeed"] = 0;
    EXPECT_EQ(Amf3Encoder::encode(UserData::gameState), first);
    planRun(43);
    UserData::gameState["randomSeed"] = 0;
    EXPECT_NE(Amf3Encoder::encode(UserData::gameState), first);
}

TEST_F(StoredData, AStoredPlanIsBoundAgainWithoutADraw) {
    planRun(42);
    auto before = Amf3Encoder::encode(UserData::gameState);
    // Marker values: building Content over a stored plan must leave the 999 alone, as nothing is
    // drawn, and must set the 77 back to 1.
    Map::random.r = 999;
    Character::characterNumCount = 77;
    Content again;
    EXPECT_EQ(static_cast<uint32_t>(Map::random.r), 999u) << "nothing drawn";
    EXPECT_EQ(Amf3Encoder::encode(UserData::gameState), before);
    EXPECT_EQ(Character::characterNumCount, 1);
    // Compares identity and not contents: an equal copy would fail here, since changes to it would
    // not reach the stored state.
    EXPECT_EQ(Content::monsterNameDeck.identity(),
              UserData::gameState["monsterNameDeck"].identity())
        << "the decks are the stored lists themselves";
}

TEST_F(StoredData, WithoutAscendedChaosBeginsAtLevelNineAndTheBossWaitsThere) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Content c = planRun(seed);
        const Amf3Value& g = UserData::gameState;
        const Amf3Value& sizes = g["zoneSizes"];
        std::vector<int> s = {sizes[0].toInt(), sizes[1].toInt(), sizes[2].toInt()};
        std::vector<int> sorted = s;
        std::sort(sorted.begin(), sorted.end());
        // Three zones of 3 levels with one shortened by a level make 8 in all. That is why level 8
        // is still in zone 2 and level 9 is the first of chaos, whichever zone was shortened.
        EXPECT_EQ(sorted, (std::vector<int>{2, 3, 3})) << seed;
        EXPECT_EQ(sizes[3].toInt(), 0);
        EXPECT_EQ(c.getLevelZone(8), 2) << seed;
        EXPECT_EQ(c.getLevelZone(9), Map::CHAOS) << seed;
        EXPECT_EQ(c.getLevelZone(30), Map::CHAOS);
        EXPECT_EQ(c.getLevelZone(0), Map::DUNGEONS);
        EXPECT_EQ(c.getLevelZone(1), Map::DUNGEONS);
        // The first zone covers levels 1 to s[0], so sizes 3, 2, 3 start the sewers at level 4.
        EXPECT_EQ(Content::sewersFirstLevel, s[0] + 1);
        EXPECT_EQ(g["balrog"]["mapLevel"].toInt(), 9) << seed;
        // The boss's record lists its items in order: the amulet is the first child and the weapon
        // the last.
        pugi::xml_node boss = g["balrog"]["xml"].xml();
        EXPECT_EQ(boss.attribute("characterNum").as_int(), -1);
        EXPECT_EQ(boss.first_child().attribute("name").as_int(), Item::YENDOR);
        EXPECT_EQ(boss.first_child().attribute("level").as_int(), 20);
        EXPECT_EQ(boss.last_child().attribute("type").as_int(), Item::WEAPON);
        // The elites lead on the last level of each of the first three zones.
        int last = 0;
        // The running sum gives each zone's last level: sizes 3, 2, 3 put the elites on levels 3,
        // 5 and 8.
        for (int z = 0; z < 3; ++z) {
            last += s[static_cast<size_t>(z)];
            const Amf3Value monsters = g["monstersByLevel"][last];
            // The elite is the last entry of its level's list, after the ordinary monsters.
            const Amf3Value elite = monsters[monsters.size() - 1];
            EXPECT_EQ(attr(elite, "rank"), Character::ELITE) << seed << " level " << last;
            EXPECT_EQ(children(elite, "item"), 2u);
        }
        // The names are keyed by race, so three entries for three elites mean that no race was
        // used twice.
        EXPECT_EQ(g["eliteNames"].objectPtr()->definedCount(), 3u);
        // Altars only from the first sewers level on.
        for (int L = 0; L <= 20; ++L) {
            int altars = g["altarsByLevel"][L].toInt();
            if (L < Content::sewersFirstLevel) {
                EXPECT_EQ(altars, 0) << L;
            } else {
                EXPECT_TRUE(altars >= 0 && altars <= 2) << L;
            }
        }
    }
}

TEST_F(StoredData, WithAscendedZonesGrowAndTheBossMayWaitALevelLower) {
    // When ascended, a zone has 3 or 4 levels before one of them loses a level. The total
    // therefore runs from 3+3+3-1 = 8 to 4+4+4-1 = 11.
    UserData::settings["ascended"] = true;
    std::set<int> bossLevels;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        planRun(seed);
        const Amf3Value& sizes = UserData::gameState["zoneSizes"];
        int total = sizes[0].toInt() + sizes[1].toInt() + sizes[2].toInt();
        EXPECT_GE(total, 8);
        EXPECT_LE(total, 11);
        int boss = UserData::gameState["balrog"]["mapLevel"].toInt();
        EXPECT_TRUE(boss == total + 1 || boss == total + 2);
        bossLevels.insert(boss - total);
    }
    // Both offsets, 1 and 2 levels past the last zone, have to turn up within the 40 seeds, so a
    // boss fixed at either one fails.
    EXPECT_EQ(bossLevels.size(), 2u);
}

TEST_F(StoredData, ZonesDrawFlipsOnlyWhenAscendedThenOneShuffle) {
    for (bool asc : {false, true}) {
        UserData::settings["ascended"] = asc;
        for (uint32_t seed : {3u, 30u, 300u}) {
            // Predicts the zone sizes by making the same draws from the same state in the same
            // order as the plan.
            Rng replay(1);
            replay.r = seed;
            int sizes[4];
            // All four entries take part, though only three are compared below: when ascended, the
            // fourth flip moves the stream on before the shuffle. When not ascended, the && stops
            // before coinFlip and nothing is drawn.
            for (int& z : sizes)
                z = 3 + ((asc && replay.coinFlip()) ? 1 : 0);
            std::vector<int> order = {0, 1, 2};
            randomiseArray(order, replay);
            // The zone that comes first in the shuffled order gives up a level: without flips, an
            // order of 1, 0, 2 gives sizes 3, 2, 3.
            sizes[order[0]] -= 1;
            planRun(seed);
            const Amf3Value& got = UserData::gameState["zoneSizes"];
            for (int z = 0; z < 3; ++z)
                EXPECT_EQ(got[z].toInt(), sizes[z]) << asc << " " << seed;
        }
    }
}

// The number of draws is part of the behaviour: one draw more or less in a maker shifts every
// later value of the stream, and the same seed then gives another plan.
TEST_F(StoredData, RecordMakersDrawInTheirFixedOrder) {
    planRun(9);
    struct Case {
        const char* what;
        std::function<void()> make;
        int draws;
    } cases[] = {
        {"a rune draws count, level and name", [] { Content::createItemXML(15, Item::RUNE); }, 3},
        {"a heart too", [] { Content::createItemXML(15, Item::HEART); }, 3},
        {"a dungeons weapon of level 2 draws three",
         [] { Content::createItemXML(2, Item::WEAPON); }, 3},
        {"a minion draws nothing", [] { Content::createCharacterXML(7, Character::MINION); }, 0},
        {"a monster draws its race", [] { Content::createCharacterXML(7, Character::MONSTER); }, 1},
        {"no quantity below level 1", [] { Content::runeQuantityPerLevel(0); }, 0},
        {"traps draw even for level 0", [] { Content::trapQuantityPerLevel(0); }, 1},
        {"monsters draw twice", [] { Content::monsterQuantityPerLevel(3); }, 2},
    };
    // The replay starts from the stream's state just before the call and steps on by the expected
    // number of draws. Equal states afterwards mean that exactly that many were made.
    for (const auto& c : cases) {
        Rng replay(1);
        replay.r = Map::random.r;
        c.make();
        replay.step(c.draws);
        EXPECT_EQ(static_cast<uint32_t>(Map::random.r), static_cast<uint32_t>(replay.r)) << c.what;
    }
    // Sewers weapons roll their curse state too.
    Content::sewersFirstLevel = 4;
    // The state is copied before the weapon is made, so that the replay can reach the draw that
    // decides the curse.
    Rng replay(1);
    replay.r = Map::random.r;
    Amf3Value w = Content::createItemXML(4, Item::WEAPON);
    replay.step(3); // enchantment count, level, name

    // The fourth draw decides: 0.05 hides a curse, 0.95 blesses, and 0.5 does neither.
    double roll = replay.value();
    int expected = roll < 0.1 ? Item::CURSE_HIDDEN : roll > 0.9 ? Item::BLESSED : Item::NO_CURSE;
    EXPECT_EQ(attr(w, "holyState"), expected);
}

TEST_F(StoredData, AConsumedSoulPutsTheBossOnLevelOne) {
    planRun(21);
    // Kept from a plan of the same seed without the setting, to show that the setting moves the
    // boss but leaves its record as it was.
    Amf3Value normal = UserData::gameState["balrog"]["xml"];
    UserData::settings["playerConsumed"] = true;
    planRun(21);
    EXPECT_EQ(UserData::gameState["balrog"]["mapLevel"].toInt(), 1);
    EXPECT_TRUE(UserData::gameState["balrog"]["xml"].equals(normal))
        << "its weapon was drawn for the level it would have had";
}

// The table holds running totals, 10, 20, 40 and so on, while getLevelXp gives the step from the
// level before. Level 3 is worth 40 - 20 = 20, and level 1 is worth 10 - 0 = 10. Levels below 1
// give 0, and levels above 20 count as 20.
TEST_F(StoredData, TheXpTableDoublesFromTen) {
    planRun(1);
    ASSERT_EQ(Content::xpTable.size(), 21u);
    EXPECT_EQ(Content::xpTable[0], 0);
    for (int L = 1; L <= 20; ++L)
        EXPECT_EQ(Content::xpTable[L], 10 * std::pow(2, L - 1)) << L;
    struct Case {
        int level;
        double xp;
    } cases[] = {{-3, 0},
                 {0, 0},
                 {1, 10},
                 {2, 10},
                 {3, 20},
                 {20, 10 * std::pow(2, 18)},
                 {25, 10 * std::pow(2, 18)}};
    for (const auto& c : cases)
        EXPECT_EQ(Content::getLevelXp(c.level), c.xp) << c.level;
    // The stored pool is a fifth larger than getLevelXp: 10 becomes 12 on level 1, and 20 becomes
    // 24 on level 3.
    const Amf3Value& pool = UserData::gameState["monsterXpByLevel"];
    EXPECT_EQ(pool[0].toNumber(), 0);
    EXPECT_EQ(pool[1].toNumber(), 12);
    EXPECT_EQ(pool[3].toNumber(), 24);
}

// Each deck must be a rearrangement of its four zone decks joined together. Sorting both sides
// before comparing leaves the order free, which is why the first card is checked before the sort.
TEST_F(StoredData, TheUnlockDecksDealEveryKindOnceStartingWithTheFirst) {
    for (uint32_t seed : {1u, 77u, 1234u}) {
        planRun(seed);
        struct Deck {
            const Amf3Value& deck;
            const std::array<std::vector<int>, 4>& zones;
            int first;
        } decks[] = {{Content::monsterNameDeck, Content::MONSTER_ZONE_DECKS, Character::KOBOLD},
                     {Content::weaponNameDeck, Content::WEAPON_ZONE_DECKS, Item::KNIFE},
                     {Content::armourNameDeck, Content::ARMOUR_ZONE_DECKS, Item::FLIES},
                     {Content::runeNameDeck, Content::RUNE_ZONE_DECKS, Item::LIGHT}};
        for (const auto& d : decks) {
            std::vector<int> got = ids(d.deck), all;
            for (const auto& z : d.zones)
                all.insert(all.end(), z.begin(), z.end());
            EXPECT_EQ(got.front(), d.first);
            std::sort(got.begin(), got.end());
            std::sort(all.begin(), all.end());
            EXPECT_EQ(got, all) << seed;
            // The dungeons' levels deal only from the dungeons deck.
            const auto& dungeons = d.zones[0];
            // One card is dealt per level, so the first n cards belong to the n levels of the
            // dungeons: with 3 levels, cards 0, 1 and 2 must come from the dungeons deck.
            int n = UserData::gameState["zoneSizes"][0].toInt();
            for (int k = 0; k < n; ++k)
                EXPECT_NE(std::find(dungeons.begin(), dungeons.end(), d.deck[k].toInt()),
                          dungeons.end());
        }
    }
}

TEST_F(StoredData, PlannedLevelsHoldWhatTheirNumberAllows) {
    Content c = planRun(5);
    // A reference into the live state, so the checks below read the plan itself.
    const Amf3Value& g = UserData::gameState;
    EXPECT_EQ(g["monstersByLevel"][0].size(), 0u);
    EXPECT_EQ(g["chestsByLevel"][0].size(), 0u);
    EXPECT_EQ(g["trapsByLevel"][0].toInt(), 1);
    EXPECT_EQ(g["secretsByLevel"][0].toInt(), 2);
    EXPECT_EQ(g["altarsByLevel"][0].toInt(), 0);
    EXPECT_TRUE(g["seedsByLevel"][0].isNumber());
    // These lists have an entry for each of the levels 0 to 20, hence 21. The number of a level is
    // its index, with no offset.
    for (const char* key : {"monstersByLevel", "chestsByLevel", "portalsByLevel", "trapsByLevel",
                            "secretsByLevel", "altarsByLevel", "questGemsByLevel", "seedsByLevel",
                            "monsterXpByLevel", "clearedByLevel"})
        EXPECT_EQ(g[key].size(), 21u) << key;
    const Amf3Value level1 = g["monstersByLevel"][1];
    EXPECT_GE(level1.size(), 6u);
    for (size_t i = 0; i < level1.size(); ++i) {
        // Level 1 has just the first card of the monster deck to draw on, and that is the kobold.
        EXPECT_EQ(attr(level1[i], "name"), Character::KOBOLD);
        EXPECT_EQ(attr(level1[i], "level"), -1);
    }
    EXPECT_EQ(attr(level1[0], "characterNum"), 1) << "planned monsters are numbered in order";
    // The underworld's portal leads to level 11, which holds the way back.
    const Amf3Value back = g["portalsByLevel"][11];
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(attr(back[0], "type"), 1);
    EXPECT_EQ(attr(back[0], "targetLevel"), Map::UNDERWORLD);
    EXPECT_EQ(attr(back[0], "targetType"), Map::AREA);
    // Quantities past the plan are those of level 20.
    for (int round = 0; round < 20; ++round) {
        Amf3Value deep = c.getLevelContent(35);
        // These bounds are the level 20 row of the ranges in QuantityRulesStayInTheirRanges, 29 to
        // 34. Repeating the call gives the random quantity a chance to leave them.
        EXPECT_GE(deep["monsters"].size(), 29u);
        EXPECT_LE(deep["monsters"].size(), 34u);
    }
}

TEST_F(StoredData, QuantityRulesStayInTheirRanges) {
    // Each row gives a level and then the lowest and highest count of equipment, runes, monsters
    // and traps. Where both bounds are equal, as for runes on level 10, the count is fixed. Level
    // 0 allows one trap and nothing else.
    struct Case {
        int level, equipLo, equipHi, runeLo, runeHi, monLo, monHi, trapLo, trapHi;
    } cases[] = {{1, 1, 2, 1, 2, 6, 13, 2, 2},
                 {10, 6, 7, 6, 6, 17, 34, 4, 6},
                 {20, 11, 12, 11, 11, 29, 34, 6, 11},
                 {0, 0, 0, 0, 0, 0, 0, 1, 1}};
    for (const auto& c : cases)
        for (int round = 0; round < 200; ++round) {
            // The four results are random, so 200 rounds are sampled; a bound that is rarely
            // crossed could still slip through.
            int e = Content::equipmentQuantityPerLevel(c.level);
            int r = Content::runeQuantityPerLevel(c.level);
            int m = Content::monsterQuantityPerLevel(c.level);
            int t = Content::trapQuantityPerLevel(c.level);
            EXPECT_TRUE(e >= c.equipLo && e <= c.equipHi) << c.level << " equipment " << e;
            EXPECT_TRUE(r >= c.runeLo && r <= c.runeHi) << c.level << " runes " << r;
            EXPECT_TRUE(m >= c.monLo && m <= c.monHi) << c.level << " monsters " << m;
            EXPECT_TRUE(t >= c.trapLo && t <= c.trapHi) << c.level << " traps " << t;
        }
    // Returning 0 is not enough: the early exit must also come before any draw, or asking about
    // level 0 would change the levels planned after it.
    uint32_t before = Map::random.r;
    Content::equipmentQuantityPerLevel(0);
    Content::monsterQuantityPerLevel(-1);
    EXPECT_EQ(static_cast<uint32_t>(Map::random.r), before) << "no draw below level 1";
}

// An item sent to the pocket dungeon ends up in exactly one place: in a chest if it comes from the
// overworld or is an indifference armour, and otherwise as the loot of a champion.
TEST_F(StoredData, SentItemsNeverVanish) {
    Content c = planRun(17);
    struct Case {
        const char* what;
        int level;
        const char* item;
    } cases[] = {
        {"from the overworld", 0, "<item name=\"3\" type=\"0\" level=\"2\" location=\"2\"/>"},
        {"an indifference armour", 5, "<item name=\"16\" type=\"1\" level=\"4\"/>"},
        {"an indifference armour from the overworld", 0,
         "<item name=\"16\" type=\"1\" level=\"4\"/>"},
    };
    for (const auto& k : cases)
        for (int round = 0; round < 10; ++round) {
            Amf3Value item = xml(k.item);
            c.setItemDungeonContent(item, k.level, Map::MAIN_DUNGEON);
            const Amf3Value pocket = UserData::gameState["itemDungeonContent"];
            // Counted over all chests, so that a lost item (0) and a duplicated one (2) both fail.
            int found = 0;
            const Amf3Value chests = pocket["chests"];
            for (size_t i = 0; i < chests.size(); ++i)
                for (auto child : chests[i].xml().children("item"))
                    found += Amf3Value::fromXml(child).equals(item) ? 1 : 0;
            EXPECT_EQ(found, 1) << k.what;
            // A pocket dungeon sent from level 0 has no monsters that could carry the item, which
            // leaves a chest as its place.
            if (k.level == 0) {
                EXPECT_EQ(pocket["monsters"].size(), 0u) << k.what;
            }
        }
    // Any other item becomes the loot of a champion.
    Amf3Value sword = xml("<item name=\"6\" type=\"0\" level=\"3\"/>");
    c.setItemDungeonContent(sword, 5, Map::MAIN_DUNGEON);
    const Amf3Value pocket = UserData::gameState["itemDungeonContent"];
    const Amf3Value monsters = pocket["monsters"];
    // Counts the carriers over all monsters; the sword must be found once, and its bearer must
    // have the champion's rank.
    int carried = 0;
    for (size_t i = 0; i < monsters.size(); ++i)
        for (auto child : monsters[i].xml().children("item"))
            if (Amf3Value::fromXml(child).equals(sword)) {
                ++carried;
                EXPECT_EQ(attr(monsters[i], "rank"), Character::CHAMPION);
            }
    EXPECT_EQ(carried, 1);
    EXPECT_EQ(pocket["secrets"].toInt(), 2);
    EXPECT_EQ(pocket["questGems"].toInt(), 0);
    // For level 5 this is 10 * 2^3 = 80, without the extra fifth that the planned levels get.
    EXPECT_EQ(pocket["monsterXp"].toNumber(), Content::getLevelXp(5));
    EXPECT_FALSE(pocket.has("cleared"));
    ASSERT_EQ(pocket["portals"].size(), 1u);
    // The one portal leads back to the level the item was sent from.
    EXPECT_EQ(attr(pocket["portals"][0], "targetLevel"), 5);
    EXPECT_EQ(c.getSeed(5, Map::ITEM_DUNGEON), pocket["seed"].toUint());
}

TEST_F(StoredData, CountersNeverGoBelowZero) {
    Content c = planRun(9);
    // The pocket dungeon needs content of its own first, because the loop below counts down in
    // both kinds of dungeon.
    c.setItemDungeonContent(xml("<item name=\"0\" type=\"0\" level=\"1\"/>"), 3, Map::MAIN_DUNGEON);
    for (int type : {Map::MAIN_DUNGEON, Map::ITEM_DUNGEON}) {
        // Thirty removals are far more than the level holds of anything, so each counter reaches
        // zero early and the remaining calls test that it stays there.
        for (int i = 0; i < 30; ++i) {
            c.removeTrap(4, type);
            c.removeSecret(4, type);
            c.removeAltar(4, type);
        }
        EXPECT_EQ(c.getTraps(4, type), 0) << type;
        EXPECT_EQ(c.getSecrets(4, type), 0) << type;
        EXPECT_EQ(c.getAltars(4, type), 0) << type;
    }
    // Level 6 still has both its secrets, so the removals on level 4 did not spill over to another
    // level.
    EXPECT_EQ(c.getSecrets(6, Map::MAIN_DUNGEON), 2);
    c.removeSecret(6, Map::MAIN_DUNGEON);
    EXPECT_EQ(c.getSecrets(6, Map::MAIN_DUNGEON), 1);
    // Clearing a level marks it and also empties its traps and secrets at once, without counting
    // them down.
    c.clearLevel(6, Map::MAIN_DUNGEON);
    EXPECT_TRUE(c.getCleared(6, Map::MAIN_DUNGEON));
    EXPECT_EQ(c.getTraps(6, Map::MAIN_DUNGEON), 0);
    EXPECT_EQ(c.getSecrets(6, Map::MAIN_DUNGEON), 0);
    c.clearLevel(3, Map::ITEM_DUNGEON);
    EXPECT_TRUE(c.getCleared(3, Map::ITEM_DUNGEON));
    // Areas keep no such counters: they read as uncleared and without traps, and removing a trap
    // from one must simply return.
    for (int area : {Map::OVERWORLD, Map::UNDERWORLD}) {
        EXPECT_FALSE(c.getCleared(area, Map::AREA));
        EXPECT_EQ(c.getTraps(area, Map::AREA), 0);
        c.removeTrap(area, Map::AREA);
    }
}

// Asking about a level beyond 20 extends the list concerned up to that level and fills in the
// levels between, so that a later question gets the same answer.
TEST_F(StoredData, ListsGrowForLevelsPastThePlan) {
    Content c = planRun(9);
    Amf3Value& g = UserData::gameState;
    uint32_t before = Map::random.r;
    // The list goes from 21 entries to 26. Levels 21 to 25 each draw a trap count, which moves the
    // shared stream.
    c.getTraps(25, Map::MAIN_DUNGEON);
    EXPECT_EQ(g["trapsByLevel"].size(), 26u);
    EXPECT_NE(static_cast<uint32_t>(Map::random.r), before) << "five draws by level 20's rule";
    // 6 is the lowest trap count on level 20, and the levels in between must have been filled by
    // that rule too.
    for (int L = 21; L <= 25; ++L)
        EXPECT_GE(g["trapsByLevel"][L].toInt(), 6);
    Amf3Value list23 = c.getPortals(23, Map::MAIN_DUNGEON);
    EXPECT_EQ(g["portalsByLevel"].size(), 24u);
    // The first call has just created this list and returned it, so a push here shows in the
    // stored state. The next call finds the level present and returns a copy, so its push does
    // not.
    list23.push(xml("<portal type=\"1\" targetLevel=\"1\" targetType=\"2\"/>"));
    EXPECT_EQ(g["portalsByLevel"][23].size(), 1u) << "a new level's list is handed out itself";
    Amf3Value copy = c.getPortals(23, Map::MAIN_DUNGEON);
    copy.push(xml("<portal type=\"1\" targetLevel=\"1\" targetType=\"2\"/>"));
    EXPECT_EQ(g["portalsByLevel"][23].size(), 1u) << "a planned level's list is copied";
    uint32_t s25 = c.getSeed(25, Map::MAIN_DUNGEON);
    EXPECT_EQ(g["seedsByLevel"].size(), 26u);
    EXPECT_EQ(c.getSeed(25, Map::MAIN_DUNGEON), s25);
    // Level 22 was given its seed when level 25 was asked for, so this reads the stored seed.
    EXPECT_EQ(c.getSeed(22, Map::MAIN_DUNGEON), g["seedsByLevel"][22].toUint());
    EXPECT_FALSE(c.getCleared(30, Map::MAIN_DUNGEON));
    EXPECT_EQ(g["clearedByLevel"].size(), 31u);
    EXPECT_EQ(c.getSecrets(28, Map::MAIN_DUNGEON), 2);
    // Hostile level numbers neither grow lists without bound nor index outside them.
    c.getTraps(2000000000, Map::MAIN_DUNGEON);
    // Asked for level 2000000000, the list may grow to cover levels 0 to 1000 at most.
    EXPECT_LE(g["trapsByLevel"].size(), 1001u);
    EXPECT_EQ(c.getTraps(-5, Map::MAIN_DUNGEON), 0);
}

TEST_F(StoredData, RemovingAPortalTakesTheFirstMatchButNeverAnAreas) {
    Content c = planRun(9);
    Amf3Value& g = UserData::gameState;
    // The search goes from the lowest level up, so this portal is met before the one on level 5.
    // Its target 7 differs from the 99 asked for below, since for pocket dungeons the kind alone
    // decides.
    g["portalsByLevel"][3].push(Content::portalXML(1, 7, Map::ITEM_DUNGEON));
    g["portalsByLevel"][5].push(Content::portalXML(1, 2, Map::ITEM_DUNGEON));
    g["portalsByLevel"][5].push(Content::portalXML(1, 4, Map::MAIN_DUNGEON));
    // Refers to the stored list itself, so the portal pushed here is part of the overworld that
    // removePortal could reach.
    Amf3Value overworld = UserData::settings["areaContent"][0]["portals"];
    overworld.push(Content::portalXML(1, 4, Map::MAIN_DUNGEON));
    c.removePortal(99, Map::ITEM_DUNGEON);
    EXPECT_EQ(g["portalsByLevel"][3].size(), 0u) << "whatever its target level";
    EXPECT_EQ(g["portalsByLevel"][5].size(), 2u);
    // For the main dungeon the target level has to match as well: 4 removes the second portal on
    // level 5.
    c.removePortal(4, Map::MAIN_DUNGEON);
    EXPECT_EQ(g["portalsByLevel"][5].size(), 1u);
    // By now the overworld has a portal to level 4 and level 5 does not, so a search that included
    // the areas would remove it.
    c.removePortal(4, Map::MAIN_DUNGEON);
    EXPECT_EQ(overworld.size(), 1u) << "the areas are not searched";
}

TEST_F(StoredData, PocketDungeonPortalsLeaveTheAreasButTheUnderworldStaysReachable) {
    Content c = planRun(9);
    Amf3Value areas = UserData::settings["areaContent"];
    // The overworld gets one portal of each kind, while the underworld gets just a pocket
    // dungeon's, so removing that one leaves it with no way in or out.
    Amf3Value over = Amf3Value::array(), under = Amf3Value::array();
    over.push(Content::portalXML(1, 3, Map::ITEM_DUNGEON));
    over.push(Content::portalXML(1, 4, Map::MAIN_DUNGEON));
    under.push(Content::portalXML(1, 6, Map::ITEM_DUNGEON));
    areas[0]["portals"] = over;
    areas[1]["portals"] = under;
    // Counted beforehand because level 11 may already hold portals from the plan; one more must be
    // added there as the other end of the underworld's new portal.
    size_t before11 = UserData::gameState["portalsByLevel"][11].size();
    Content::removeItemDungeonPortals();
    ASSERT_EQ(areas[0]["portals"].size(), 1u);
    EXPECT_EQ(attr(areas[0]["portals"][0], "targetType"), Map::MAIN_DUNGEON);
    ASSERT_EQ(areas[1]["portals"].size(), 1u);
    EXPECT_EQ(attr(areas[1]["portals"][0], "targetLevel"), 11);
    EXPECT_EQ(attr(areas[1]["portals"][0], "targetType"), Map::MAIN_DUNGEON);
    EXPECT_EQ(UserData::gameState["portalsByLevel"][11].size(), before11 + 1);
}

TEST_F(StoredData, RandomItemsFollowTheirLevel) {
    planRun(9);
    // Sets the border by hand so that level 3 is a dungeons level for any seed: its weapons carry
    // no effects and no curse state.
    Content::sewersFirstLevel = 4;
    for (int round = 0; round < 300; ++round) {
        Amf3Value w = Content::createItemXML(3, Item::WEAPON);
        EXPECT_EQ(children(w, "effect"), 0u);
        EXPECT_GE(attr(w, "level"), 1);
        EXPECT_LE(attr(w, "level"), 3);
        int name = attr(w, "name");
        // A level 3 weapon is chosen from the cards dealt up to its level, the first three of the
        // deck.
        EXPECT_TRUE(name == Content::weaponNameDeck[0].toInt() ||
                    name == Content::weaponNameDeck[1].toInt() ||
                    name == Content::weaponNameDeck[2].toInt());
        // Asks for the attribute itself, because attr would read an absent one as 0 and hide the
        // difference.
        EXPECT_FALSE(w.xml().attribute("holyState"));
        for (int type : {Item::RUNE, Item::HEART}) {
            Amf3Value r = Content::createItemXML(15, type);
            EXPECT_EQ(attr(r, "level"), 0);
            EXPECT_EQ(children(r, "effect"), 0u);
        }
        Amf3Value deep = Content::createItemXML(20, Item::ARMOUR);
        EXPECT_TRUE(deep.xml().attribute("holyState"));
        // Collects the runes of one armour; insert reports false for a rune already seen, which
        // exposes a duplicate.
        std::set<int> seen;
        for (auto e : deep.xml().children("effect")) {
            int id = e.attribute("name").as_int();
            EXPECT_TRUE(seen.insert(id).second) << "one child per rune";
            // Banned runes must not appear, except for chaos, which a chaos helm brings as its own
            // bonus.
            EXPECT_EQ(Effect::BANNED_RANDOM_ENCHANTMENTS.count(id) && id != Item::CHAOS, 0u);
        }
        int armour = attr(deep, "name");
        // Three armours come with a rune of their own, which must be among the effects whatever
        // else was drawn; -1 stands for an armour without one.
        int bonus = armour == Item::FIRE_FLIES   ? Item::LIGHT
                    : armour == Item::SKULL      ? Item::UNDEAD
                    : armour == Item::CHAOS_HELM ? Item::CHAOS
                                                 : -1;
        if (bonus >= 0) {
            EXPECT_TRUE(seen.count(bonus)) << "the armour's bonus rune";
        }
    }
}

TEST_F(StoredData, CharacterRecordsFollowTheirRules) {
    planRun(9);
    // A level 1 monster is stored with -1 in either mode, while a level 5 one goes from 2 to 3
    // when ascended.
    for (bool asc : {false, true}) {
        UserData::settings["ascended"] = asc;
        EXPECT_EQ(attr(Content::createCharacterXML(1, Character::MONSTER), "level"), -1);
        EXPECT_EQ(attr(Content::createCharacterXML(5, Character::MONSTER), "level"), asc ? 3 : 2);
    }
    // The setting would otherwise stay on for the minion and the elites below.
    UserData::settings["ascended"] = false;
    uint32_t before = Map::random.r;
    Amf3Value minion = Content::createCharacterXML(4, Character::MINION);
    EXPECT_EQ(static_cast<uint32_t>(Map::random.r), before);
    EXPECT_EQ(attr(minion, "name"), 0);
    // The checks for single races run just when that race is drawn, so many rounds are needed to
    // reach them.
    for (int round = 0; round < 200; ++round) {
        // A fresh object each round, so that the name found in it was put there by this call and
        // not by an earlier elite.
        Amf3Value names = Amf3Value::object();
        Amf3Value elite = Content::createEliteXML(6, names);
        int race = attr(elite, "name");
        EXPECT_TRUE(names.has(std::to_string(race)));
        // The weapon comes first in the record and the armour directly after it; the checks below
        // rely on that order.
        pugi::xml_node weapon = elite.xml().first_child(), armour = weapon.next_sibling();
        EXPECT_GE(weapon.attribute("level").as_int(), 2);
        EXPECT_LE(weapon.attribute("level").as_int(), 20);
        EXPECT_GE(armour.attribute("level").as_int(), 2);
        // An orc's weapon must be one of the three bows.
        if (race == Character::ORC) {
            int w = weapon.attribute("name").as_int();
            EXPECT_TRUE(w == Item::SHORT_BOW || w == Item::LONG_BOW || w == Item::ARBALEST);
        }
        if (race == Character::RAKSHASA) {
            EXPECT_EQ(weapon.attribute("holyState").as_int(), Item::BLESSED);
        }
        if (race == Character::GNOLL) {
            // The gnoll's undead rune is the last effect on its armour, after any others, with a
            // level from 1 to 3.
            pugi::xml_node last = armour.last_child();
            EXPECT_EQ(last.attribute("name").as_int(), Item::UNDEAD);
            EXPECT_GE(last.attribute("level").as_int(), 1);
            EXPECT_LE(last.attribute("level").as_int(), 3);
        }
    }
}
