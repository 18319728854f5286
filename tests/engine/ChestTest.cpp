// Chests on a text level: opening with each pick-up line in order, a gnoll's scavenging, the
// level's count, the mimic roll by level and map type, and a mimic rising with the loot.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Chest.h"
#include "engine/FeatureRoomFixture.h"
#include "engine/Item.h"
#include "engine/Monster.h"
#include "gfx/LightMap.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"

namespace {

using namespace features;

// Each test builds a room, puts a chest on row 4, and then either steps the rogue or calls the
// chest directly. A test that needs a certain roll scripts the draw first.
class Chests : public FeatureRoom {
  protected:
    // A chest record of n weapons of the level, read back as the level builder reads it.
    std::shared_ptr<Chest> chestAt(int x, int n, int mapLevel = 5) {
        // The record is an empty chest element with the weapons as its children, which the reader
        // turns into contents; with n at 0 the chest comes out already opened. The default level 5
        // is one below the first on which the main dungeon can hold a mimic.
        Amf3Value record = Amf3Value::parseXml("<chest/>");
        for (int i = 0; i < n; ++i)
            record.xml().append_copy(Content::createItemXML(mapLevel, Item::WEAPON).xml());
        auto chest = std::dynamic_pointer_cast<Chest>(
            Content::XMLToEntity(x, 4, record, mapLevel, Map::MAIN_DUNGEON));
        if (!chest) return nullptr;
        liveItem(chest);
        return chest;
    }
    void build(int number = 5) { room(3, Map::DUNGEONS, number); }
    // With a fresh light map a waiting mimic counts its tile as unseen; filling darkImage is what
    // makes it seen. The light map is built from the current map, so build has to run first.
    void sight(bool seen) {
        game->lightMap = std::make_shared<LightMap>(
            std::make_shared<const LightMap::PropertyMap>(game->world->map));
        if (seen)
            game->lightMap->darkImage->fillRect(game->lightMap->darkImage->rect(), 0xFF101010);
    }
};

TEST_F(Chests, OpeningHandsOverEveryItemInOrderAndCountsTheLevelDown) {
    build();
    auto chest = chestAt(8, 3);
    ASSERT_TRUE(chest);
    ASSERT_EQ(chest->contents.size(), 3u);
    // Taken before opening, since the chest is emptied as it hands its items over. Upper case
    // matches how the console shows its lines.
    std::vector<std::string> names;
    for (const auto& item : chest->contents)
        names.push_back(upper("rogue picked up " + item->nameToString()));
    const int count = game->map->completionCount;
    placeRogue(8, 4);
    step(1); // standing on it opens nothing
    EXPECT_FALSE(chest->opened);
    clearConsole();
    holdUp();
    EXPECT_TRUE(chest->opened);
    EXPECT_FALSE(chest->callMain);
    EXPECT_TRUE(chest->contents.empty());
    const auto shown = lines(3);
    EXPECT_EQ(shown, names);
    EXPECT_EQ(game->map->completionCount, count - 1);
    EXPECT_TRUE(game->soundQueue->sounds.count("chestOpen"));
    EXPECT_FALSE(chest->toXML().isXml());
    EXPECT_EQ(chest->nameToString(), "");
}

TEST_F(Chests, TheLastCountedChestClearsTheLevel) {
    build();
    auto chest = chestAt(8, 1);
    // Replaces the count the room came with, so that this one chest is the last and opening it
    // brings the count to 0.
    game->map->completionCount = 1;
    placeRogue(8, 4);
    rogue->actions = Character::UP;
    step(1);
    EXPECT_EQ(countLines("LEVEL 5 CLEARED"), 1);
    EXPECT_EQ(game->map->completionCount, 0);
}

TEST_F(Chests, AChildlessRecordIsAnOpenedChest) {
    build();
    auto chest = chestAt(8, 0);
    ASSERT_TRUE(chest);
    EXPECT_TRUE(chest->opened);
    EXPECT_FALSE(chest->callMain);
}

TEST_F(Chests, TheNamesOfTheContentsAreJoinedLineByLine) {
    build();
    auto chest = chestAt(8, 2);
    EXPECT_EQ(chest->nameToString(),
              chest->contents[0]->nameToString() + "\nand " + chest->contents[1]->nameToString());
}

// Only a gnoll scavenges, surely from level 20; only the rogue hears how it went.
TEST_F(Chests, AGnollScavengesByItsLevelAndOnlyTheRogueHearsOfIt) {
    struct Case {
        std::string what;
        int race, type, level;
        Draw draw;
        int items;        // what the opener holds afterwards, beyond the chest's one
        std::string line; // the scavenging line, or empty
    };
    // The chance is the level out of 20: at level 10 a draw under 0.5 succeeds and one of 0.5 or
    // more fails, while at level 20 even 0.99 is enough. The last row has a very lucky draw and
    // still no scavenging line, so it is the race that decides.
    const std::vector<Case> cases = {
        {"gnoll rogue, level 20", Character::GNOLL, Character::PLAYER, 20, atLeast(0.99), 1,
         "scavenged "},
        {"gnoll rogue, level 10, lucky", Character::GNOLL, Character::PLAYER, 10, below(0.5), 1,
         "scavenged "},
        {"gnoll rogue, level 10, unlucky", Character::GNOLL, Character::PLAYER, 10, atLeast(0.5), 0,
         "scavenge failed"},
        {"gnoll monster, level 20", Character::GNOLL, Character::MONSTER, 20, atLeast(0.99), 1, ""},
        {"rogue of her own race", Character::ROGUE, Character::PLAYER, 20, below(0.01), 0, ""},
    };
    for (const auto& c : cases) {
        build();
        auto chest = chestAt(8, 1);
        auto opener = spawn(c.race, c.type, 8, 4);
        opener->level = c.level;
        opener->nameStr = "rogue";
        clearConsole();
        script({c.draw});
        chest->collect(*opener);
        const auto shown = lines(2);
        // rfind with position 0 matches only at the start of a line, so this catches both
        // outcomes, scavenged and scavenge failed, but no pick-up line.
        const bool scavengeLine = std::any_of(
            shown.begin(), shown.end(), [](const auto& l) { return l.rfind("SCAVENGE", 0) == 0; });
        if (c.line.empty()) {
            EXPECT_FALSE(scavengeLine) << c.what;
        } else {
            EXPECT_EQ(shown.back().rfind(upper(c.line), 0), 0u) << c.what << ": " << shown.back();
        }
        if (c.type == Character::MONSTER) {
            EXPECT_EQ(int(opener->loot.size()), 1 + c.items) << c.what;
        }
    }
}

// The roll of the main and the pocket dungeon from the sixth level on.
TEST_F(Chests, TheMimicRollGoesByLevelAndMapType) {
    struct Case {
        int type, level;
        Draw draw;
        int state;
    };
    const std::vector<Case> cases = {
        {Map::MAIN_DUNGEON, 5, below(0.01), Chest::NONE},
        {Map::MAIN_DUNGEON, 6, below(0.2), Chest::WAITING},
        {Map::MAIN_DUNGEON, 6, atLeast(0.2), Chest::NONE},
        {Map::ITEM_DUNGEON, 12, below(0.2), Chest::WAITING},
        {Map::AREA, Map::OVERWORLD, below(0.01), Chest::NONE},
        {Map::AREA, Map::UNDERWORLD, below(0.01), Chest::NONE},
    };
    for (const auto& c : cases) {
        build();
        auto chest = chestAt(8, 1);
        script({c.draw});
        chest->mimicInit(c.type, c.level);
        EXPECT_EQ(chest->mimicState, c.state) << c.type << " " << c.level;
        if (c.state == Chest::WAITING) {
            // The mimic's reach grows by one 16-pixel tile on each side: from tile 8, 4 it covers
            // tiles 7 to 9 across and 3 to 5 down, 48 by 48 pixels.
            EXPECT_EQ(chest->rect, Rectangle(7 * 16, 3 * 16, 48, 48));
        }
    }
    // over many seeds about one in five on level 6
    build();
    auto chest = chestAt(8, 1);
    int mimics = 0;
    // The roll is repeated on one chest, so mimicInit has to set the state either way; a state
    // left at WAITING would bring the share close to 1. Over 2000 rolls the share has a standard
    // deviation of about 0.009, well inside the 0.03 allowed.
    for (int i = 0; i < 2000; ++i) {
        chest->mimicInit(Map::MAIN_DUNGEON, 6);
        mimics += chest->mimicState == Chest::WAITING;
    }
    EXPECT_NEAR(mimics / 2000.0, Chest::MIMIC_RATE, 0.03);
}

// Over many seeds of the play generator, by level and map type: one chest in five from the
// sixth level of either dungeon on, none above it or in the areas.
TEST_F(Chests, OverManySeedsTheMimicShareGoesByLevelAndMapType) {
    struct Case {
        int type, level;
        double share;
    };
    const std::vector<Case> cases = {
        {Map::MAIN_DUNGEON, 1, 0},      {Map::MAIN_DUNGEON, 5, 0},
        {Map::MAIN_DUNGEON, 6, 0.2},    {Map::MAIN_DUNGEON, 14, 0.2},
        {Map::MAIN_DUNGEON, 20, 0.2},   {Map::ITEM_DUNGEON, 3, 0},
        {Map::ITEM_DUNGEON, 6, 0.2},    {Map::ITEM_DUNGEON, 18, 0.2},
        {Map::AREA, Map::OVERWORLD, 0}, {Map::AREA, Map::UNDERWORLD, 0},
    };
    constexpr int CHESTS = 1000;
    build();
    auto chest = chestAt(8, 1);
    for (const Case& c : cases) {
        int mimics = 0;
        for (int seed = 1; seed <= CHESTS; ++seed) {
            // Writing r directly restarts the generator for each roll, so the count comes out the
            // same on each run.
            game->random.r = uint32_t(seed * 7919);
            chest->mimicState = Chest::NONE;
            chest->mimicInit(c.type, c.level);
            mimics += chest->mimicState == Chest::WAITING;
        }
        EXPECT_NEAR(double(mimics) / CHESTS, c.share, 0.04) << c.type << " level " << c.level;
    }
}

TEST_F(Chests, AWaitingMimicWakesOnlyOnASeenTileAndIsNeverOpened) {
    for (bool seen : {false, true}) {
        build(6);
        auto chest = chestAt(8, 2, 6);
        script({below(0.2)});
        chest->mimicInit(Map::MAIN_DUNGEON, 6);
        ASSERT_EQ(chest->mimicState, Chest::WAITING);
        sight(seen);
        placeRogue(9, 4); // beside it, in its wider reach
        // She presses up as she would for a plain chest, so an opened chest here would mean its
        // mimic state had not been looked at first.
        rogue->actions = Character::UP;
        step(1);
        rogue->actions = 0;
        EXPECT_FALSE(chest->opened) << seen;
        EXPECT_EQ(chest->mimicState, seen ? Chest::TRANSFORM : Chest::WAITING) << seen;
    }
}

TEST_F(Chests, AMimicRisesWithTheLootAndItsReward) {
    build(6);
    auto chest = chestAt(8, 2, 6);
    // The names are noted now, because the contents pass to the monster and are compared with its
    // loot in the same order.
    std::vector<std::string> loot;
    for (const auto& item : chest->contents)
        loot.push_back(item->nameToString());
    script({below(0.2)});
    chest->mimicInit(Map::MAIN_DUNGEON, 6);
    placeRogue(9, 4);
    step(1);
    ASSERT_EQ(chest->mimicState, Chest::TRANSFORM);
    // The delay is counted from after the step that woke the mimic. One step short of it the chest
    // is still active; the next step takes it out and leaves the monster.
    step(Chest::TRANSFORM_DELAY - 1);
    EXPECT_TRUE(chest->active);
    step(1);
    EXPECT_FALSE(chest->active);
    std::shared_ptr<Monster> mimic;
    for (const auto& e : game->entities)
        if (auto m = std::dynamic_pointer_cast<Monster>(e)) mimic = m;
    ASSERT_TRUE(mimic);
    EXPECT_EQ(mimic->name, Character::MIMIC);
    EXPECT_EQ(mimic->level, 6);
    EXPECT_EQ(mimic->characterNum, -1);
    EXPECT_DOUBLE_EQ(mimic->xpReward, Chest::MIMIC_XP_REWARD * Content::getLevelXp(6));
    std::vector<std::string> carried;
    for (const auto& item : mimic->loot)
        carried.push_back(item->nameToString());
    EXPECT_EQ(carried, loot);
}

// The chest's clip plays the mimic's rise from its first frame and is still rising, not back
// at "closed", on the last frame of the transformation.
TEST_F(Chests, AWakingMimicPlaysItsRiseForTheWholeTransformation) {
    build(6);
    auto chest = chestAt(8, 2, 6);
    script({below(0.2)});
    chest->mimicInit(Map::MAIN_DUNGEON, 6);
    placeRogue(9, 4);
    step(1);
    ASSERT_EQ(chest->mimicState, Chest::TRANSFORM);
    auto* clip = dynamic_cast<MovieClip*>(chest->gfx.get());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->currentFrameLabel(), "mimic");
    EXPECT_TRUE(clip->isPlaying());
    // The clip already stands on its first frame, so TRANSFORM_DELAY - 1 advances reach the last
    // one. These frames are checked with currentLabel, the label they fall under, because they
    // need not carry a label of their own.
    for (int i = 1; i < Chest::TRANSFORM_DELAY; ++i) {
        clip->advanceFrame();
        EXPECT_EQ(clip->currentLabel(), "mimic") << "frame " << i;
    }
}

} // namespace
