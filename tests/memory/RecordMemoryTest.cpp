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
    for (size_t limit : {2 * MiB, 8 * MiB, 32 * MiB, 128 * MiB}) {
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
    for (size_t limit : {MiB / 16, 1 * MiB, 4 * MiB}) {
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
