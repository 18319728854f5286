#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"
#include "runtime/LocalStore.h"

// The fuzzer's seeds are real records: each reads, and writes back to the same bytes.
TEST(Amf3Corpus, EverySeedReadsAndWritesBackAlike) {
    std::string dir = std::string(VESSAMINE_SOURCE_DIR) + "/fuzz/corpus";
    DIR* d = ::opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int seeds = 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(LocalStore::readFile(dir + "/" + name, bytes, nullptr), LocalStore::OK) << name;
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
        ++seeds;
    }
    ::closedir(d);
    EXPECT_GE(seeds, 5);
}
