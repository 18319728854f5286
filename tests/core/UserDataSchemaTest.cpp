/*
 * Feeds hand-written XML elements and small records to the UserDataSchema cleaners and checks what
 * they let through. An element cleaner hands back the cleaned value, or an undefined one as its
 * refusal. The record cleaners work key by key: they return false only for something that is not a
 * record at all, and otherwise fill the output and list the keys they turned down. Both tests are
 * driven mostly by tables that place a value on each side of a limit.
 */
#include <gtest/gtest.h>

#include "UserDataSchema.h"

namespace {

Amf3Value xml(const char* text) {
    return Amf3Value::parseXml(text);
}

// Counts direct children only, whatever their element name; the value must hold XML.
size_t childCount(const Amf3Value& v) {
    size_t n = 0;
    for (auto c : v.xml().children())
        n += c ? 1 : 0;
    return n;
}

} // namespace

// Ids and levels inside stored elements index the game's tables: each is range-checked.
TEST(UserDataSchema, StoredElementsAreRangeChecked) {
    using Clean = Amf3Value (*)(const Amf3Value&);
    // The function pointer lets one table drive five cleaners. Many rows come in pairs around a
    // limit: for type 0, name 23 passes and 24 is refused; for type 1, 20 passes and 21 is
    // refused. The level limit is not the same for all items: 21 is too high for name 3 of type 0,
    // yet name 18 of type 1 may reach 22. An item without a level is accepted.
    struct Row {
        Clean clean;
        const char* text;
        bool accepted;
    } rows[] = {
        {UserDataSchema::cleanItem, "<item name=\"23\" type=\"0\" level=\"20\"/>", true},
        {UserDataSchema::cleanItem, "<item name=\"24\" type=\"0\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"20\" type=\"1\"/>", true},
        {UserDataSchema::cleanItem, "<item name=\"21\" type=\"1\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"18\" type=\"1\" level=\"22\"/>", true},
        {UserDataSchema::cleanItem, "<item name=\"18\" type=\"1\" level=\"23\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"20\" type=\"2\"/>", true},
        {UserDataSchema::cleanItem, "<item name=\"22\" type=\"3\"/>", true},
        {UserDataSchema::cleanItem, "<item name=\"1\" type=\"4\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"0\" type=\"6\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"3\" type=\"0\" level=\"21\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"x\" type=\"0\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"3\" type=\"0\" level=\"2.5\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"3\" type=\"0\" holyState=\"4\"/>", false},
        {UserDataSchema::cleanItem, "<item name=\"-1\" type=\"0\"/>", false},
        {UserDataSchema::cleanItem, "<weapon name=\"3\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"22\" type=\"2\" level=\"20\"/>", true},
        {UserDataSchema::cleanCharacter, "<character name=\"23\" type=\"2\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"1\" level=\"21\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"1\" level=\"-2\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"1\" rank=\"3\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"1\" questVictim=\"yes\"/>", false},
        {UserDataSchema::cleanCharacter, "<character name=\"1\" xp=\"12.5\" questVictim=\"true\"/>",
         true},
        {UserDataSchema::cleanPortal, "<portal type=\"1\" targetLevel=\"1\" targetType=\"2\"/>",
         true},
        {UserDataSchema::cleanPortal, "<portal type=\"1\" targetLevel=\"2\" targetType=\"2\"/>",
         false},
        {UserDataSchema::cleanPortal, "<portal type=\"1\" targetLevel=\"1001\" targetType=\"0\"/>",
         false},
        {UserDataSchema::cleanPortal, "<portal type=\"5\" targetLevel=\"1\" targetType=\"0\"/>",
         false},
        {UserDataSchema::cleanHotKey,
         "<hotKey><branch selection=\"63\" name=\"a\" context=\"null\"/></hotKey>", true},
        {UserDataSchema::cleanHotKey, "<hotKey><branch selection=\"64\" name=\"a\"/></hotKey>",
         false},
        {UserDataSchema::cleanHotKey, "<hotKey><branch name=\"a\"/></hotKey>", false},
        {UserDataSchema::cleanHotKey, "<hotKey/>", false},
        {UserDataSchema::cleanHotKey, "<hotKey><branch selection=\"1\"><x/></branch></hotKey>",
         false},
        {UserDataSchema::cleanQuest, "<quest name=\"kill\" type=\"0\" num=\"12\" xpReward=\"40\"/>",
         true},
        {UserDataSchema::cleanQuest, "<quest type=\"99\"/>", false},
    };
    for (const auto& r : rows) {
        Amf3Value out = r.clean(xml(r.text));
        // Undefined is the only sign of refusal, so the row's flag is compared with its absence.
        EXPECT_EQ(!out.isUndefined(), r.accepted) << r.text;
    }
    EXPECT_TRUE(UserDataSchema::cleanItem(Amf3Value("<item/>")).isUndefined()) << "text is not XML";

    // Bad children are dropped, the rest kept in order.
    Amf3Value chest = UserDataSchema::cleanChest(
        xml("<chest><item name=\"1\" type=\"0\"/><item name=\"99\" type=\"0\"/>"
            "<item name=\"2\" type=\"2\"><effect name=\"25\" level=\"1\"/><effect name=\"3\" "
            "level=\"2\"/></item></chest>"));
    ASSERT_FALSE(chest.isUndefined());
    // Three items go in and the one named 99 is lost, because type 0 ends at 23.
    ASSERT_EQ(childCount(chest), 2u);
    // Cleaning reaches nested elements too: the last item goes in with two effects and comes out
    // with one, without the item itself being refused.
    EXPECT_EQ(childCount(Amf3Value::fromXml(chest.xml().last_child())), 1u);
}

// Type counts as much as range: the text "4" is no menu speed, and the number 0 is no substitute
// for false. A seed must be a whole number that fits 32 unsigned bits, so 4294967295 passes and
// 4294967296 does not; both are written as doubles because an int cannot hold them.
TEST(UserDataSchema, RecordKeysKeepTheirTypesAndRanges) {
    struct Row {
        const char* key;
        Amf3Value value;
        bool accepted;
    } rows[] = {
        {"livesAvailable", 3, true},
        {"livesAvailable", 4, false},
        {"livesAvailable", -1, false},
        {"consoleScrollDir", 1, true},
        {"consoleScrollDir", 0, false},
        {"randomSeed", 4294967295.0, true},
        {"randomSeed", 4294967296.0, false},
        {"randomSeed", -1, false},
        {"randomSeed", 1.5, false},
        {"menuMoveSpeed", "4", false},
        {"music", 0, false},
        {"music", false, true},
        {"customKeys", Amf3Value::array(), false},
        {"areaContent", Amf3Value::array(), false},
        {"specialItemChest", nullptr, false},
    };
    for (const auto& r : rows) {
        // Each record holds a single key, so an entry in the rejected list can only be about that
        // key.
        Amf3Value record = Amf3Value::object();
        record[r.key] = r.value;
        Amf3Value out;
        std::vector<std::string> rejected;
        // The call succeeds even when the key is refused: a bad value costs its own key, not the
        // whole record.
        ASSERT_TRUE(UserDataSchema::cleanSettings(record, out, rejected));
        EXPECT_EQ(out.has(r.key), r.accepted) << r.key;
        EXPECT_EQ(rejected.empty(), r.accepted) << r.key;
    }
    Amf3Value out;
    std::vector<std::string> rejected;
    // An array or a plain text in place of the keyed record fails as a whole, since there are no
    // keys to judge one by one.
    EXPECT_FALSE(UserDataSchema::cleanSettings(Amf3Value::array(), out, rejected));
    EXPECT_FALSE(UserDataSchema::cleanGameState(Amf3Value("record"), out, rejected));
}
