// Every picture the game asks for is drawn: the marked placeholder serves no class that the
// code names, that the picture registry lists or that the art list says is needed; it stays
// only for a damaged or missing sheet. And every race clip can be beheaded: it lies down as
// a corpse bleeding from the neck, and its head has a clip of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Library.h"
#include "runtime/AssetLibrary.h"
#include "runtime/MovieClip.h"

namespace {

const std::string SOURCE = VESSAMINE_SOURCE_DIR;

class DrawnClasses : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(lib.loadFolder(SOURCE + "/assets")) << lib.errorReport(); }
    // "" when the class is drawn by a real sheet, else what is wrong with it.
    std::string fault(const std::string& name) const {
        if (!lib.has(name)) return "missing";
        if (lib.isPlaceholder(name)) return "served by the placeholder";
        return "";
    }
    AssetLibrary lib;
};

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A quoted clip class name at text[i] (just after its opening quote), or "".
std::string quotedClass(const std::string& text, size_t i) {
    size_t j = i;
    if (j >= text.size() || text[j] < 'A' || text[j] > 'Z') return "";
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
        ++j;
    const std::string name = text.substr(i, j - i);
    const bool clip = name.size() > 2 && name.compare(name.size() - 2, 2, "MC") == 0;
    return clip && j < text.size() && text[j] == '"' ? name : "";
}

// Each clip class named by a string in the game's sources, with a file that names it.
std::map<std::string, std::string> clipsNamedInSources() {
    std::map<std::string, std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE + "/src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = readFile(entry.path());
        for (size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1))
            if (const std::string name = quotedClass(text, q + 1); !name.empty())
                named.emplace(name, entry.path().filename().string());
    }
    named.erase(AssetLibrary::PLACEHOLDER);
    return named;
}

// The class names of the art list of needed classes (its first word a line).
std::vector<std::string> classesListedAsNeeded() {
    std::vector<std::string> names;
    std::istringstream in(readFile(SOURCE + "/tools/placeholders.txt"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first.rfind("//", 0) != 0) names.push_back(first);
    }
    return names;
}

std::vector<std::string> registryClasses() {
    std::vector<std::string> names = {Library::HEART_GFX, Library::RUNE_GFX, Library::QUEST_GEM_GFX,
                                      Library::KEY_GFX};
    for (const auto* table :
         {&Library::WEAPON_GFX_CLASSES, &Library::ARMOUR_GFX_CLASSES,
          &Library::CHARACTER_GFX_CLASSES, &Library::CHARACTER_HEAD_GFX_CLASSES})
        for (const auto& name : *table)
            if (name != Library::GENERIC && name != Library::EMPTY) names.push_back(name);
    return names;
}

TEST_F(DrawnClasses, NoClassTheGameNamesIsServedByThePlaceholder) {
    const auto named = clipsNamedInSources();
    ASSERT_GT(named.size(), 100u) << "the scan found the sources";
    for (const auto& [name, file] : named)
        EXPECT_EQ(fault(name), "") << name << " (named in " << file << ")";
    for (const auto& name : registryClasses())
        EXPECT_EQ(fault(name), "") << name << " (in the picture registry)";
    const auto listed = classesListedAsNeeded();
    ASSERT_FALSE(listed.empty());
    for (const auto& name : listed)
        EXPECT_EQ(fault(name), "") << name << " (listed as needed)";
}

TEST_F(DrawnClasses, EveryRaceLiesDownBleedingAndLeavesAHead) {
    ASSERT_EQ(Library::CHARACTER_GFX_CLASSES.size(), Library::CHARACTER_HEAD_GFX_CLASSES.size())
        << "one head a race";
    for (size_t race = 0; race < Library::CHARACTER_GFX_CLASSES.size(); ++race) {
        const std::string& body = Library::CHARACTER_GFX_CLASSES[race];
        const std::string& head = Library::CHARACTER_HEAD_GFX_CLASSES[race];
        EXPECT_EQ(fault(head), "") << head << ", the head of " << body;
        ASSERT_EQ(fault(body), "") << body;
        auto clip = lib.newClip(body);
        ASSERT_TRUE(clip) << body;
        for (const char* corpse : {"corpse0", "corpse1"}) {
            ASSERT_TRUE(clip->gotoAndStop(corpse)) << body << " has no " << corpse;
            EXPECT_TRUE(clip->hasNamedPoint("blood")) << body << " " << corpse << " has no neck";
        }
    }
}

} // namespace
