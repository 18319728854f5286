/*
 * Puts damaged, partly wrong or foreign bytes where the profile's settings and run are kept, loads
 * them back and checks what survives. The bytes go one of two ways: into LocalStore and back
 * through UserData::load, or into a settings file that FileDialog::headlessChoice picks and
 * FileManager reads. An unreadable record gives defaults when it comes from the store and changes
 * nothing when it comes from a file, while a readable one loses just its bad values. The loaded
 * state lives in statics of UserData and FileManager, so expected values are copied before a load,
 * and file work completes inside settleFiles.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "StoredDataFixture.h"
#include "UserDataSchema.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"
#include "ui/FileManager.h"

namespace {

using Bytes = std::vector<uint8_t>;

Amf3Value xml(const char* text) {
    return Amf3Value::parseXml(text);
}

// The run's clock seed differs between any two defaults; the rest must not.
Amf3Value withoutClock(const Amf3Value& run) {
    // The seed is zeroed on a deep copy because plain copies of an Amf3Value share their contents,
    // and the run passed in must stay as it was.
    Amf3Value c = run.deepCopy();
    c["randomSeed"] = 0;
    return c;
}

// A read that does not return OK counts as false, so a missing file fails the check just as
// differing bytes do.
bool fileHolds(const std::string& path, const Bytes& bytes) {
    Bytes b;
    return LocalStore::readFile(path, b, nullptr) == LocalStore::OK && b == bytes;
}

// One way of spoiling an encoded record. make leaves its input alone and returns new bytes, so the
// same good record serves all the cases; what labels the failure messages.
struct Damage {
    const char* what;
    std::function<Bytes(const Bytes&)> make;
};

// Damage that makes the record useless as a whole. Some cases break the encoding, as when 100 good
// bytes are cut to 50 or 99; others encode cleanly but hold a list or a number where a record is
// needed. The good record must not be empty, since one case steps back from its end.
std::vector<Damage> wholeDamage() {
    return {
        {"empty", [](const Bytes&) { return Bytes{}; }},
        {"truncated to half",
         [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); }},
        {"one byte short", [](const Bytes& b) { return Bytes(b.begin(), b.end() - 1); }},
        {"trailing garbage",
         [](const Bytes& b) {
             Bytes c = b;
             c.push_back(0x01);
             return c;
         }},
        {"random bytes",
         [](const Bytes& b) {
             // The fixed seed gives the same bytes in each run, so a failure can be repeated, and
             // the length stays that of the good record.
             std::mt19937 gen(3);
             Bytes c(b.size());
             for (auto& x : c)
                 x = static_cast<uint8_t>(gen());
             return c;
         }},
        {"a list, not a record",
         [](const Bytes&) { return Amf3Encoder::encode(Amf3Value::array()); }},
        {"a number", [](const Bytes&) { return Amf3Encoder::encode(Amf3Value(7)); }},
        {"a marker of another format",
         [](const Bytes&) {
             return Bytes{0x11, 0x01};
         }},
    };
}

} // namespace

TEST_F(StoredData, DamagedEntriesGiveDefaultsAndAreKeptAsBad) {
    // The generator is set to 77 here and again before each load, so that defaults drawn from it
    // come out equal on both sides of the comparison.
    general_ = Rng(77);
    UserData::initSettings();
    UserData::initGameState();
    Amf3Value defaultSettings = UserData::settings.deepCopy();
    Amf3Value defaultRun = withoutClock(UserData::gameState);
    // Planned after the defaults were copied: the run that gets damaged then differs from
    // defaultRun, and a load that left the old run in place would be noticed.
    Content plan = planRun(8);
    Bytes goodSettings = Amf3Encoder::encode(UserData::settings);
    Bytes goodRun = Amf3Encoder::encode(UserData::gameState);
    LocalStore store(UserData::STORE_NAME);
    for (const auto& d : wholeDamage()) {
        {
            // Starting from an empty folder keeps the .bad files of the previous case from
            // satisfying the checks of this one.
            std::error_code ignored;
            std::filesystem::remove_all(store.folder(), ignored);
        }
        Bytes badSettings = d.make(goodSettings), badRun = d.make(goodRun);
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, badSettings));
        ASSERT_TRUE(store.write(UserData::GAME_STATE_KEY, badRun));
        general_ = Rng(77);
        UserData::load();
        EXPECT_TRUE(UserData::settings.equals(defaultSettings)) << d.what;
        EXPECT_TRUE(withoutClock(UserData::gameState).equals(defaultRun)) << d.what;
        // Repeats the comparison key by key so that a failure names the key; randomSeed is excused
        // because it comes from the clock.
        for (const auto& kv : defaultRun.objectPtr()->members())
            EXPECT_TRUE(kv.second.equals(UserData::gameState[kv.first]) || kv.first == "randomSeed")
                << d.what << " key " << kv.first;
        // The loop above looks up just the default keys, so the count is what shows a key left
        // over from the planned run.
        EXPECT_EQ(UserData::gameState.objectPtr()->definedCount(),
                  defaultRun.objectPtr()->definedCount());
        EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes.bad"), badSettings)) << d.what;
        EXPECT_TRUE(fileHolds(store.pathOf("gameStateBytes.bad"), badRun)) << d.what;
        // The next save replaces the entry; the damaged bytes stay beside it.
        ASSERT_TRUE(UserData::push());
        EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes.bad"), badSettings)) << d.what;
    }
}

TEST_F(StoredData, BadValuesFallBackOneByOne) {
    Content plan = planRun(8);
    // One record carries many unrelated faults at once, so the checks below also show that a bad
    // value does not drag its neighbours down. The deep copy keeps the faults out of the live
    // settings until load reads them from the store.
    Amf3Value s = UserData::settings.deepCopy();
    s["livesAvailable"] = 99;
    s["customKeys"][0] = 9999;
    s["customKeys"][1] = 2.5;
    s["hotKeyMaps"][0] =
        xml("<hotKey><branch selection=\"500\" name=\"x\" context=\"null\"/></hotKey>");
    s["hotKeyMaps"][1] = "not a path";
    s["sfx"] = 1; // a number where the table says Boolean
    s["specialItemChest"] =
        xml("<chest><item name=\"99\" type=\"0\"/><item name=\"2\" type=\"1\"/></chest>");
    // The local shares its array with s, so the push lands in the record that is encoded below.
    // The same holds for level1 and weapons in g.
    Amf3Value portals = s["areaContent"][1]["portals"];
    portals.push(xml("<portal type=\"1\" targetLevel=\"2000000000\" targetType=\"0\"/>"));

    Amf3Value g = UserData::gameState.deepCopy();
    g["player"]["currentLevel"] = 5000;
    g["player"]["health"] = -4;
    Amf3Value level1 = g["monstersByLevel"][1];
    // Counted before the two pushes, to serve later both as the expected base size and as the
    // index of the first added monster that survives.
    size_t monsters = level1.size();
    level1.push(xml("<character name=\"40\" type=\"2\" level=\"1\"/>"));
    level1.push(xml(
        "<character name=\"3\" type=\"2\" level=\"1\"><item name=\"1\" type=\"9\"/></character>"));
    Amf3Value weapons = g["inventory"]["weapons"];
    weapons.push(xml("<item name=\"2\" type=\"1\" level=\"1\"/>")); // armour in the weapon list
    weapons.push(xml("<item name=\"2\" type=\"0\" level=\"1\"/>"));
    g["balrog"]["mapLevel"] = -5;
    g["runeNames"] = Amf3Value::array();

    LocalStore store(UserData::STORE_NAME);
    ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, Amf3Encoder::encode(s)));
    ASSERT_TRUE(store.write(UserData::GAME_STATE_KEY, Amf3Encoder::encode(g)));
    UserData::load();
    const Amf3Value& ls = UserData::settings;
    EXPECT_EQ(ls["livesAvailable"].toInt(), 3);
    // 9999 and 2.5 are refused slot by slot and give way to the defaults 87 and 83, while the
    // untouched slot 2 keeps its 65.
    EXPECT_EQ(ls["customKeys"][0].toInt(), 87);
    EXPECT_EQ(ls["customKeys"][1].toInt(), 83);
    EXPECT_EQ(ls["customKeys"][2].toInt(), 65);
    EXPECT_TRUE(ls["hotKeyMaps"][0].isNull());
    EXPECT_TRUE(ls["hotKeyMaps"][1].isNull());
    EXPECT_TRUE(ls["hotKeyMaps"][2].isXml());
    EXPECT_TRUE(ls["sfx"].toBool());
    pugi::xml_node chest = ls["specialItemChest"].xml();
    // Of the two items, the one named 99 is dropped and the one named 2 stays, so a bad child does
    // not cost the whole chest.
    EXPECT_EQ(std::distance(chest.children().begin(), chest.children().end()), 1);
    EXPECT_EQ(ls["areaContent"][1]["portals"].size(), 1u);

    const Amf3Value& lg = UserData::gameState;
    // Level 5000 falls back to 1, whereas the health of -4 below is raised to 0, the nearest
    // allowed value.
    EXPECT_EQ(lg["player"]["currentLevel"].toInt(), 1);
    EXPECT_EQ(lg["player"]["currentMapType"].toInt(), 0);
    EXPECT_EQ(lg["player"]["health"].toNumber(), 0);
    const Amf3Value back1 = lg["monstersByLevel"][1];
    // Two characters were pushed and one is refused. With 10 monsters before, 11 come back, and
    // index 10 is the second pushed one, stripped of its item.
    ASSERT_EQ(back1.size(), monsters + 1) << "the foreign race is dropped";
    EXPECT_FALSE(back1[monsters].xml().child("item")) << "the bad loot is dropped";
    // Both pushed items are named 2; the type decides, so type 1 goes and type 0 stays.
    EXPECT_EQ(lg["inventory"]["weapons"].size(), 1u);
    EXPECT_EQ(lg["balrog"]["mapLevel"].toInt(), 2147483647);
    EXPECT_EQ(lg["runeNames"].size(), 21u) << "kept at its default";
    EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes.bad"), Amf3Encoder::encode(s)));
    EXPECT_FALSE(UserData::lastRejected.empty());
}

TEST_F(StoredData, AnIncompletePlanIsPlannedAfresh) {
    Content plan = planRun(8);
    Amf3Value g = UserData::gameState.deepCopy();
    // The plan is spread over several keys that must agree with one another. One is removed and
    // another emptied, and load is expected to discard the whole group, not to keep the parts that
    // still look sound.
    g.erase("seedsByLevel");
    g["levelZones"] = Amf3Value::array(); // disagrees with zoneSizes
    ASSERT_TRUE(
        LocalStore(UserData::STORE_NAME).write(UserData::GAME_STATE_KEY, Amf3Encoder::encode(g)));
    UserData::load();
    for (const char* gone : {"chestsByLevel", "monstersByLevel", "trapsByLevel", "levelZones",
                             "zoneSizes", "sewersFirstLevel"})
        EXPECT_FALSE(UserData::gameState.has(gone)) << gone;
    // The name deck is not part of that group and outlives it.
    EXPECT_TRUE(UserData::gameState.has("monsterNameDeck"));
    Content again; // plans what is missing, and indexes nothing out of range
    EXPECT_EQ(UserData::gameState["seedsByLevel"].size(), 21u);
}

TEST_F(StoredData, BitFlippedEntriesNeverCrashAndLeaveValidRecords) {
    Content plan = planRun(8);
    Bytes goodSettings = Amf3Encoder::encode(UserData::settings);
    Bytes goodRun = Amf3Encoder::encode(UserData::gameState);
    LocalStore store(UserData::STORE_NAME);
    std::mt19937 gen(11);
    for (int round = 0; round < 60; ++round) {
        Bytes s = goodSettings, g = goodRun;
        // Rounds use one to four flips in turn: round 6 gives 1 + 6 % 4 = 3. Each flip toggles one
        // bit of one byte in both entries, so the damage is small enough for some of it to decode.
        for (int flips = 0; flips < 1 + round % 4; ++flips) {
            s[gen() % s.size()] ^= static_cast<uint8_t>(1u << (gen() % 8));
            g[gen() % g.size()] ^= static_cast<uint8_t>(1u << (gen() % 8));
        }
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, s));
        ASSERT_TRUE(store.write(UserData::GAME_STATE_KEY, g));
        UserData::load();
        // Whatever came through is whole and passes the checks again unchanged.
        Amf3Value clean;
        std::vector<std::string> rejected;
        // Cleaning what load has already cleaned must reject nothing and keep the same number of
        // keys, otherwise the first pass let something invalid through.
        ASSERT_TRUE(UserDataSchema::cleanSettings(UserData::settings, clean, rejected));
        EXPECT_TRUE(rejected.empty()) << round << " " << (rejected.empty() ? "" : rejected[0]);
        EXPECT_EQ(clean.objectPtr()->definedCount(),
                  UserData::settings.objectPtr()->definedCount());
        ASSERT_TRUE(UserDataSchema::cleanGameState(UserData::gameState, clean, rejected));
        EXPECT_TRUE(rejected.empty()) << round << " " << (rejected.empty() ? "" : rejected[0]);
        Content replay; // a damaged plan must still be playable
        replay.getTraps(30, Map::MAIN_DUNGEON);
        replay.getPortals(3, Map::MAIN_DUNGEON);
        replay.getLevelContent(4);
    }
}

TEST_F(StoredData, ExportThenImportChangesNothing) {
    UserData::settings["ascended"] = true;
    UserData::settings["hasDied"] = true;
    Amf3Value before = UserData::settings.deepCopy();
    ASSERT_TRUE(UserData::push(true));
    UserData::saveSettingsFile();
    settleFiles();
    Bytes file;
    ASSERT_EQ(LocalStore::readFile(dir_ + "/files/settings.dat", file, nullptr), LocalStore::OK);
    Bytes entry;
    LocalStore(UserData::STORE_NAME).read(UserData::SETTINGS_KEY, entry);
    EXPECT_EQ(file, entry) << "the file holds exactly the stored entry";

    int called = 0;
    // Stands in for the player's pick in the file dialog, and has to be set before the load is
    // asked for.
    FileDialog::headlessChoice = "settings.dat";
    UserData::loadSettingsFile([&] { ++called; });
    EXPECT_EQ(called, 0) << "the import completes later, on the game thread";
    settleFiles();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(UserData::settings.equals(before));
    EXPECT_EQ(*FileManager::name, "settings.dat");
}

TEST_F(StoredData, AnImportKeepsKeysTheFileLacks) {
    // A file with just two keys. The import lays them over the current settings, so ascended, set
    // in memory below, has to survive along with the chest.
    Amf3Value old = Amf3Value::object();
    old["music"] = false;
    old["livesAvailable"] = 1;
    ASSERT_TRUE(
        LocalStore::writeFileAtomic(dir_ + "/files/old.dat", Amf3Encoder::encode(old), nullptr));
    UserData::settings["ascended"] = true;
    FileDialog::headlessChoice = "old.dat";
    UserData::loadSettingsFile();
    settleFiles();
    EXPECT_FALSE(UserData::settings["music"].toBool());
    EXPECT_EQ(UserData::settings["livesAvailable"].toInt(), 1);
    EXPECT_TRUE(UserData::settings["ascended"].toBool());
    EXPECT_TRUE(UserData::settings["specialItemChest"].isXml());
}

TEST_F(StoredData, ADamagedSettingsFileLeavesTheProfileUntouched) {
    // Encoded before ascended is set, so the file's contents differ from the live profile and a
    // partial import would show up in the comparison with before.
    Bytes good = Amf3Encoder::encode(UserData::settings);
    UserData::settings["ascended"] = true;
    Amf3Value before = UserData::settings.deepCopy();
    std::vector<Damage> damage = wholeDamage();
    // This case is a readable record whose values all fail the checks: 40 lives is out of range
    // and a string stands for a Boolean.
    damage.push_back({"bad values only", [](const Bytes&) {
                          Amf3Value v = Amf3Value::object();
                          v["livesAvailable"] = 40;
                          v["ascended"] = "yes";
                          return Amf3Encoder::encode(v);
                      }});
    for (const auto& d : damage) {
        ASSERT_TRUE(LocalStore::writeFileAtomic(dir_ + "/files/bad.dat", d.make(good), nullptr));
        int called = 0;
        console_.clear();
        FileDialog::headlessChoice = "bad.dat";
        UserData::loadSettingsFile([&] { ++called; });
        settleFiles();
        EXPECT_TRUE(UserData::settings.equals(before)) << d.what;
        EXPECT_FALSE(console_.empty()) << d.what << ": the player is told";
        // The readable record takes another path through the import, so the callback count and the
        // exact message are checked for the unreadable files alone.
        if (std::string(d.what) != "bad values only") {
            EXPECT_EQ(called, 0) << d.what;
            EXPECT_EQ(console_.back(), "the settings file could not be read") << d.what;
        }
    }
    // Cancelling changes nothing and calls nothing.
    int called = 0;
    FileDialog::headlessChoice.clear();
    UserData::loadSettingsFile([&] { ++called; });
    settleFiles();
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(UserData::settings.equals(before));
}

TEST_F(StoredData, ANewLoadReplacesTheCallbacksOfOneNotYetDone) {
    ASSERT_TRUE(LocalStore::writeFileAtomic(dir_ + "/files/a.dat", Bytes{1}, nullptr));
    // Each callback has its own counter, so the checks tell which of the two overlapping loads
    // reported back. The second load takes over and the first one's callback is dropped for good.
    int first = 0, second = 0, selected = 0;
    FileDialog::headlessChoice = "a.dat";
    FileManager::load([&] { ++first; });
    FileManager::load([&] { ++second; }, [&] { ++selected; });
    EXPECT_FALSE(FileManager::data.has_value()) << "cleared until the load completes";
    settleFiles();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(*FileManager::data, Bytes{1});
    // A read error reaches only the error callback.
    int failed = 0;
    FileDialog::headlessChoice = "missing.dat";
    // second is passed again as the completion callback, so its count staying at 1 proves that a
    // failed read does not also report completion.
    FileManager::load([&] { ++second; }, nullptr, {}, [&] { ++failed; });
    settleFiles();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(second, 1);
}
