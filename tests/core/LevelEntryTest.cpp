// Level entry as the save point of the run: what the first entry restores from a stored run,
// what a later entry stores, and the forms, triggers and walk-in order it sets up.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "CoreFixture.h"
#include "ai/Brain.h"
#include "engine/Balrog.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuOption.h"

namespace {

// Turns a value into comparable text: XML is printed raw, without indentation or line breaks, and
// anything else is walked by index, with a semicolon after the text of each element.
std::string text(const Amf3Value& v) {
    std::ostringstream out;
    if (v.isXml()) v.xml().print(out, "", pugi::format_raw);
    // The isXml test sits in the loop condition so that an XML value, already printed above, is
    // not walked as a list as well.
    for (size_t i = 0; !v.isXml() && i < v.size(); ++i)
        out << text(v[i]) << ";";
    return out.str();
}

// The four lists are labelled and taken in a fixed order, so two inventories can be compared as
// strings. The order of items within a list counts too.
std::string inventoryText(const Amf3Value& inventory) {
    std::string out;
    for (const char* list : {"weapons", "armour", "runes", "hearts"})
        out += std::string(list) + ":" + text(inventory[list]) + "|";
    return out;
}

// Reads the run's entry from the store itself, not from UserData::gameState, so comparing two
// results shows whether a save has changed the stored bytes.
std::vector<uint8_t> storedRun() {
    std::vector<uint8_t> bytes;
    LocalStore(UserData::STORE_NAME).read(UserData::GAME_STATE_KEY, bytes);
    return bytes;
}

// A run stored at level 3: a goblin-shaped rogue of level 4, hasted, holding the key and a
// sword, with her minion of level 4 under thorns.
void storeRun(const char* rogueXml = "<character characterNum=\"-1\" name=\"2\" type=\"1\" "
                                     "level=\"4\" rank=\"0\" xp=\"60\"><effect name=\"10\" "
                                     "level=\"2\" count=\"400\" source=\"4\"/></character>",
              const char* minionXml = "<character characterNum=\"-1\" name=\"21\" type=\"4\" "
                                      "level=\"4\" rank=\"0\"><effect name=\"6\" level=\"1\" "
                                      "count=\"300\" source=\"4\"/></character>") {
    // Edits the run in memory; nothing reaches the store until configure() calls store() after
    // prepare().
    Amf3Value& run = UserData::gameState;
    run["player"]["xml"] = Amf3Value::parseXml(rogueXml);
    run["player"]["health"] = 3;
    run["player"]["xp"] = 60;
    run["player"]["keyItem"] = true;
    // Level 3 with a last exit from level 2 by the stairs describes an ordinary descent, so the
    // resumed entry has a matching staircase to arrive at.
    run["player"]["currentLevel"] = 3;
    run["player"]["currentMapType"] = Map::MAIN_DUNGEON;
    run["player"]["previousLevel"] = 2;
    run["player"]["previousMapType"] = Map::MAIN_DUNGEON;
    run["player"]["previousPortalType"] = Portal::STAIRS;
    // A null minionXml leaves the minion record as it already was; it does not mark the minion as
    // lost.
    if (minionXml) {
        run["minion"]["xml"] = Amf3Value::parseXml(minionXml);
        run["minion"]["health"] = 5;
    }
    // The items are appended to the lists. ResumedRun looks them up again by the same numbers:
    // name 3 among the weapons and name 10 among the runes.
    run["inventory"]["weapons"].push(
        Amf3Value::parseXml("<item name=\"3\" type=\"0\" level=\"2\" location=\"0\"/>"));
    run["inventory"]["runes"].push(
        Amf3Value::parseXml("<item name=\"10\" type=\"2\" level=\"0\"/>"));
}

// Base of the level entry tests. A subclass describes its run by overriding prepare(), and the
// tests then move between levels with enterFrom() or begin again from the store with restart().
class LevelEntryFixture : public CoreFixture {
  protected:
    std::vector<std::string> traced;
    std::vector<uint8_t> runBeforePlay;
    // The order matters: prepare() shapes the records, store() writes them, and the snapshot is
    // then read back. A later difference from runBeforePlay therefore means that play has saved.
    void configure() override {
        Game::ONLINE = false;
        UserData::settings["randomSeed"] = 4242.0;
        prepare();
        store();
        runBeforePlay = storedRun();
    }
    // The empty default leaves the run as the base fixture set it up, which is what the tests of a
    // new run use.
    virtual void prepare() {}
    // The console shows its lines in capitals.
    std::string log() const {
        std::string out = game->console->log;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    }
    // Looks the player up on each call. A reference kept from before restart() or a game reset may
    // point to a player that is gone, so ask again afterwards.
    Player& rogue() { return *game->player; }
    // A later entry from the given level and passage.
    void enterFrom(int fromLevel, int fromType, int portalType, int level, int type) {
        // The last exit is kept in static members and has to be set before setLevel(), because the
        // entry uses it to choose the portal where she arrives.
        Player::previousLevel = fromLevel;
        Player::previousMapType = fromType;
        Player::previousPortalType = portalType;
        game->setLevel(level, type);
    }
    // Play again from the store, as after quitting the app.
    void restart() {
        // The old game goes first, then settings and run return to their defaults and the keys are
        // reset. Whatever progress the new game shows must therefore have come from the store, not
        // from memory left by the old one.
        game.reset();
        UserData::initSettings();
        UserData::initGameState();
        Key::resetForTests();
        game = std::make_unique<Game>();
        game->addedToStage();
    }
};

class ResumedRun : public LevelEntryFixture {
    void prepare() override { storeRun(); }
};

TEST_F(ResumedRun, FirstEntrySavesNothingAndRestoresThePair) {
    // The snapshot was taken before play, so equal bytes mean that resuming has not written the
    // run again.
    EXPECT_EQ(storedRun(), runBeforePlay) << "the first entry stores nothing";
    ASSERT_EQ(game->map->level, 3);
    EXPECT_EQ(game->deepestLevelReached, 3);
    Player& r = rogue();
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.name, Character::GOBLIN);
    EXPECT_EQ(r.type, Character::PLAYER);
    // The stored 3 must come back as it is; building a rogue of level 4 must not refill her
    // health.
    EXPECT_DOUBLE_EQ(r.health, 3);
    EXPECT_DOUBLE_EQ(r.xp, 60);
    EXPECT_TRUE(r.keyItem);
    EXPECT_TRUE(game->keyItemStatus->visible);
    ASSERT_EQ(r.effects.size(), 1u);
    EXPECT_EQ(r.effects[0]->name, Effect::HASTE);
    // The remaining count is restored in full: 400 was stored, and the entry itself uses up none
    // of it.
    EXPECT_EQ(r.effects[0]->count, 400);
    ASSERT_TRUE(game->minion);
    EXPECT_EQ(game->minion->level, 4);
    EXPECT_DOUBLE_EQ(game->minion->health, 5);
    ASSERT_EQ(game->minion->effects.size(), 1u);
    EXPECT_EQ(game->minion->effects[0]->name, Effect::THORNS);
    EXPECT_NE(log().find("welcome back " + r.nameToString() + " (dungeons:3)"), std::string::npos)
        << log();
    EXPECT_EQ(log().find("hasted"), std::string::npos) << "effects come back silently";
    // The greeting of a new run is not part of "welcome back ...", so this search fails on the
    // resumed greeting and proves that the other one was not printed as well.
    EXPECT_EQ(log().find("welcome " + r.nameToString()), std::string::npos);
}

// What she carries is restored on resume and stored again with every entry.
TEST_F(ResumedRun, TheCarriedItemsOutliveEverySave) {
    ASSERT_TRUE(game->gameMenu->inventoryList->getItem(3, Item::WEAPON));
    ASSERT_TRUE(game->gameMenu->inventoryList->getItem(10, Item::RUNE));
    // The expected text comes from the live list, not from the XML in storeRun(), so both sides of
    // the later comparisons have passed through the same toXML() form.
    const std::string carried = inventoryText(game->gameMenu->inventoryList->toXML());
    enterFrom(3, Map::MAIN_DUNGEON, Portal::STAIRS, 4, Map::MAIN_DUNGEON);
    enterFrom(4, Map::MAIN_DUNGEON, Portal::STAIRS, 5, Map::MAIN_DUNGEON);
    restart();
    EXPECT_EQ(game->map->level, 5);
    EXPECT_EQ(inventoryText(UserData::gameState["inventory"]), carried);
    EXPECT_EQ(inventoryText(game->gameMenu->inventoryList->toXML()), carried);
    // A further entry after the restart checks that a restored inventory is saved again intact,
    // not just one that was built up in the same session.
    enterFrom(5, Map::MAIN_DUNGEON, Portal::STAIRS, 4, Map::MAIN_DUNGEON);
    restart();
    EXPECT_EQ(inventoryText(UserData::gameState["inventory"]), carried);
}

class NewRun : public LevelEntryFixture {};

TEST_F(NewRun, ADescentStoresTheLevelBelowAndResumesAtItsUpStairs) {
    EXPECT_NE(log().find("welcome " + rogue().nameToString()), std::string::npos) << log();
    EXPECT_EQ(storedRun(), runBeforePlay);
    enterFrom(1, Map::MAIN_DUNGEON, Portal::STAIRS, 2, Map::MAIN_DUNGEON);
    enterFrom(2, Map::MAIN_DUNGEON, Portal::STAIRS, 3, Map::MAIN_DUNGEON);
    EXPECT_EQ(game->lastTrackEvent[3], "dungeons:3");
    // This refers into the live run record, which restart() sets up anew, so it is read before
    // that call and not used after it.
    const Amf3Value& p = UserData::gameState["player"];
    EXPECT_EQ(p["currentLevel"].toInt(), 3);
    EXPECT_EQ(p["previousLevel"].toInt(), 2);
    EXPECT_TRUE(p["xml"].isXml());
    EXPECT_NE(storedRun(), runBeforePlay);
    // The wound comes after the entry to level 3 has saved, so it is not part of the stored run.
    rogue().applyDamage(3, "test");
    const double hurt = rogue().health;
    restart();
    ASSERT_EQ(game->map->level, 3);
    ASSERT_TRUE(game->entrance);
    EXPECT_EQ(game->entrance->type, Portal::STAIRS);
    EXPECT_EQ(game->entrance->targetLevel, 2) << "she comes back by the up stairs";
    EXPECT_EQ(*game->map->start, Pixel(game->entrance->mapX, game->entrance->mapY));
    // An upper limit on the restored health. If she entered with 10 and lost 3, hurt is 7 and a
    // restored 10 passes, since 7 is above 6.9999; a restored 11 would fail. The extra 0.0001
    // absorbs rounding.
    EXPECT_GT(hurt, rogue().health - 3.0001) << "the health stored is that on leaving";
    EXPECT_NE(log().find("welcome back " + rogue().nameToString() + " (dungeons:3)"),
              std::string::npos);
    // Continuing at 3 makes 3 the deepest level, whatever was reached before.
    EXPECT_EQ(game->deepestLevelReached, 3);
}

TEST_F(NewRun, EveryLaterEntryPutsThePairOnTheStartAndBackOnThePlayerSide) {
    auto monster = std::make_shared<Monster>(nullptr, 40, 40, Character::ORC, 2);
    // The monster has to be among the level's entities for the level change to find it and dismiss
    // its effects.
    game->entities.push_back(monster);
    Effect::create(Effect::SLOW, 2, Effect::THROWN, monster, 200);
    Effect::create(Effect::HASTE, 2, Effect::EATEN, game->player, 200);
    auto stale = game->entrance;
    enterFrom(1, Map::MAIN_DUNGEON, Portal::STAIRS, 2, Map::MAIN_DUNGEON);
    EXPECT_TRUE(monster->effects.empty()) << "left behind, its effects are dismissed";
    EXPECT_EQ(rogue().effects.size(), 1u) << "hers go on";
    EXPECT_NE(game->entrance, stale);
    // Comparing whole vectors checks the order, player before minion, and also that no characters
    // from the level left behind remain and that neither of the pair is listed twice.
    const std::vector<std::shared_ptr<Character>> side = {game->player, game->minion};
    EXPECT_EQ(Brain::playerCharacters, side);
    const Pixel start = *game->map->start;
    EXPECT_EQ(rogue().mapX, start.x);
    EXPECT_EQ(rogue().mapY, start.y);
    EXPECT_EQ(game->minion->enterCount, Minion::ENTER_DELAY);
    EXPECT_TRUE(game->gameMenu->saveSettingsOption->active);
    enterFrom(2, Map::MAIN_DUNGEON, Portal::STAIRS, Map::OVERWORLD, Map::AREA);
    EXPECT_FALSE(game->gameMenu->saveSettingsOption->active) << "no saving settings in an area";
}

TEST_F(NewRun, TheTestBedHoldsOnAndRecordsItsOwnPortal) {
    game->setLevel(-1, Map::MAIN_DUNGEON);
    // The second call asks for level 3, yet the map must stay at -1: once in the test bed, a level
    // change leads back into it.
    game->setLevel(3, Map::MAIN_DUNGEON);
    EXPECT_EQ(game->map->level, -1);
    EXPECT_EQ(Player::previousLevel, -1);
    EXPECT_EQ(Player::previousMapType, Map::MAIN_DUNGEON);
    EXPECT_EQ(Player::previousPortalType, Portal::PORTAL);
}

// Whichever last exit is recorded, she enters by a portal of this level.
TEST_F(NewRun, AnUnmatchedLastExitEntersAtTheStart) {
    // The first two exits, a portal from level 7 and one from an item dungeon, are not the usual
    // ways into level 3. The third, down the stairs from level 2, is the ordinary descent and must
    // keep the same rule.
    for (auto [from, type, portal] : {std::tuple{7, Map::MAIN_DUNGEON, Portal::PORTAL},
                                      std::tuple{9, Map::ITEM_DUNGEON, Portal::PORTAL},
                                      std::tuple{2, Map::MAIN_DUNGEON, Portal::STAIRS}}) {
        enterFrom(from, type, portal, 3, Map::MAIN_DUNGEON);
        ASSERT_TRUE(game->entrance) << from;
        EXPECT_EQ(*game->map->start, Pixel(game->entrance->mapX, game->entrance->mapY)) << from;
        // The search compares pointers, so an entrance left over from the previous level would
        // fail even if it lay on the same cell.
        EXPECT_NE(std::find(game->portals.begin(), game->portals.end(), game->entrance),
                  game->portals.end())
            << "a portal of this level";
    }
}

// Two ways to have lost the minion: recordFalse puts false in the run in place of her record,
// while consumed sets a flag in the settings and leaves her record in the stored run.
struct LostMinionCase {
    const char* name;
    bool recordFalse, consumed;
};

class LostMinion : public LevelEntryFixture, public ::testing::WithParamInterface<LostMinionCase> {
    void prepare() override {
        storeRun();
        // The assignment replaces the whole minion object, so the XML and health written by
        // storeRun() go with it.
        if (GetParam().recordFalse) UserData::gameState["minion"] = false;
        UserData::settings["minionConsumed"] = GetParam().consumed;
    }
};

TEST_P(LostMinion, NoMinionNoSummonAndTheRecordStaysFalse) {
    EXPECT_FALSE(game->minion);
    EXPECT_FALSE(game->minionHealthBar->visible);
    EXPECT_FALSE(game->gameMenu->summonOption->active);
    // Level 4 shows that the stored run was resumed, so the minion is not missing merely because a
    // new run was started.
    EXPECT_EQ(rogue().level, 4);
    enterFrom(3, Map::MAIN_DUNGEON, Portal::STAIRS, 4, Map::MAIN_DUNGEON);
    EXPECT_FALSE(game->minion);
    // Read after a later entry has saved. The record must be the boolean false itself, not an
    // absent value or an object. In the consumed case it began as a full record, so it has to have
    // been replaced on the way.
    const Amf3Value& record = UserData::gameState["minion"];
    EXPECT_TRUE(record.isBool() && !record.toBool());
}

INSTANTIATE_TEST_SUITE_P(Runs, LostMinion,
                         ::testing::Values(LostMinionCase{"died", true, false},
                                           LostMinionCase{"consumed", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored run still describes a healthy pair; the playerConsumed setting alone has to override
// it.
class ConsumedRogue : public LevelEntryFixture {
    void prepare() override {
        storeRun();
        UserData::settings["playerConsumed"] = true;
    }
};

TEST_F(ConsumedRogue, SheStaysInactiveWithoutAMinionAndTheConsumedMenuOpens) {
    EXPECT_FALSE(rogue().active);
    EXPECT_FALSE(game->minion);
    // Both greetings contain "welcome", so this rules out the one for a new run and the one for a
    // resumed run together.
    EXPECT_EQ(log().find("welcome"), std::string::npos);
    EXPECT_FALSE(game->playerHealthBar->visible);
    EXPECT_FALSE(game->endGameEvent);
}

// Stored values no table could hold fall back to a new run's, each with a trace line.
TEST_F(NewRun, OutOfRangeStoredFieldsTakeTheirDefaults) {
    // A row spoils a single stored value and lists what the entry must make of it. The fields up
    // to previousPortalType are the input, and those from level on are the expected result.
    struct Case {
        const char* field;
        const char* rogueXml;
        double health;
        int previousLevel, previousMapType, previousPortalType;
        // A bad exit level or map type replaces the whole exit: 60 with map type 0, or 5 with map
        // type 2, gives level 0, map type 2 and portal type 0. A bad portal type is replaced
        // alone: exit 2, 0, 9 becomes 2, 0, 0.
        int level, race, entryLevel, entryMapType, entryPortalType;
    } cases[] = {
        {"level", "<character name=\"3\" type=\"1\" level=\"99\"/>", 0, 2, 0, 0, 1, 3, 2, 0, 0},
        {"race", "<character name=\"40\" type=\"2\" level=\"3\"/>", 0, 2, 0, 0, 3, 0, 2, 0, 0},
        {"race text", "<character name=\"orc\" level=\"2\"/>", 0, 2, 0, 0, 2, 0, 2, 0, 0},
        {"health", "<character name=\"0\" level=\"2\"/>", -4, 2, 0, 0, 2, 0, 2, 0, 0},
        {"map type", "<character name=\"0\" level=\"2\"/>", 0, 2, 7, 0, 2, 0, 0, 2, 0},
        {"exit level", "<character name=\"0\" level=\"2\"/>", 0, 60, 0, 0, 2, 0, 0, 2, 0},
        {"area level", "<character name=\"0\" level=\"2\"/>", 0, 5, 2, 0, 2, 0, 0, 2, 0},
        {"portal type", "<character name=\"0\" level=\"2\"/>", 0, 2, 0, 9, 2, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Fetched again on each pass, because the reset below may replace the record that an
        // earlier reference pointed into.
        Amf3Value& p = UserData::gameState["player"];
        p["xml"] = Amf3Value::parseXml(c.rogueXml);
        p["health"] = c.health;
        p["previousLevel"] = c.previousLevel;
        p["previousMapType"] = c.previousMapType;
        p["previousPortalType"] = c.previousPortalType;
        // The level to enter stays valid in each row, so the trace line can be put down to the one
        // field under test.
        p["currentLevel"] = 2;
        p["currentMapType"] = 0;
        std::vector<std::string> lines;
        // The callback is static and captures lines by reference. It has to be cleared before this
        // pass ends, and it is cleared ahead of the ASSERT below, which could leave the test
        // early.
        Game::trace = [&](const std::string& line) { lines.push_back(line); };
        game->state = Game::GAME;
        game->reset(false);
        Game::trace = nullptr;
        ASSERT_TRUE(game->player);
        EXPECT_EQ(rogue().level, c.level);
        EXPECT_EQ(rogue().name, c.race);
        // The stored type does not decide this: one row says type 2 and others give none, yet she
        // is still the player.
        EXPECT_EQ(rogue().type, Character::PLAYER);
        EXPECT_GT(rogue().health, 0);
        // Stored health of 0 and of -4 both end as full health, so neither can bring her back
        // dead.
        EXPECT_EQ(rogue().health, rogue().totalHealth);
        EXPECT_EQ(Player::previousLevel, c.entryLevel);
        EXPECT_EQ(Player::previousMapType, c.entryMapType);
        EXPECT_EQ(Player::previousPortalType, c.entryPortalType);
        const bool said = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("out of range") != std::string::npos;
        });
        EXPECT_TRUE(said);
    }
}

class AreaForms : public LevelEntryFixture {};

TEST_F(AreaForms, TheOverworldMakesThePairHumanAgainAndTheDungeonUndoesIt) {
    struct Case {
        const char* what;
        int rogueRace, minionRace;
        bool husband;
        // The text that the entry must print, or null when nobody changes form and no reverting
        // line may appear.
        const char* line;
        int minionAfter;
    } cases[] = {
        {"as she is", Character::ROGUE, Character::SKELETON, false, nullptr, Character::SKELETON},
        {"polymorphed", Character::ORC, Character::SKELETON, false, " reverts to human form",
         Character::SKELETON},
        {"a living minion", Character::ROGUE, Character::TROLL, false, " reverts to undead form",
         Character::SKELETON},
        {"the husband", Character::ROGUE, Character::SKELETON, true, " reverts to human form",
         Character::HUSBAND},
    };
    // The pair is carried over from one row to the next, so both races and the husband flag are
    // set anew before each entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserData::gameState["husband"] = c.husband;
        rogue().changeName(c.rogueRace);
        game->minion->changeName(c.minionRace);
        // Cleared after the changes of form, so the searches below see what the entry itself
        // printed.
        game->console->log.clear();
        enterFrom(1, Map::MAIN_DUNGEON, Portal::STAIRS, Map::OVERWORLD, Map::AREA);
        EXPECT_EQ(rogue().name, Character::ROGUE);
        EXPECT_EQ(game->minion->name, c.minionAfter);
        if (c.line) {
            EXPECT_NE(log().find(c.line), std::string::npos) << log();
        } else {
            EXPECT_EQ(log().find("reverts"), std::string::npos) << log();
        }
        EXPECT_FALSE(Game::renderer->lightBitmap->visible);
        EXPECT_FALSE(game->miniMap->visible);
        // Going back to the dungeon brings back the light and the mini map, but does not undo the
        // minion's form: in the last row it is still the husband.
        enterFrom(Map::OVERWORLD, Map::AREA, Portal::STAIRS, 1, Map::MAIN_DUNGEON);
        EXPECT_TRUE(Game::renderer->lightBitmap->visible);
        EXPECT_TRUE(game->miniMap->visible);
        EXPECT_EQ(game->minion->name, c.minionAfter);
    }
}

TEST_F(AreaForms, TheUnderworldHealsTheUndead) {
    for (bool undead : {false, true}) {
        rogue().undead = undead;
        game->minion->undead = undead;
        // Health is put down to 1 on each pass, so being full afterwards can only come from the
        // entry.
        rogue().health = 1;
        game->minion->health = 1;
        enterFrom(11, Map::MAIN_DUNGEON, Portal::PORTAL, Map::UNDERWORLD, Map::AREA);
        // Comparing with the flag tests both directions: the undead must be filled up, and the
        // living must not be.
        EXPECT_EQ(rogue().health == rogue().totalHealth, undead);
        EXPECT_EQ(game->minion->health == game->minion->totalHealth, undead);
    }
}

// The amulet and the husband arm the ending events, each in its own area.
TEST_F(AreaForms, EndGameTriggers) {
    // The rows amount to two rules. The underworld arms the ending for the amulet with a minion,
    // unless the husband is already back; the overworld arms it for the amulet alone, or for the
    // husband with a minion. An ordinary dungeon level does not arm it even when she has all
    // three.
    struct Case {
        int level, type;
        bool amulet, minion, husband, armed;
    } cases[] = {
        {Map::UNDERWORLD, Map::AREA, true, true, false, true},
        {Map::UNDERWORLD, Map::AREA, true, true, true, false},
        {Map::UNDERWORLD, Map::AREA, true, false, false, false},
        {Map::UNDERWORLD, Map::AREA, false, true, false, false},
        {Map::OVERWORLD, Map::AREA, false, true, true, true},
        {Map::OVERWORLD, Map::AREA, true, false, false, true},
        {Map::OVERWORLD, Map::AREA, false, true, false, false},
        {Map::OVERWORLD, Map::AREA, false, false, true, false},
        {4, Map::MAIN_DUNGEON, true, true, true, false},
    };
    auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
    // This second owner keeps the minion alive through the rows that set game->minion to null, so
    // later rows can put the same one back.
    auto keptMinion = game->minion;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.amulet << c.minion << c.husband);
        InventoryMenuList& inventory = *game->gameMenu->inventoryList;
        // Emptied for each row, or the amulet from an earlier row would still be carried in those
        // meant to go without it.
        inventory.reset();
        if (c.amulet) inventory.addItem(amulet);
        UserData::gameState["husband"] = c.husband;
        game->minion = c.minion ? keptMinion : nullptr;
        // Starts as the opposite of the expected value, so the entry has to set the flag in one
        // direction and clear it in the other; a value left untouched would fail.
        game->endGameEvent = !c.armed;
        enterFrom(2, Map::MAIN_DUNGEON, Portal::STAIRS, c.level, c.type);
        EXPECT_EQ(game->endGameEvent, c.armed);
    }
}

// The boss waiting at the top of the stairs walks in ahead of her when she comes down.
class BossWalkIn : public LevelEntryFixture {
  protected:
    // Has to be called before each entry, because leaving the level writes the boss back into this
    // record with whatever state it has by then.
    static void waitAtTheStairs() {
        UserData::gameState["balrog"]["mapLevel"] = 3;
        UserData::gameState["balrog"]["xml"] = Amf3Value::parseXml(
            "<character characterNum=\"-1\" name=\"20\" type=\"2\" level=\"1\" rank=\"2\" "
            "levelState=\"1\"/>");
    }
};

TEST_F(BossWalkIn, FirstWhenSheComesDownAfterIt) {
    struct Case {
        int from;
        bool bossFirst;
    } cases[] = {{2, true}, {4, false}};
    // Coming from 2 she uses the stairs the boss is waiting on and follows it in; coming from 4
    // she arrives from below and does not have to wait for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        waitAtTheStairs();
        enterFrom(c.from, Map::MAIN_DUNGEON, Portal::STAIRS, 3, Map::MAIN_DUNGEON);
        ASSERT_TRUE(game->balrog);
        ASSERT_TRUE(game->entrance);
        EXPECT_EQ(game->entrance->targetLevel, c.from);
        EXPECT_EQ(game->balrog->mapX, game->map->start->x);
        if (c.bossFirst) {
            EXPECT_EQ(game->balrog->state, Character::ENTERING);
            EXPECT_EQ(rogue().enterCount, Player::ENTER_DELAY);
            // With the boss in front, the queue moves back one place: the rogue waits one delay
            // and the minion two, where normally she walks in at once and the minion waits one.
            EXPECT_EQ(game->minion->enterCount, 2 * Minion::ENTER_DELAY);
        } else {
            EXPECT_NE(game->balrog->state, Character::ENTERING);
            EXPECT_EQ(rogue().state, Character::ENTERING);
            EXPECT_EQ(rogue().looking, Character::LEFT) << "coming up she faces left";
            EXPECT_EQ(game->minion->enterCount, Minion::ENTER_DELAY);
        }
        // Left behind, the boss goes back into its record and off the level.
        enterFrom(3, Map::MAIN_DUNGEON, Portal::STAIRS, 5, Map::MAIN_DUNGEON);
        EXPECT_FALSE(game->balrog);
        EXPECT_TRUE(UserData::gameState["balrog"]["xml"].isXml());
    }
}

} // namespace
