#pragma once
// The record fuzzer's seed corpus, read in name order so failures name the same seed each run.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "runtime/LocalStore.h"

inline std::vector<std::pair<std::string, std::vector<uint8_t>>> readFuzzCorpus() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    const std::filesystem::path dir = std::filesystem::path(VESSAMINE_SOURCE_DIR) / "fuzz/corpus";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::vector<uint8_t> bytes;
        if (LocalStore::readFile(entry.path().string(), bytes, nullptr) == LocalStore::OK)
            seeds.emplace_back(entry.path().filename().string(), std::move(bytes));
    }
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}
