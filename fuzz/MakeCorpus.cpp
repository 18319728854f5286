// Writes the seed corpus of the record fuzzer: the game's own records (default profile,
// default run, a planned run with a pocket dungeon) and one small value of every kind.
// Run from the repository root after changing the records: fuzz_corpus fuzz/corpus
#include <cstdio>
#include <string>

#include "UserData.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "level/Content.h"
#include "level/Map.h"
#include "runtime/Amf3Encoder.h"
#include "runtime/LocalStore.h"
#include "util/Rng.h"

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "fuzz/corpus";
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (!LocalStore::writeFileAtomic(dir + "/" + name, bytes, nullptr))
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
    };
    Item::decodeStats();
    Effect::BANNED_RANDOM_ENCHANTMENTS = {Effect::PORTAL, Effect::NULL_RUNE,
                                          Effect::CHAOS,  Effect::IDENTIFY,
                                          Effect::HOLY,   Effect::FEMALE_POLYMORPH};
    Rng general(5);
    UserData::random = &general;
    UserData::initSettings();
    UserData::initGameState();
    UserData::gameState["randomSeed"] = 123456789;
    write("settings-default.amf", Amf3Encoder::encode(UserData::settings));
    write("run-default.amf", Amf3Encoder::encode(UserData::gameState));
    Map::random.r = 42;
    Content content;
    content.setItemDungeonContent(
        Amf3Value::parseXml("<item name=\"6\" type=\"0\" level=\"3\"><effect name=\"1\" "
                            "level=\"2\"/></item>"),
        4, Map::MAIN_DUNGEON);
    UserData::gameState["itemDungeonContent"]["seed"] = 99;
    UserData::gameState["visitedHash"] = Amf3Value::object();
    UserData::gameState["visitedHash"]["dungeons"] = true;
    write("run-planned.amf", Amf3Encoder::encode(UserData::gameState));
    UserData::settings["hasDied"] = true;
    UserData::settings["ascended"] = true;
    write("settings-ascended.amf", Amf3Encoder::encode(UserData::settings));

    Amf3Value kinds = Amf3Value::array();
    for (Amf3Value v : {Amf3Value(), Amf3Value(nullptr), Amf3Value(true), Amf3Value(-5),
                        Amf3Value(268435456), Amf3Value(0.5), Amf3Value("text"),
                        Amf3Value::parseXml("<a b=\"1\"><c/></a>"), Amf3Value::date(0)})
        kinds.push(v);
    kinds["key"] = "value";
    kinds.push(kinds[7]); // a shared XML value
    write("kinds.amf", Amf3Encoder::encode(kinds));
    write("sealed.amf", {0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x03, 'y', 0x04, 0x01, 0x04, 0x02});
    write("xmldoc.amf", {0x07, 0x09, '<', 'b', '/', '>'});
    return 0;
}
