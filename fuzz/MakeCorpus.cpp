// Writes the seed corpus of the record fuzzer: the game's own records (default profile,
// default run, a planned run with a pocket dungeon), one small value of every kind, and
// entries crafted as an attacker would (deep XML, shared values) to start from.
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

namespace {

// An element of the given root with 200,000 elements nested inside: 1.4 MB, a run entry.
Amf3Value deep(const std::string& root, const std::string& attributes) {
    // The attributes go in straight after the element name, so a caller passes them with a leading
    // space, or an empty string for none: "item" with " type=\"0\" name=\"1\"" opens as <item
    // type="0" name="1">.
    std::string text = "<" + root + attributes + ">";
    for (int i = 0; i < 200000; ++i)
        text += "<a>";
    for (int i = 0; i < 200000; ++i)
        text += "</a>";
    return Amf3Value::parseXml(text + "</" + root + ">");
}

// The value is built once, before the loop, and that one value is pushed count times; a string
// passed in is converted a single time. Nested calls give a list of lists, the shape used for the
// by-level fields below.
Amf3Value listOf(const Amf3Value& v, size_t count = 1) {
    Amf3Value l = Amf3Value::array();
    for (size_t i = 0; i < count; ++i)
        l.push(v);
    return l;
}

// Makes one field deep at a time: each is emptied, nulled or erased before the next is filled, so
// an entry that fails points to a single field.
template <typename Write> void writeCrafted(Write& write) {
    UserData::initGameState();
    Amf3Value run = UserData::gameState;
    run["player"]["xml"] = deep("character", " name=\"1\"");
    write("deep-player.amf", Amf3Encoder::encode(run));
    run["player"]["xml"] = nullptr;
    run["inventory"]["weapons"] = listOf(deep("item", " type=\"0\" name=\"1\""));
    write("deep-inventory.amf", Amf3Encoder::encode(run));
    run["inventory"]["weapons"] = Amf3Value::array();
    run["chestsByLevel"] = listOf(listOf(deep("chest", "")));
    write("deep-chests.amf", Amf3Encoder::encode(run));
    run.erase("chestsByLevel");
    run["monstersByLevel"] = listOf(listOf(deep("character", " name=\"2\"")));
    write("deep-monsters.amf", Amf3Encoder::encode(run));
    // One chest and one long name, each referred to a thousand times.
    UserData::initSettings();
    Amf3Value profile = UserData::settings;
    Amf3Value chest = Amf3Value::parseXml("<chest><item type=\"0\" name=\"1\"/></chest>");
    // The same chest fills both areas, 2000 entries in all.
    profile["areaContent"][0]["chests"] = listOf(chest, 1000);
    profile["areaContent"][1]["chests"] = listOf(chest, 1000);
    write("shared-chests.amf", Amf3Encoder::encode(profile));
    // Both areas are emptied again so that the next file repeats only names: 1000 of 60,000
    // characters, 60 MB if each were spelled out.
    profile["areaContent"][0]["chests"] = Amf3Value::array();
    profile["areaContent"][1]["chests"] = Amf3Value::array();
    profile["savedRuneNames"] = listOf(std::string(60000, 'r'), 1000);
    write("shared-names.amf", Amf3Encoder::encode(profile));
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "fuzz/corpus";
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        // A failed write is reported on stderr and the remaining files are still attempted; the
        // exit code is 0 either way.
        if (!LocalStore::writeFileAtomic(dir + "/" + name, bytes, nullptr))
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
    };
    // No root object runs here to decode the item tables, so they are loaded before any content is
    // planned.
    Item::decodeStats();
    Effect::BANNED_RANDOM_ENCHANTMENTS = {Effect::PORTAL, Effect::NULL_RUNE,
                                          Effect::CHAOS,  Effect::IDENTIFY,
                                          Effect::HOLY,   Effect::FEMALE_POLYMORPH};
    // The seeds are fixed so that a rerun draws the same numbers. UserData::random points at this
    // local, so nothing may draw from it after main returns.
    Rng general(5);
    UserData::random = &general;
    UserData::initSettings();
    UserData::initGameState();
    UserData::gameState["randomSeed"] = 123456789;
    // Both defaults are encoded before the planning and the flags below change the shared records.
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
    // 268435456 is one past the largest AMF3 integer, 268435455, so it has to be stored as a
    // double, while -5 fits as an integer.
    for (Amf3Value v : {Amf3Value(), Amf3Value(nullptr), Amf3Value(true), Amf3Value(-5),
                        Amf3Value(268435456), Amf3Value(0.5), Amf3Value("text"),
                        Amf3Value::parseXml("<a b=\"1\"><c/></a>"), Amf3Value::date(0)})
        kinds.push(v);
    // A named key beside the numbered entries gives the array both of its parts.
    kinds["key"] = "value";
    // Index 7 counts from the list above; a kind inserted before the XML moves it.
    kinds.push(kinds[7]); // a shared XML value
    write("kinds.amf", Amf3Encoder::encode(kinds));
    // Raw bytes bypass the encoder, so this file and the next stay the same when Amf3Encoder
    // changes.
    write("sealed.amf", {0x0A, 0x23, 0x03, 'P', 0x03, 'x', 0x03, 'y', 0x04, 0x01, 0x04, 0x02});
    write("xmldoc.amf", {0x07, 0x09, '<', 'b', '/', '>'});
    // Runs last because it initialises the run and the settings again.
    writeCrafted(write);
    return 0;
}
