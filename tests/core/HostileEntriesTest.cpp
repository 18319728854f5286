#include <filesystem>
#include <gtest/gtest.h>

#include <functional>

#include "StoredDataFixture.h"
#include "UserDataSchema.h"
#include "runtime/Amf3Encoder.h"

// Entries crafted as an attacker would: whatever they hold, the game starts, keeps their
// bytes beside the store and loads what passes.
namespace {

using Bytes = std::vector<uint8_t>;

bool fileHolds(const std::string& path, const Bytes& bytes) {
    Bytes b;
    return LocalStore::readFile(path, b, nullptr, bytes.size()) == LocalStore::OK && b == bytes;
}

size_t badCopies(const LocalStore& store) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(store.folder(), ec))
        n += e.path().extension() == ".bad" ? 1 : 0;
    return n;
}

// An element of the given root, with `levels` elements nested inside it.
Amf3Value nested(const std::string& root, size_t levels) {
    std::string text = "<" + root + ">";
    text.reserve(text.size() + 7 * levels + root.size() + 3);
    for (size_t i = 0; i < levels; ++i)
        text += "<a>";
    for (size_t i = 0; i < levels; ++i)
        text += "</a>";
    text += "</" + root.substr(0, root.find(' ')) + ">";
    return Amf3Value::parseXml(text);
}

Amf3Value listOf(const Amf3Value& v) {
    Amf3Value l = Amf3Value::array();
    l.push(v);
    return l;
}

struct DeepPlace {
    const char* where;
    bool settingsRecord;
    size_t levels;
    std::function<void(const Amf3Value& deep)> put;
    const char* root;
};

} // namespace

// 200,000 levels in a run is 1.4 MB, within the run's limit; a profile holds what fits its own.
TEST_F(StoredData, DeeplyNestedValuesNeverStopTheStart) {
    const DeepPlace places[] = {
        {"the player's record", false, 200000,
         [](const Amf3Value& d) { UserData::gameState["player"]["xml"] = d; },
         "character name=\"1\""},
        {"chestsByLevel", false, 200000,
         [](const Amf3Value& d) { UserData::gameState["chestsByLevel"] = listOf(listOf(d)); },
         "chest"},
        {"monstersByLevel", false, 200000,
         [](const Amf3Value& d) { UserData::gameState["monstersByLevel"] = listOf(listOf(d)); },
         "character name=\"2\""},
        {"inventory", false, 200000,
         [](const Amf3Value& d) { UserData::gameState["inventory"]["weapons"] = listOf(d); },
         "item type=\"0\" name=\"1\""},
        {"the special chest", true, 18000,
         [](const Amf3Value& d) { UserData::settings["specialItemChest"] = d; }, "chest"},
    };
    LocalStore store(UserData::STORE_NAME);
    for (const auto& p : places) {
        std::error_code ignored;
        std::filesystem::remove_all(store.folder(), ignored);
        UserData::initSettings();
        UserData::initGameState();
        const Amf3Value goodProfile = UserData::settings.deepCopy();
        p.put(nested(p.root, p.levels));
        const std::string& key =
            p.settingsRecord ? UserData::SETTINGS_KEY : UserData::GAME_STATE_KEY;
        Bytes entry =
            Amf3Encoder::encode(p.settingsRecord ? UserData::settings : UserData::gameState);
        ASSERT_LE(entry.size(), p.settingsRecord ? UserData::SETTINGS_BYTES_LIMIT
                                                 : UserData::GAME_STATE_BYTES_LIMIT)
            << p.where;
        ASSERT_TRUE(store.write(key, entry));
        // Beside a deep run, a good profile: it loads.
        if (!p.settingsRecord) {
            ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, Amf3Encoder::encode(goodProfile)));
        }
        // Three starts: each one starts, and the bytes are kept once.
        for (int start = 0; start < 3; ++start) {
            UserData::load();
            EXPECT_TRUE(UserData::gameState["player"]["xml"].isNull()) << p.where;
            EXPECT_EQ(UserData::gameState["inventory"]["weapons"].size(), 0u) << p.where;
            EXPECT_FALSE(UserData::gameState.has("chestsByLevel")) << p.where;
            if (p.settingsRecord) {
                EXPECT_TRUE(UserData::settings["specialItemChest"].xml()) << p.where;
            } else {
                EXPECT_TRUE(UserData::settings.equals(goodProfile)) << p.where;
            }
        }
        EXPECT_TRUE(fileHolds(store.pathOf(key + ".bad"), entry)) << p.where;
        EXPECT_EQ(badCopies(store), 1u) << p.where;
    }
}

// An entry that is too large to read returns at every start (restored by a sync, say):
// one copy of it is kept, not one a start.
TEST_F(StoredData, AnOversizeEntryThatReturnsIsKeptOnce) {
    LocalStore store(UserData::STORE_NAME);
    Bytes huge(UserData::SETTINGS_BYTES_LIMIT + 1, 0x01);
    for (int start = 0; start < 5; ++start) {
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, huge));
        UserData::load();
        Bytes left;
        EXPECT_EQ(store.read(UserData::SETTINGS_KEY, left), LocalStore::MISSING) << start;
    }
    EXPECT_EQ(badCopies(store), 1u);
    EXPECT_TRUE(fileHolds(store.pathOf(UserData::SETTINGS_KEY + ".bad"), huge));
    // A different one is kept beside it.
    huge.back() = 0x02;
    ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, huge));
    UserData::load();
    EXPECT_EQ(badCopies(store), 2u);
    EXPECT_TRUE(fileHolds(store.pathOf(UserData::SETTINGS_KEY + "-1.bad"), huge));
}

namespace {

// A chest of `items` plain weapons, each as a dropped one is stored.
Amf3Value chestOf(size_t items) {
    std::string text = "<chest>";
    for (size_t i = 0; i < items; ++i)
        text += "<item name=\"" + std::to_string(i % 10) +
                "\" type=\"0\" level=\"3\" holyState=\"0\" location=\"0\" mapX=\"12\" "
                "mapY=\"7\"/>";
    return Amf3Value::parseXml(text + "</chest>");
}

Amf3Value chestsOf(const Amf3Value& chest, size_t count, bool shared) {
    Amf3Value l = Amf3Value::array();
    for (size_t i = 0; i < count; ++i)
        l.push(shared ? chest : chest.deepCopy());
    return l;
}

} // namespace

// What the game saves, its next start loads: a profile grown large in the areas' chests is
// stored and loads back equal, and one the next start would refuse is not stored at all.
TEST_F(StoredData, WhatIsSavedLoadsBackEqual) {
    LocalStore store(UserData::STORE_NAME);
    UserData::settings["areaContent"][0]["chests"] = chestsOf(chestOf(30), 90, false);
    EXPECT_GT(Amf3Encoder::encode(UserData::settings).size(), 128u << 10);
    ASSERT_TRUE(UserData::push());
    const Amf3Value saved = UserData::settings.deepCopy();
    UserData::load();
    EXPECT_TRUE(UserData::settings.equals(saved));
    EXPECT_EQ(badCopies(store), 0u);

    // Past what a start takes: refused and told, and the good entry stays.
    console_.clear();
    UserData::settings["areaContent"][1]["chests"] = chestsOf(chestOf(100), 300, false);
    EXPECT_FALSE(UserData::push(true));
    EXPECT_FALSE(console_.empty());
    EXPECT_EQ(refusals_, 1);
    UserData::load();
    EXPECT_TRUE(UserData::settings.equals(saved));
    EXPECT_EQ(badCopies(store), 0u);
}

// The settings file of 2,000 references to one chest (1,000 in each area) is taken, stored
// and loads back equal after a restart, still as references; and once the areas have been
// visited, each reference is a chest of its own, which is stored and loads back equal too.
TEST_F(StoredData, AnImportOfSharedChestsLoadsBackEqualAfterARestart) {
    constexpr size_t REFERENCES = UserDataSchema::LIST_LIMIT;
    for (bool shared : {true, false}) {
        UserData::initSettings();
        Amf3Value file = UserData::settings.deepCopy();
        for (int area = 0; area < UserDataSchema::AREA_TOTAL; ++area)
            file["areaContent"][area]["chests"] = chestsOf(chestOf(2), REFERENCES, shared);
        Bytes bytes = Amf3Encoder::encode(file);
        if (shared) {
            ASSERT_LT(bytes.size(), 128u << 10);
        }
        ASSERT_TRUE(LocalStore::writeFileAtomic(dir_ + "/files/shared.dat", bytes, nullptr));
        FileDialog::headlessChoice = "shared.dat";
        console_.clear();
        UserData::loadSettingsFile();
        settleFiles();
        EXPECT_TRUE(console_.empty()) << shared;
        ASSERT_TRUE(UserData::settings.equals(file)) << shared;
        // Taken as it was: what is stored is no larger than the file.
        EXPECT_LE(Amf3Encoder::encode(UserData::settings).size(), bytes.size()) << shared;
        ASSERT_TRUE(UserData::push()) << shared;
        UserData::load();
        EXPECT_TRUE(UserData::settings.equals(file)) << shared;
        EXPECT_EQ(UserData::settings["areaContent"][1]["chests"].size(), REFERENCES);
        EXPECT_TRUE(UserData::lastRejected.empty()) << shared;
        EXPECT_EQ(badCopies(LocalStore(UserData::STORE_NAME)), 0u) << shared;
    }
}
