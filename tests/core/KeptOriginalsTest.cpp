#include <filesystem>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "StoredDataFixture.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"

// Whatever a load does not take exactly as stored, the original bytes stay beside the store,
// once: the next save then destroys nothing, and restarts do not pile up copies.
namespace {

using Bytes = std::vector<uint8_t>;

bool fileHolds(const std::string& path, const Bytes& bytes) {
    Bytes b;
    return LocalStore::readFile(path, b, nullptr) == LocalStore::OK && b == bytes;
}

size_t badCopies(const LocalStore& store) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(store.folder(), ec))
        n += e.path().extension() == ".bad" ? 1 : 0;
    return n;
}

void clearStore(const LocalStore& store) {
    std::error_code ignored;
    std::filesystem::remove_all(store.folder(), ignored);
}

// The record a load should give when it takes the stored bytes exactly: the defaults with
// every key the bytes hold replaced; undefined when the bytes are not a record.
Amf3Value asStored(const Bytes& bytes, const Amf3Value& defaults) {
    Amf3Value raw;
    if (!Amf3Decoder::decode(bytes, raw) || !raw.isObject() || !raw.objectPtr()->className.empty())
        return Amf3Value();
    Amf3Value expected = defaults.deepCopy();
    for (const auto& [key, value] : raw.objectPtr()->members())
        if (!value.isUndefined()) expected[key] = value;
    return expected;
}

} // namespace

class KeptOriginals : public StoredData {
  protected:
    // Thousands of loads, each writing with fsync: in memory where the machine has a
    // memory file system, so the sweep takes seconds, not minutes.
    void SetUp() override {
        StoredData::SetUp();
        std::string tmpl = "/dev/shm/vessamine-kept-XXXXXX";
        if (::mkdtemp(tmpl.data())) {
            shm_ = tmpl;
            ::setenv("VESSAMINE_DATA_DIR", shm_.c_str(), 1);
        }
    }
    void TearDown() override {
        if (!shm_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(shm_, ignored);
        }
        StoredData::TearDown(); // puts the data folder setting back
    }

    // A profile as play leaves it: lore unlocked, a path on every hot key, and the areas
    // holding a chest, a monster and a portal, so every check of the profile is met.
    Bytes playedProfile() {
        UserData::ProfileRefresh live;
        live.customKeys = {87, 83, 65, 68, 32, 70, 90, 88, 67, 86, 77, 49, 50, 51, 52};
        live.livesAvailable = 2;
        live.randomSeed = 4242;
        const Amf3Value& paths = UserData::defaultHotKeyMaps();
        for (size_t i = 0; i < paths.size(); ++i)
            live.hotKeys.push_back(paths[i]);
        live.loreRaces = {true, false, true};
        live.loreWeapons = {false, true};
        live.loreArmour = {true};
        UserData::saveSettings(live);
        Amf3Value area = UserData::settings["areaContent"][0];
        area["chests"].push(Amf3Value::parseXml(
            "<chest><item name=\"2\" type=\"0\" level=\"3\"><effect name=\"1\" level=\"2\"/>"
            "</item><item name=\"4\" type=\"2\" level=\"0\"/></chest>"));
        area["monsters"].push(
            Amf3Value::parseXml("<character name=\"3\" type=\"2\" level=\"4\" xp=\"12\"/>"));
        UserData::settings["ascended"] = true;
        return Amf3Encoder::encode(UserData::settings);
    }

    // Loads the store afresh, as a start of the game does.
    void start() {
        general_ = Rng(77);
        UserData::load();
    }

    std::string shm_;
};

TEST_F(KeptOriginals, EverySingleBitFlipThatChangesTheLoadKeepsTheOriginal) {
    Bytes profile = playedProfile();
    general_ = Rng(77);
    UserData::initSettings();
    const Amf3Value profileDefaults = UserData::settings.deepCopy();
    Content plan = planRun(8);
    Bytes run = Amf3Encoder::encode(UserData::gameState);
    UserData::initGameState();
    const Amf3Value runDefaults = UserData::gameState.deepCopy();
    struct Entry {
        const std::string& key;
        const Bytes& good;
        const Amf3Value& defaults;
        const Amf3Value& loaded;
        size_t samples;
    } entries[] = {
        {UserData::SETTINGS_KEY, profile, profileDefaults, UserData::settings, 1500},
        {UserData::GAME_STATE_KEY, run, runDefaults, UserData::gameState, 300},
    };
    LocalStore store(UserData::STORE_NAME);
    for (const auto& e : entries) {
        const size_t bits = e.good.size() * 8;
        size_t changed = 0, changedWithoutCopy = 0, copiedNeedlessly = 0;
        for (size_t n = 0; n < e.samples; ++n) {
            size_t bit = n * bits / e.samples;
            Bytes flipped = e.good;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            clearStore(store);
            ASSERT_TRUE(store.write(e.key, flipped));
            start();
            Amf3Value expected = asStored(flipped, e.defaults);
            bool same = !expected.isUndefined() && e.loaded.equals(expected);
            bool kept = fileHolds(store.pathOf(e.key + ".bad"), flipped);
            changed += same ? 0 : 1;
            if (!same && !kept) {
                ++changedWithoutCopy;
                ADD_FAILURE() << e.key << " bit " << bit << " changed the load and left no copy";
            }
            copiedNeedlessly += same && kept ? 1 : 0;
        }
        std::printf("%s: %zu of %zu flips changed the load; %zu without a copy, %zu copied "
                    "needlessly\n",
                    e.key.c_str(), changed, e.samples, changedWithoutCopy, copiedNeedlessly);
        EXPECT_GT(changed, e.samples / 4) << e.key << ": the flips reach the checks";
        EXPECT_EQ(copiedNeedlessly, 0u) << e.key << ": a load taking the bytes exactly keeps none";
    }
}

TEST_F(KeptOriginals, GoodEntriesLoadExactlyAndLeaveNoCopy) {
    Bytes profile = playedProfile();
    Content plan = planRun(8);
    Bytes run = Amf3Encoder::encode(UserData::gameState);
    Amf3Value storedRun = UserData::gameState.deepCopy();
    Amf3Value storedProfile;
    ASSERT_TRUE(Amf3Decoder::decode(profile, storedProfile));
    LocalStore store(UserData::STORE_NAME);
    ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, profile));
    ASSERT_TRUE(store.write(UserData::GAME_STATE_KEY, run));
    start();
    EXPECT_TRUE(UserData::settings.equals(storedProfile));
    EXPECT_TRUE(UserData::gameState.equals(storedRun));
    EXPECT_TRUE(UserData::lastRejected.empty());
    EXPECT_EQ(badCopies(store), 0u);
}

TEST_F(KeptOriginals, ADamagedEntryLeftInPlaceIsCopiedOnce) {
    Bytes good = playedProfile();
    Bytes reset = good, broken(good.begin(), good.begin() + good.size() / 2);
    // A key the checks refuse: the load takes the rest and resets that one.
    Amf3Value partly;
    ASSERT_TRUE(Amf3Decoder::decode(good, partly));
    partly["livesAvailable"] = 40;
    reset = Amf3Encoder::encode(partly);
    LocalStore store(UserData::STORE_NAME);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {{"partly reset", reset}, {"not decodable", broken}};
    for (const auto& c : cases) {
        clearStore(store);
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, c.bytes));
        for (int restart = 0; restart < 5; ++restart)
            start();
        EXPECT_EQ(badCopies(store), 1u) << c.what;
        EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes.bad"), c.bytes)) << c.what;
        // Other damage is other bytes: it gets a copy of its own.
        Bytes other = c.bytes;
        other.back() ^= 0x01;
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, other));
        start();
        start();
        EXPECT_EQ(badCopies(store), 2u) << c.what;
        EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes-1.bad"), other)) << c.what;
    }
}
