#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

#include "../fuzz/RecordCheck.h"
#include "runtime/LocalStore.h"

// The record fuzzer's seed corpus, run as an ordinary test: every rule the fuzzer checks
// holds for each seed, and for each seed cut short and with a byte flipped.
TEST(RecordCorpus, EverySeedKeepsTheLoaderRules) {
    std::string dir = std::string(VESSAMINE_SOURCE_DIR) + "/fuzz/corpus";
    DIR* d = ::opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int seeds = 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(LocalStore::readFile(dir + "/" + name, bytes, nullptr), LocalStore::OK) << name;
        ++seeds;
        EXPECT_EQ(checkRecordBytes(bytes.data(), bytes.size()), "") << name;
        for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
            EXPECT_EQ(checkRecordBytes(bytes.data(), cut), "") << name << " cut at " << cut;
        for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 40) {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] ^= 0x5A;
            EXPECT_EQ(checkRecordBytes(flipped.data(), flipped.size()), "") << name << " at " << at;
        }
    }
    ::closedir(d);
    EXPECT_GE(seeds, 5);
}
