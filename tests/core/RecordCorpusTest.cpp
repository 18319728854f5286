#include <gtest/gtest.h>

#include <string>

#include "../fuzz/RecordCheck.h"
#include "FuzzCorpus.h"

// The record fuzzer's seed corpus, run as an ordinary test: every rule the fuzzer checks
// holds for each seed, and for each seed cut short and with a byte flipped.
TEST(RecordCorpus, EverySeedKeepsTheLoaderRules) {
    const auto seeds = readFuzzCorpus();
    for (const auto& [name, bytes] : seeds) {
        EXPECT_EQ(checkRecordBytes(bytes.data(), bytes.size()), "") << name;
        for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
            EXPECT_EQ(checkRecordBytes(bytes.data(), cut), "") << name << " cut at " << cut;
        for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 40) {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] ^= 0x5A;
            EXPECT_EQ(checkRecordBytes(flipped.data(), flipped.size()), "") << name << " at " << at;
        }
    }
    EXPECT_GE(seeds.size(), 5u);
}
