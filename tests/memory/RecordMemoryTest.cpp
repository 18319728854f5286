#include <filesystem>
#include <gtest/gtest.h>

#include <cstdio>

#include "CountingHeap.h"
#include "core/StoredDataFixture.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"
#include "ui/FileManager.h"

// Hostile stored entries and settings files: a list of many tiny values, each small in the
// file and large in memory. Loading or importing one takes a bounded amount of memory, and
// running out of memory on the way never ends the process.
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t MiB = 1u << 20;

void putU29(Bytes& b, uint32_t n) {
    if (n >= 0x200000) {
        b.push_back(static_cast<uint8_t>(0x80 | (n >> 22)));
        b.push_back(static_cast<uint8_t>(0x80 | ((n >> 15) & 0x7F)));
        b.push_back(static_cast<uint8_t>(0x80 | ((n >> 8) & 0x7F)));
        b.push_back(static_cast<uint8_t>(n & 0xFF));
        return;
    }
    if (n >= 0x4000) b.push_back(static_cast<uint8_t>(0x80 | (n >> 14)));
    if (n >= 0x80) b.push_back(static_cast<uint8_t>(0x80 | ((n >> 7) & 0x7F)));
    b.push_back(static_cast<uint8_t>(n & 0x7F));
}

// A record {x: [element, element, ...]} of about `bytes` bytes.
Bytes listOf(const Bytes& element, size_t bytes) {
    size_t count = (bytes - 11) / element.size();
    Bytes b = {0x0A, 0x0B, 0x01, 0x03, 'x', 0x09};
    putU29(b, static_cast<uint32_t>(count << 1 | 1));
    b.push_back(0x01);
    for (size_t i = 0; i < count; ++i)
        b.insert(b.end(), element.begin(), element.end());
    b.push_back(0x01);
    return b;
}

struct Hostile {
    const char* what;
    Bytes element;
};

const Hostile HOSTILE[] = {
    {"tiny XML values", {0x0B, 0x09, '<', 'a', '/', '>'}},
    {"empty lists", {0x09, 0x01, 0x01}},
    {"empty records", {0x0A, 0x0B, 0x01, 0x01}},
};

// A record {x: [first, ref, ref, ...]} of about `bytes` bytes: one value and references to it.
Bytes referencesTo(const Bytes& first, const Bytes& ref, size_t bytes) {
    size_t count = (bytes - 11 - first.size()) / ref.size() + 1;
    Bytes b = {0x0A, 0x0B, 0x01, 0x03, 'x', 0x09};
    putU29(b, static_cast<uint32_t>(count << 1 | 1));
    b.push_back(0x01);
    b.insert(b.end(), first.begin(), first.end());
    for (size_t i = 1; i < count; ++i)
        b.insert(b.end(), ref.begin(), ref.end());
    b.push_back(0x01);
    return b;
}

// A string value of `length` bytes.
Bytes longString(size_t length) {
    Bytes b = {0x06};
    putU29(b, static_cast<uint32_t>(length << 1 | 1));
    b.insert(b.end(), length, 'z');
    return b;
}

// A chest XML value of `items` items.
Bytes chestXml(size_t items) {
    std::string text = "<chest>";
    for (size_t i = 0; i < items; ++i)
        text += "<item type=\"0\" name=\"1\" level=\"2\"/>";
    text += "</chest>";
    Bytes b = {0x0B};
    putU29(b, static_cast<uint32_t>(text.size() << 1 | 1));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

bool fileHolds(const std::string& path, const Bytes& bytes) {
    Bytes b;
    return LocalStore::readFile(path, b, nullptr, bytes.size()) == LocalStore::OK && b == bytes;
}

// What a failed load may take at most: the decoder's budget, the bytes read and kept, and
// the records' defaults.
size_t loadBound(size_t fileBytes) {
    return Amf3Decoder::MEMORY_LIMIT + 4 * fileBytes + 8 * MiB;
}

} // namespace

class RecordMemory : public StoredData {
  protected:
    void clearStore() {
        std::error_code ignored;
        std::filesystem::remove_all(LocalStore(UserData::STORE_NAME).folder(), ignored);
    }
    void restart() {
        general_ = Rng(77);
        UserData::load();
    }
    Amf3Value defaultProfile() {
        general_ = Rng(77);
        UserData::initSettings();
        return UserData::settings.deepCopy();
    }
};

// The issue's own file is 1 MiB of tiny XML values; the rest fill each entry to its limit.
TEST_F(RecordMemory, AHostileEntryLoadsWithinItsBoundAndIsKept) {
    const Amf3Value defaults = defaultProfile();
    LocalStore store(UserData::STORE_NAME);
    struct Entry {
        const std::string& key;
        size_t limit;
    } entries[] = {{UserData::SETTINGS_KEY, UserData::SETTINGS_BYTES_LIMIT},
                   {UserData::GAME_STATE_KEY, UserData::GAME_STATE_BYTES_LIMIT}};
    for (const auto& entry : entries)
        for (const auto& h : HOSTILE)
            for (size_t size : {MiB, entry.limit}) {
                Bytes file = listOf(h.element, size);
                clearStore();
                ASSERT_TRUE(store.write(entry.key, file));
                size_t peak = 0;
                {
                    CountingHeap::Watch watch;
                    restart();
                    peak = watch.peakBytes();
                }
                std::printf("%s of %s, %zu bytes: load peak %.1f MB\n", entry.key.c_str(), h.what,
                            file.size(), static_cast<double>(peak) / 1e6);
                std::string where = entry.key + " of " + h.what + " at " + std::to_string(size);
                EXPECT_LE(peak, loadBound(file.size())) << where;
                EXPECT_TRUE(UserData::settings.equals(defaults)) << where;
                EXPECT_TRUE(UserData::gameState["player"]["xml"].isNull()) << where;
                EXPECT_TRUE(fileHolds(store.pathOf(entry.key + ".bad"), file)) << where;
            }
}

TEST_F(RecordMemory, AHostileSettingsFileImportsWithinItsBoundAndChangesNothing) {
    UserData::settings["ascended"] = true;
    const Amf3Value before = UserData::settings.deepCopy();
    for (const auto& h : HOSTILE)
        for (size_t size : {UserData::SETTINGS_BYTES_LIMIT, MiB, FileDialog::MAX_OPEN_BYTES}) {
            Bytes file = listOf(h.element, size);
            ASSERT_TRUE(LocalStore::writeFileAtomic(dir_ + "/files/big.dat", file, nullptr));
            FileDialog::headlessChoice = "big.dat";
            console_.clear();
            size_t peak = 0;
            {
                CountingHeap::Watch watch;
                UserData::loadSettingsFile();
                settleFiles();
                peak = watch.peakBytes();
            }
            std::printf("settings file of %s, %zu bytes: import peak %.1f MB\n", h.what,
                        file.size(), static_cast<double>(peak) / 1e6);
            std::string where = std::string(h.what) + " at " + std::to_string(size);
            EXPECT_LE(peak, loadBound(file.size())) << where;
            EXPECT_TRUE(UserData::settings.equals(before)) << where;
            if (size <= UserData::SETTINGS_BYTES_LIMIT) {
                EXPECT_FALSE(console_.empty()) << where << ": the player is told";
            }
        }
}

TEST_F(RecordMemory, RunningOutOfMemoryWhileLoadingKeepsDefaultsAndTheCopy) {
    const Amf3Value defaults = defaultProfile();
    // The defaults themselves take this much; every limit below leaves room for them.
    size_t defaultsPeak = 0;
    {
        CountingHeap::Watch watch;
        restart();
        defaultsPeak = watch.peakBytes();
    }
    LocalStore store(UserData::STORE_NAME);
    Bytes file = listOf(HOSTILE[0].element, UserData::SETTINGS_BYTES_LIMIT);
    // The file takes about 18 MB before it is refused, the run about 2 MB to load.
    for (size_t limit : {2 * MiB, 8 * MiB, 12 * MiB, 16 * MiB}) {
        clearStore();
        ASSERT_TRUE(store.write(UserData::SETTINGS_KEY, file));
        size_t refusals = 0;
        {
            CountingHeap::Watch watch(defaultsPeak + limit);
            EXPECT_NO_THROW(restart()) << limit;
            refusals = watch.refusals();
        }
        EXPECT_GT(refusals, 0u) << limit << ": the limit was met";
        EXPECT_TRUE(UserData::settings.equals(defaults)) << limit;
        EXPECT_TRUE(fileHolds(store.pathOf("settingsBytes.bad"), file)) << limit;
    }
    // A good run that meets the limit part way is kept whole beside the store.
    Content plan = planRun(8);
    Bytes run = Amf3Encoder::encode(UserData::gameState);
    for (size_t limit : {MiB / 16, MiB / 2, 1 * MiB}) {
        clearStore();
        ASSERT_TRUE(store.write(UserData::GAME_STATE_KEY, run));
        {
            CountingHeap::Watch watch(defaultsPeak + limit);
            EXPECT_NO_THROW(restart()) << limit;
        }
        EXPECT_TRUE(UserData::gameState["player"]["xml"].isNull()) << limit;
        EXPECT_FALSE(UserData::gameState.has("monstersByLevel")) << limit;
        EXPECT_TRUE(fileHolds(store.pathOf("gameStateBytes.bad"), run)) << limit;
    }
}

// Whatever an entry within its limit holds, loading it takes at most 64 MB above the empty
// game: many values, references to one long string or one chest, and the real planned run.
TEST_F(RecordMemory, EveryEntryWithinItsLimitLoadsInSixtyFourMegabytes) {
    constexpr size_t BOUND = 64'000'000;
    LocalStore store(UserData::STORE_NAME);
    clearStore();
    size_t empty = 0;
    {
        CountingHeap::Watch watch;
        restart();
        empty = watch.peakBytes();
    }
    planRun(8);
    const Bytes planned = Amf3Encoder::encode(UserData::gameState);
    enum Accepted { NO, YES, EITHER };
    struct Shape {
        const char* what;
        bool settingsRecord;
        Bytes bytes;
        Accepted accepted;
    };
    std::vector<Shape> shapes;
    for (bool settingsRecord : {true, false}) {
        size_t limit =
            settingsRecord ? UserData::SETTINGS_BYTES_LIMIT : UserData::GAME_STATE_BYTES_LIMIT;
        for (const auto& h : HOSTILE)
            shapes.push_back({h.what, settingsRecord, listOf(h.element, limit), NO});
        shapes.push_back({"string references", settingsRecord,
                          referencesTo(longString(limit / 2), {0x06, 0x02}, limit), NO});
        shapes.push_back({"chest references", settingsRecord,
                          referencesTo(chestXml(100), {0x0B, 0x04}, limit), NO});
    }
    shapes.push_back({"the planned run", false, planned, YES});
    // A profile of 2,000 references to one chest, as a settings file may hold, and of 2,000
    // chests, as the areas make of them: both load. A run of a chest on each of 1,000
    // levels would take a document a level once checked, and is refused.
    const Amf3Value chest = Amf3Value::parseXml(
        "<chest><item type=\"0\" name=\"1\" level=\"2\"/><item type=\"1\" name=\"3\" "
        "level=\"4\"/></chest>");
    for (bool shared : {true, false}) {
        Amf3Value profile = defaultProfile();
        for (int area = 0; area < 2; ++area) {
            Amf3Value list = Amf3Value::array();
            for (int i = 0; i < 1000; ++i)
                list.push(shared ? chest : chest.deepCopy());
            profile["areaContent"][area]["chests"] = list;
        }
        shapes.push_back({shared ? "2,000 references to one chest" : "2,000 chests", true,
                          Amf3Encoder::encode(profile), YES});
    }
    {
        Amf3Value run = UserData::gameState.deepCopy();
        Amf3Value levels = Amf3Value::array();
        for (int level = 0; level < 1000; ++level) {
            Amf3Value list = Amf3Value::array();
            list.push(chest.deepCopy());
            levels.push(list);
        }
        run["chestsByLevel"] = levels;
        shapes.push_back({"a chest on each of 1,000 levels", false, Amf3Encoder::encode(run), NO});
    }
    // The planned run with chests piled on its first level: the largest of them that loads
    // is the worst accepted entry.
    Amf3Value chests = UserData::gameState["chestsByLevel"][1];
    for (int step = 0; step < 10; ++step) {
        for (int i = 0; i < 50; ++i)
            chests.push(Amf3Value::parseXml(
                "<chest><item type=\"0\" name=\"1\" level=\"2\"/><item type=\"1\" "
                "name=\"3\" level=\"4\"/></chest>"));
        shapes.push_back({"the planned run with more chests", false,
                          Amf3Encoder::encode(UserData::gameState), EITHER});
    }
    // Then 500 chests of 10 items a level, until the run is past its limit.
    std::string pile = "<chest>";
    for (int i = 0; i < 10; ++i)
        pile += "<item type=\"0\" name=\"1\" level=\"2\"/>";
    pile += "</chest>";
    for (int level = 2; level < 20; ++level) {
        Amf3Value more = UserData::gameState["chestsByLevel"][level];
        for (int i = 0; i < 500; ++i)
            more.push(Amf3Value::parseXml(pile));
        Bytes bytes = Amf3Encoder::encode(UserData::gameState);
        if (bytes.size() > UserData::GAME_STATE_BYTES_LIMIT) break;
        shapes.push_back({"the planned run with piles of chests", false, bytes, EITHER});
    }
    size_t worstAccepted = 0;
    for (const auto& shape : shapes) {
        // Each load starts from the empty game, as a start does.
        clearStore();
        restart();
        const std::string& key =
            shape.settingsRecord ? UserData::SETTINGS_KEY : UserData::GAME_STATE_KEY;
        ASSERT_TRUE(store.write(key, shape.bytes));
        size_t peak = 0;
        {
            CountingHeap::Watch watch;
            restart();
            peak = watch.peakBytes();
        }
        size_t above = peak > empty ? peak - empty : 0;
        std::printf("%s of %s, %zu bytes: %.1f MB above the empty game\n", key.c_str(), shape.what,
                    shape.bytes.size(), static_cast<double>(above) / 1e6);
        EXPECT_LE(above, BOUND) << key << " of " << shape.what;
        bool kept = fileHolds(store.pathOf(key + ".bad"), shape.bytes);
        if (shape.accepted != EITHER) {
            EXPECT_EQ(kept, shape.accepted == NO) << key << " of " << shape.what;
        }
        if (!kept) worstAccepted = std::max(worstAccepted, above);
    }
    std::printf("worst accepted entry: %.1f MB above the empty game\n",
                static_cast<double>(worstAccepted) / 1e6);
}
