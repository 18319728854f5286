#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"

// The fuzzer's seeds are real records: each reads, and writes back to the same bytes.
TEST(Amf3Corpus, EverySeedReadsAndWritesBackAlike) {
    const auto seeds = readFuzzCorpus();
    for (const auto& [name, bytes] : seeds) {
        // Crafted hostile entries may be refused; the record corpus test checks those.
        if (name.rfind("deep-", 0) == 0 || name.rfind("shared-", 0) == 0) continue;
        Amf3Value v;
        std::string error;
        ASSERT_TRUE(Amf3Decoder::decode(bytes, v, &error)) << name << ": " << error;
        // The legacy XML document marker is written back as the XML marker.
        if (bytes[0] != Amf3Encoder::XML_DOC_MARKER) {
            EXPECT_EQ(Amf3Encoder::encode(v), bytes) << name;
        }
        Amf3Value back;
        ASSERT_TRUE(Amf3Decoder::decode(Amf3Encoder::encode(v), back)) << name;
        EXPECT_TRUE(back.equals(v)) << name;
    }
    EXPECT_GE(seeds.size(), 5u);
}
