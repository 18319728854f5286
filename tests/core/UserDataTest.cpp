/*
 * Exercises the two stored records, the profile in UserData::settings and the run in
 * UserData::gameState, from their defaults through saving, loading, refreshing and reset. Each
 * test starts from the defaults the fixture sets up, changes the records in memory or through a
 * refresh struct, and then looks at the result in memory or on the store. The small helpers read
 * and write the store's bytes directly, past UserData, so that a test can tell what was saved from
 * what is merely in memory. Encoded records are also passed through the schema cleaners, which
 * must accept whatever the game itself writes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

#include "StoredDataFixture.h"
#include "UserDataSchema.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "a.b.2.c": keys, and list indices where a segment is a number.
Amf3Value at(const Amf3Value& root, const std::string& path) {
    // Walks down one segment at a time, so "areaContent.0.chests" looks up a key, then list entry
    // 0, then a key. An empty path gives back the root.
    Amf3Value v = root;
    std::stringstream in(path);
    std::string seg;
    while (std::getline(in, seg, '.')) {
        // A segment made only of digits is taken as a list index, so a key consisting of digits
        // cannot be reached by this path.
        bool index = !seg.empty() && seg.find_first_not_of("0123456789") == std::string::npos;
        v = index ? v[std::stoi(seg)] : v[seg];
    }
    return v;
}

Amf3Value xml(const char* text) {
    return Amf3Value::parseXml(text);
}

Amf3Value list(std::initializer_list<Amf3Value> items) {
    Amf3Value a = Amf3Value::array();
    for (const auto& i : items)
        a.push(i);
    return a;
}

Bytes stored(const std::string& key) {
    Bytes b;
    LocalStore(UserData::STORE_NAME).read(key, b);
    return b;
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with the failure
// recorded.
void store(const std::string& key, const Bytes& b) {
    ASSERT_TRUE(LocalStore(UserData::STORE_NAME).write(key, b));
}

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one.
Amf3Value decoded(const Bytes& b) {
    Amf3Value v;
    EXPECT_TRUE(Amf3Decoder::decode(b, v));
    return v;
}

// Lets a test notice a key that none of its rows mention. The record must be a keyed object.
size_t keyCount(const Amf3Value& record) {
    return record.objectPtr()->definedCount();
}

} // namespace

TEST_F(StoredData, EveryDefaultOfTheProfile) {
    const Amf3Value& s = UserData::settings;
    struct Row {
        const char* path;
        Amf3Value value;
    } rows[] = {
        {"customKeys", list({87, 83, 65, 68, 32, 70, 90, 88, 67, 86, 77, 49, 50, 51, 52})},
        {"sfx", true},
        {"music", true},
        {"screenshakeOff", false},
        {"autoSortInventory", true},
        {"menuMoveSpeed", 4},
        {"consoleScrollDir", -1},
        {"randomSeed", 0},
        {"dogmaticMode", false},
        {"multiplayer", false},
        {"livesAvailable", 3},
        {"hotKeyMaps.0",
         xml("<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/>"
             "<branch selection=\"3\" name=\"shoot\" context=\"missile\"/></hotKey>")},
        {"hotKeyMaps.1",
         xml("<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/>"
             "<branch selection=\"0\" name=\"search\" context=\"null\"/></hotKey>")},
        {"hotKeyMaps.2",
         xml("<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/>"
             "<branch selection=\"2\" name=\"disarm trap\" context=\"null\"/></hotKey>")},
        {"hotKeyMaps.3",
         xml("<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/>"
             "<branch selection=\"1\" name=\"summon\" context=\"null\"/></hotKey>")},
        {"hotKeyMaps.4", xml("<hotKey><branch selection=\"0\" name=\"actions\" context=\"null\"/>"
                             "<branch selection=\"4\" name=\"jump\" context=\"null\"/></hotKey>")},
        {"hotKeyMaps.5", xml("<hotKey><branch selection=\"3\" name=\"options\" context=\"null\"/>"
                             "<branch selection=\"14\" name=\"multiplayer\" context=\"null\"/>"
                             "<branch selection=\"1\" name=\"minion shoot\" context=\"minion "
                             "missile\"/></hotKey>")},
        {"loreUnlocked.races", list({})},
        {"loreUnlocked.weapons", list({})},
        {"loreUnlocked.armour", list({})},
        {"playerConsumed", false},
        {"minionConsumed", false},
        {"ascended", false},
        {"areaContent.0.chests", list({})},
        {"areaContent.0.monsters", list({})},
        {"areaContent.0.portals", list({})},
        {"areaContent.1.chests", list({})},
        {"areaContent.1.monsters", list({})},
        {"areaContent.1.portals",
         list({xml("<portal type=\"1\" targetLevel=\"11\" targetType=\"0\"/>")})},
        {"savedRuneNames", list({})},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(at(s, row.path).equals(row.value)) << row.path;
    // Entries past the end are not filled with nulls here, unlike after a profile refresh, which
    // writes all ten.
    EXPECT_EQ(s["hotKeyMaps"].size(), 6u) << "hot keys 7 to 10 have no path";
    EXPECT_EQ(s["areaContent"].size(), 2u);
    EXPECT_FALSE(s.has("hasDied"));
    // The rows above cover 18 top-level keys, counting hotKeyMaps, loreUnlocked and areaContent
    // once each; specialItemChest is the nineteenth. A new default needs a row and a higher count.
    EXPECT_EQ(keyCount(s), 19u);
    // The special chest holds one of the five special items, drawn by the general generator.
    pugi::xml_node chest = s["specialItemChest"].xml();
    // The draw differs with the generator's state, so the chest cannot have a fixed expected value
    // in the table. It is compared with each special item in turn instead.
    ASSERT_STREQ(chest.name(), "chest");
    std::vector<Amf3Value> special = Content::specialItems();
    ASSERT_EQ(special.size(), 5u);
    int matching = 0;
    for (const auto& item : special)
        matching += Amf3Value::fromXml(chest.first_child()).equals(item) ? 1 : 0;
    // Exactly one match shows both that the item is a known one and that no two special items are
    // equal.
    EXPECT_EQ(matching, 1);
    EXPECT_EQ(std::distance(chest.children().begin(), chest.children().end()), 1);
}

TEST_F(StoredData, EveryDefaultOfTheRun) {
    const Amf3Value& g = UserData::gameState;
    // A new run knows a single rune, identify; each other entry is a question mark until it is
    // revealed.
    Amf3Value runes = Amf3Value::array();
    for (int i = 0; i < Item::RUNE_TOTAL; ++i)
        runes.push(i == Item::IDENTIFY ? "identify" : "?");
    struct Row {
        const char* path;
        Amf3Value value;
    } rows[] = {
        {"player.previousLevel", 0},
        {"player.previousPortalType", 0},
        {"player.previousMapType", 2},
        {"player.currentLevel", 1},
        {"player.currentMapType", 0},
        {"player.xml", nullptr},
        {"player.health", 0},
        {"player.xp", 0},
        {"player.keyItem", false},
        {"inventory.weapons", list({})},
        {"inventory.armour", list({})},
        {"inventory.runes", list({})},
        {"inventory.hearts", list({})},
        {"runeNames", runes},
        {"storyCharCodes", list({})},
        {"quests", list({xml("<quest name=\"get the amulet of yendor\" type=\"3\" num=\"0\" "
                             "commissioner=\"@\" xpReward=\"0\"/>")})},
        {"husband", false},
        {"minion.xml", nullptr},
        {"minion.health", 0},
        {"balrog.xml", nullptr},
        {"balrog.health", 0},
        {"balrog.mapLevel", 2147483647},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(at(g, row.path).equals(row.value)) << row.path;
    EXPECT_TRUE(g["randomSeed"].isNumber());
    // The run always has a seed of its own, whereas the 0 in the profile is the default there. Its
    // value varies, so only its type and the fact that it is not zero are checked.
    EXPECT_NE(g["randomSeed"].toUint(), 0u);
    // These keys must be missing altogether, not present as null or false, because has() is what
    // tells the cases apart.
    for (const char* absent : {"visitedHash", "dead", "monstersByLevel", "itemDungeonContent"})
        EXPECT_FALSE(g.has(absent)) << absent;
    // Eight top-level keys from the rows plus randomSeed.
    EXPECT_EQ(keyCount(g), 9u);
}

TEST_F(StoredData, BothRecordsRoundTripAndPassTheirOwnChecks) {
    Content content = planRun(99);
    // A bare default record would leave the optional parts untested, so the run gets item dungeon
    // content and the profile gets hasDied, a key that the defaults lack.
    content.setItemDungeonContent(xml("<item name=\"3\" type=\"0\" level=\"2\"/>"), 5,
                                  Map::MAIN_DUNGEON);
    UserData::settings["hasDied"] = true;
    for (bool settingsRecord : {true, false}) {
        const Amf3Value& record = settingsRecord ? UserData::settings : UserData::gameState;
        // Goes through the real encoding, so a type that changed on the way would show up in the
        // comparison and in the checks.
        Amf3Value back = decoded(Amf3Encoder::encode(record));
        EXPECT_TRUE(back.equals(record));
        Amf3Value clean;
        std::vector<std::string> rejected;
        ASSERT_TRUE(settingsRecord ? UserDataSchema::cleanSettings(back, clean, rejected)
                                   : UserDataSchema::cleanGameState(back, clean, rejected));
        // Calling front() on an empty list would be undefined, but the streamed message is
        // evaluated only when the expectation fails, and then the list has an entry.
        EXPECT_TRUE(rejected.empty()) << rejected.front();
        EXPECT_TRUE(clean.equals(record)) << "what the game writes, the checks let through";
    }
}

TEST_F(StoredData, PushAndPullKeepBothRecords) {
    planRun(5);
    UserData::settings["ascended"] = true;
    ASSERT_TRUE(UserData::push());
    // Deep copies keep the expected values apart from the live records, which are loaded over and
    // edited below.
    Amf3Value settings = UserData::settings.deepCopy(), run = UserData::gameState.deepCopy();
    // The comparison is byte for byte, so encoding equal records must give equal bytes.
    EXPECT_EQ(stored(UserData::SETTINGS_KEY), Amf3Encoder::encode(settings));
    UserData::load();
    EXPECT_TRUE(UserData::settings.equals(settings));
    EXPECT_TRUE(UserData::gameState.equals(run));
    EXPECT_TRUE(UserData::lastRejected.empty());

    // Saving the profile alone leaves the stored run as it was.
    Bytes before = stored(UserData::GAME_STATE_KEY);
    // The run is changed in memory too; if the profile-only save wrote both records, the stored
    // run would differ from the bytes taken before.
    UserData::gameState["husband"] = true;
    UserData::settings["music"] = false;
    ASSERT_TRUE(UserData::push(true));
    EXPECT_EQ(stored(UserData::GAME_STATE_KEY), before);
    EXPECT_FALSE(decoded(stored(UserData::SETTINGS_KEY))["music"].toBool());

    // Disabled storage neither saves nor loads.
    UserData::disabled = true;
    UserData::settings["music"] = true;
    // With storage disabled a save still reports success, so a caller sees no failure although
    // nothing was written: the store keeps the earlier false for music.
    EXPECT_TRUE(UserData::push());
    EXPECT_FALSE(decoded(stored(UserData::SETTINGS_KEY))["music"].toBool());
    UserData::disabled = false;
}

TEST_F(StoredData, AStoreLackingALaterKeyKeepsItsDefault) {
    Amf3Value old = UserData::settings.deepCopy();
    old.erase("specialItemChest");
    // A stored value that differs from the default of 3 shows that the load merges: known keys
    // come from the store, and only the lacking one falls back.
    old["livesAvailable"] = 1;
    old["someFutureKey"] = "ignored";
    store(UserData::SETTINGS_KEY, Amf3Encoder::encode(old));
    UserData::load();
    EXPECT_TRUE(UserData::settings["specialItemChest"].isXml());
    EXPECT_EQ(UserData::settings["livesAvailable"].toInt(), 1);
    EXPECT_FALSE(UserData::settings.has("someFutureKey")) << "only keys of the master table";
}

TEST_F(StoredData, ADeadRunIsDiscardedAtStartUp) {
    // The default has null here, so a null after loading proves that the run was thrown away and
    // not merely stripped of its dead flag.
    UserData::gameState["player"]["xml"] = xml("<character name=\"0\" type=\"1\" level=\"3\"/>");
    UserData::gameState["dead"] = true;
    UserData::settings["hasDied"] = true;
    ASSERT_TRUE(UserData::push());
    UserData::load();
    EXPECT_TRUE(UserData::gameState["player"]["xml"].isNull());
    EXPECT_FALSE(UserData::gameState.has("dead"));
    EXPECT_TRUE(UserData::settings["hasDied"].toBool()) << "the profile survives";

    // The build switch clears a living run the same way.
    UserData::gameState["player"]["xml"] = xml("<character name=\"0\" type=\"1\" level=\"3\"/>");
    // With no dead flag stored, only the argument to load can be what clears the run.
    UserData::gameState.erase("dead");
    ASSERT_TRUE(UserData::push());
    UserData::load(true);
    EXPECT_TRUE(UserData::gameState["player"]["xml"].isNull());
}

TEST_F(StoredData, TheExtraLifePoolNeverExceedsThree) {
    struct Case {
        int pool, unspent, stored;
    } cases[] = {{3, 0, 3}, {3, 2, 3}, {1, 1, 2}, {0, 0, 0}, {2, 5, 3}};
    // The stored pool is what is left plus the unspent lives, capped at three: 1 and 1 give 2,
    // while 2 and 5 would give 7 and are cut to 3.
    for (const auto& c : cases) {
        UserData::ProfileRefresh live;
        live.livesAvailable = c.pool;
        live.livesUnspent = c.unspent;
        UserData::saveSettings(live);
        EXPECT_EQ(UserData::settings["livesAvailable"].toInt(), c.stored)
            << c.pool << "+" << c.unspent;
    }
}

TEST_F(StoredData, AProfileRefreshWritesEveryLiveValue) {
    UserData::ProfileRefresh live;
    live.customKeys = {38, 40, 37, 39, 13, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48};
    live.sfx = false;
    live.menuMoveSpeed = 2;
    live.consoleScrollDir = 1;
    // Larger than a signed 32-bit int can hold, so it has to be read back with toUint.
    live.randomSeed = 4000000000u;
    live.multiplayer = true;
    // Only the first hot key is given; the other nine entries must be filled with null, so that an
    // index still means the same hot key.
    live.hotKeys = {
        xml("<hotKey><branch selection=\"1\" name=\"eat\" context=\"null\"/></hotKey>")};
    live.loreRaces = {true, false, true};
    UserData::saveSettings(live);
    const Amf3Value& s = UserData::settings;
    EXPECT_EQ(s["customKeys"][0].toInt(), 38);
    EXPECT_FALSE(s["sfx"].toBool());
    EXPECT_EQ(s["menuMoveSpeed"].toInt(), 2);
    EXPECT_EQ(s["randomSeed"].toUint(), 4000000000u);
    EXPECT_TRUE(s["multiplayer"].toBool());
    ASSERT_EQ(s["hotKeyMaps"].size(), 10u) << "always ten entries";
    EXPECT_TRUE(s["hotKeyMaps"][0].isXml());
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(s["hotKeyMaps"][i].isNull()) << i;
    EXPECT_TRUE(s["loreUnlocked"]["races"].equals(list({true, false, true})));
    Amf3Value clean;
    std::vector<std::string> rejected;
    // The padded record has to pass the profile's own checks after encoding, which includes the
    // null hot key entries; otherwise the next load would refuse them.
    ASSERT_TRUE(UserDataSchema::cleanSettings(decoded(Amf3Encoder::encode(s)), clean, rejected));
    EXPECT_TRUE(rejected.empty());
}

TEST_F(StoredData, ARunRefreshRecordsTheLevelBeingEntered) {
    UserData::RunRefresh live;
    live.previousLevel = 3;
    live.previousPortalType = 1;
    live.previousMapType = 0;
    live.playerXml = xml("<character name=\"0\" type=\"1\" level=\"4\" xp=\"90\"/>");
    live.health = 7.5;
    live.keyItem = true;
    live.minionAlive = false; // its soul was consumed: the record stays
    // The level and map type passed in are the ones being entered, while the struct carries those
    // being left: 4 becomes the current level and 3 the previous one.
    UserData::saveGameState(4, Map::MAIN_DUNGEON, live);
    const Amf3Value& p = UserData::gameState["player"];
    EXPECT_EQ(p["currentLevel"].toInt(), 4);
    EXPECT_EQ(p["previousLevel"].toInt(), 3);
    EXPECT_TRUE(p["xml"].isXml());
    // An exact comparison is fine because 7.5 has an exact binary form.
    EXPECT_EQ(p["health"].toNumber(), 7.5);
    EXPECT_TRUE(p["keyItem"].toBool());
    // With the minion not alive the refresh leaves its record untouched, which here is still the
    // default null.
    EXPECT_TRUE(UserData::gameState["minion"]["xml"].isNull());
    live.minionAlive = true;
    live.minionXml = xml("<character name=\"21\" type=\"4\" level=\"2\"/>");
    UserData::saveGameState(5, Map::MAIN_DUNGEON, live);
    EXPECT_TRUE(UserData::gameState["minion"]["xml"].isXml());
}

TEST_F(StoredData, RuneNamesLeftInAnAreaChestAreKnownInTheNextRun) {
    // The list is shared with the settings, not copied: pushing to this local value also changes
    // the profile that saveGameState reads below.
    Amf3Value chests = UserData::settings["areaContent"][0]["chests"];
    chests.push(xml(
        "<chest><item name=\"5\" type=\"2\" level=\"0\"/><item name=\"6\" type=\"2\"/></chest>"));
    UserData::gameState["runeNames"][5] = "teleport";
    UserData::RunRefresh live;
    live.leavingArea = true;
    UserData::saveGameState(0, Map::AREA, live);
    const Amf3Value saved = UserData::settings["savedRuneNames"];
    // One entry for each rune, indexed by rune number, not just the runes found in chests.
    ASSERT_EQ(saved.size(), 21u);
    EXPECT_EQ(saved[5].str(), "teleport");
    EXPECT_EQ(saved[6].str(), "?") << "a rune the run does not know stays unknown";

    // This puts the run's rune names back to unknown, but savedRuneNames belongs to the profile
    // and is kept.
    UserData::initGameState(); // the next run
    std::vector<int> revealed;
    UserData::revealRune = [&](int n) { revealed.push_back(n); };
    UserData::loadRuneNames();
    // Rune 6 was saved as a question mark, so it must not be announced; only the name that was
    // really known is.
    EXPECT_EQ(revealed, std::vector<int>{5});
    UserData::revealRune = nullptr;
    UserData::loadRuneNames();
    // With no hook set, the run's own list ends up with the table's name for the rune.
    EXPECT_EQ(UserData::gameState["runeNames"][5].str(), UserData::runeNameTable()[5]);
}

TEST_F(StoredData, AFullResetRestoresEveryDefaultInMemoryAndInTheStore) {
    planRun(3);
    UserData::settings["sfx"] = false;
    UserData::settings["ascended"] = true;
    ASSERT_TRUE(UserData::push());
    UserData::reset();
    EXPECT_TRUE(UserData::settings["sfx"].toBool());
    EXPECT_FALSE(UserData::gameState.has("monstersByLevel"));
    // Resetting draws the special chest anew, so the loaded chest is compared with this copy. A
    // reset that changed only memory would load the saved sfx and ascended values again.
    Amf3Value settings = UserData::settings.deepCopy();
    UserData::load();
    EXPECT_TRUE(UserData::settings["sfx"].toBool());
    EXPECT_FALSE(UserData::settings["ascended"].toBool());
    EXPECT_TRUE(UserData::settings["specialItemChest"].equals(settings["specialItemChest"]));
}

TEST_F(StoredData, ARefusedSaveIsReportedAndLosesNothingStored) {
    ASSERT_TRUE(UserData::push());
    Bytes before = stored(UserData::SETTINGS_KEY);
    LocalStore s(UserData::STORE_NAME);
    // A directory at the temporary file's path makes that file impossible to open for writing, so
    // this one save fails while the store's other record can still be written.
    ASSERT_EQ(::mkdir((s.pathOf(UserData::SETTINGS_KEY) + ".tmp").c_str(), 0700), 0);
    UserData::settings["sfx"] = false;
    // One failed record is enough for a false result, even though the other was saved.
    EXPECT_FALSE(UserData::push());
    // The fixture's storageRefused hook does the counting: one failed save gives one report.
    EXPECT_EQ(refusals_, 1);
    EXPECT_EQ(console_.back(), "could not save the game");
    EXPECT_EQ(stored(UserData::SETTINGS_KEY), before);
    EXPECT_FALSE(UserData::settings["sfx"].toBool()) << "the records in memory are unaffected";
    // The run, written independently, still went through.
    EXPECT_EQ(stored(UserData::GAME_STATE_KEY), Amf3Encoder::encode(UserData::gameState));
}
