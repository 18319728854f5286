#pragma once
// The hash the golden catalogues write: FNV-1a over 32-bit words, in hexadecimal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/TileLayerBuilder.h"

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

inline std::string hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// A layout's size and pixels.
inline std::string hashLayout(const BitmapData& b) {
    Fnv f;
    f.add(static_cast<uint32_t>(b.width()));
    f.add(static_cast<uint32_t>(b.height()));
    for (int i = 0; i < b.width() * b.height(); ++i)
        f.add(b.data()[i]);
    return hex(f.h);
}

// A tile layer by the ids its cells hold alone.
inline std::string hashGrid(const TileLayerBuilder::TileGrid& g) {
    Fnv f;
    f.add(static_cast<uint32_t>(g.size()));
    for (auto& row : g) {
        f.add(static_cast<uint32_t>(row.size()));
        for (const MapCell& c : row)
            f.add(static_cast<uint32_t>(c.id()));
    }
    return hex(f.h);
}

// Compares a catalogue's lines with its committed fixture, or, with VESSAMINE_REGEN_GOLDEN
// set, rewrites the fixture and skips.
inline void compareWithFixture(const std::string& path, const std::string& header,
                               const std::vector<std::string>& now) {
    if (std::getenv("VESSAMINE_REGEN_GOLDEN")) {
        std::ofstream out(path);
        out << header;
        for (auto& l : now)
            out << l << '\n';
        ASSERT_TRUE(out.good()) << "could not write " << path;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "missing fixture " << path;
    std::vector<std::string> golden;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') golden.push_back(l);
    ASSERT_EQ(golden.size(), now.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], golden[i]) << path << " line " << i;
}
