// Altars on a text level: the prayer, the wait for a walking supplicant, every miracle of the
// table with its lines, the broken altar drawn into the level and counted off, and the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Altar.h"
#include "engine/Critter.h"
#include "engine/Effect.h"
#include "engine/EffectReach.h"
#include "engine/FeatureRoomFixture.h"
#include "engine/Portal.h"
#include "gfx/LightMap.h"
#include "runtime/MovieClip.h"
#include "runtime/Sprite.h"
#include "sound/SoundGroups.h"
#include "sound/SoundTable.h"

namespace {

using namespace features;

// Checks altars in a small text room where the random draws can be scripted, so that a chosen
// miracle can be forced. build sets up the room, the altar, the rogue's health and the stored
// count, and prayNow starts the prayer. Tests of single miracles then step to one frame before the
// miracle is due, clear the console and fix the draw, so the last step shows just that miracle's
// lines and effects. Quests and horrors go to hooks in EffectReach that record the call or do
// nothing, and teardown clears them. The sound test needs no room and compares names with the
// sound table.
class Altars : public FeatureRoom {
  protected:
    std::shared_ptr<Altar> altar;

    void SetUp() override {
        FeatureRoom::SetUp();
        if (!game->content) game->content = std::make_shared<Content>();
    }
    void TearDown() override {
        // Some hooks set by the tests capture local variables by reference, so they must not stay
        // in place once the test body has returned.
        EffectReach::clear();
        FeatureRoom::TearDown();
    }
    // Can be called repeatedly in one test: each call makes a new altar on column 8, row 4. The
    // console is not cleared here, so tests that loop do that themselves.
    void build(int zone, int number = 5) {
        room(8, zone, number);
        altar = std::make_shared<Altar>(std::make_shared<Sprite>(), 8, 4);
        liveItem(altar);
        // two altars stored for the level, so breaking one shows
        game->content->getAltars(number, Map::MAIN_DUNGEON);
        // Written afresh on every build, so a prayer in an earlier round of a loop does not lower
        // the count the next round starts from.
        game->content->gameState["altarsByLevel"][number] = Amf3Value(2);
        rogue->totalHealth = 10;
        rogue->health = 10;
    }
    void prayNow() { holdUp(); }
    // Reads level 5 whatever was built, so it fits only rooms built with the default number.
    int storedAltars() { return game->content->getAltars(5, Map::MAIN_DUNGEON); }
};

TEST_F(Altars, APrayerWaitsTwoSecondsThenGrantsOneMiracleAndBreaks) {
    build(Map::DUNGEONS);
    const int before = storedAltars();
    prayNow();
    EXPECT_EQ(countLines(upper("rogue prays to rng, god of chaos...")), 1);
    EXPECT_EQ(altar->state, Altar::ACTIVE);
    // holding up again on an active altar is no second prayer
    rogue->actions = Character::UP;
    // Stops one frame short of the delay, which shows that nothing is granted early and leaves the
    // grant to the single step below.
    step(Altar::ACTIVE_DELAY - 1);
    EXPECT_EQ(countLines(upper("rogue prays to rng, god of chaos...")), 1);
    EXPECT_TRUE(altar->active);
    rogue->actions = 0;
    // The draw picks by index: in a pool of five (item, explosion, cog, quest, heal) index 4 is
    // the last.
    script({Draw::whole(4, 5)}); // "heal"
    step(1);
    EXPECT_FALSE(altar->active);
    EXPECT_EQ(countLines("RNG GRANTS HEALTH"), 1);
    EXPECT_EQ(storedAltars(), before - 1);
    step(1); // the item walk drops it
    EXPECT_TRUE(std::none_of(game->items.begin(), game->items.end(),
                             [&](const auto& e) { return e == altar; }));
}

TEST_F(Altars, TheSupplicantMustBeWalkingAndAliveWhenTheMiracleIsDue) {
    struct Case {
        std::string what;
        int state;
        bool dies;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"walking", Character::WALKING, false, true},
        {"quickening", Character::QUICKENING, false, false},
        {"gone", Character::WALKING, true, false},
    };
    for (const auto& c : cases) {
        build(Map::DUNGEONS);
        prayNow();
        rogue->state = c.state;
        if (c.dies) rogue->active = false;
        script({Draw::whole(4, 5)});
        step(Altar::ACTIVE_DELAY + 10);
        EXPECT_EQ(countLines("RNG GRANTS HEALTH"), c.granted ? 1 : 0) << c.what;
        // Three outcomes: a granted miracle breaks the altar, a rogue who is not walking leaves it
        // active and waiting, and a rogue who is gone ends it without a miracle.
        EXPECT_EQ(altar->active, !c.granted && !c.dies) << c.what;
        if (c.state != Character::WALKING) {
            // back on her feet, the miracle comes at once
            rogue->state = Character::WALKING;
            // The wait is already over, so one frame is enough once she walks again; the draw is
            // scripted anew for that frame.
            script({Draw::whole(4, 5)});
            step(1);
            EXPECT_EQ(countLines("RNG GRANTS HEALTH"), 1) << c.what;
            EXPECT_FALSE(altar->active) << c.what;
        }
        // Each case expects exactly one line or none, so the lines of the last case must not be
        // counted in the next.
        clearConsole();
    }
}

TEST_F(Altars, AnIndifferentRogueOrOneBesideTheAltarDoesNotPray) {
    build(Map::DUNGEONS);
    rogue->indifferent = true;
    prayNow();
    EXPECT_EQ(altar->state, Altar::IDLE);
    // Turned off again before she is moved, so that the second half fails to pray only because of
    // her place, four columns from the altar.
    rogue->indifferent = false;
    placeRogue(12, 4);
    prayNow();
    EXPECT_EQ(altar->state, Altar::IDLE);
}

// The pools are cumulative: five rows at first, then five, three and one more, which gives 5, 10,
// 13 and 14. The last row is therefore open to the deepest zone alone.
TEST_F(Altars, EachZoneOffersTheRowsUpToItsOwn) {
    EXPECT_EQ(Altar::miraclesOf(Map::DUNGEONS).size(), 5u);
    EXPECT_EQ(Altar::miraclesOf(1).size(), 10u);
    EXPECT_EQ(Altar::miraclesOf(2).size(), 13u);
    const auto chaos = Altar::miraclesOf(3);
    ASSERT_EQ(chaos.size(), 14u);
    EXPECT_EQ(chaos.front(), "item");
    EXPECT_EQ(chaos.back(), "chaos");
}

// Every entry of the chaos pool, picked by a scripted draw: its line, the altar broken and
// counted off the level.
TEST_F(Altars, EveryMiracleActsPrintsItsLineAndBreaksTheAltar) {
    struct Case {
        std::string entry;
        std::string line; // empty: no line of its own
        std::function<bool()> acted;
    };
    std::vector<std::string> commissioners;
    // Records who asked for the quest instead of making one; the horror hook below does the same
    // with its duration.
    EffectReach::createQuest = [&](const std::string& c) { commissioners.push_back(c); };
    // Builds a check that some open portal has the given type. Level and map are compared only for
    // Portal::PORTAL, so the zeros passed for MINION and MONSTER are ignored. The parameters are
    // captured by value because the returned check runs after portalTo has ended.
    auto portalTo = [&](int type, int level, int mapType) {
        return [&, type, level, mapType] {
            return std::any_of(game->portals.begin(), game->portals.end(), [&](const auto& p) {
                return p->type == type && (type != Portal::PORTAL ||
                                           (p->targetLevel == level && p->targetType == mapType));
            });
        };
    };
    std::vector<int> horrors;
    EffectReach::raiseHorror = [&](Character&, int frames) { horrors.push_back(frames); };
    // Rows stand in pool order, since the row's index is also the scripted draw. A row with
    // nullptr is judged by its line and the broken altar only.
    const std::vector<Case> cases = {
        {"item", "rng gives you this ", nullptr},
        {"explosion", "rng explodes for rogue", [&] { return !game->explosions.empty(); }},
        {"cog", "this altar is broken",
         [&] {
             return std::any_of(game->entities.begin(), game->entities.end(), [](const auto& e) {
                 return bool(std::dynamic_pointer_cast<Critter>(e));
             });
         }},
        {"quest", "rng demands a quest of rogue",
         [&] { return commissioners == std::vector<std::string>{"rng"}; }},
        {"heal", "rng grants health", [&] { return rogue->health == rogue->totalHealth; }},
        {"overworldPortal", "rng opens the overworld portal",
         portalTo(Portal::PORTAL, Map::OVERWORLD, Map::AREA)},
        {"underworldPortal", "rng opens the underworld portal",
         portalTo(Portal::PORTAL, Map::UNDERWORLD, Map::AREA)},
        {"horror", "", [&] { return horrors == std::vector<int>{5 * Effect::FEAR_PER_LEVEL}; }},
        {"polymorph", "rng dislikes rogues", nullptr},
        {"clones", "rng likes minions", portalTo(Portal::MINION, 0, 0)},
        {"identify", "rng grants wisdom to rogue", nullptr},
        {"monsterPortal", "rng likes conflict", portalTo(Portal::MONSTER, 0, 0)},
        {"xp", "rng quickens rogue", nullptr},
        {"chaos", "rng grants chaos", nullptr},
    };
    const auto pool = Altar::miraclesOf(3);
    ASSERT_EQ(pool.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        // Stops at once if the pool's order differs from the table, as every later draw would then
        // be checked against the wrong row.
        ASSERT_EQ(pool[k], c.entry);
        build(3);
        const int before = storedAltars();
        // One point of ten, so that the heal row's check for full health cannot be true before the
        // miracle.
        rogue->health = 1;
        prayNow();
        step(Altar::ACTIVE_DELAY - 1);
        clearConsole();
        script({Draw::whole(int(k), int(cases.size()))});
        step(1);
        EXPECT_FALSE(altar->active) << c.entry;
        EXPECT_EQ(storedAltars(), before - 1) << c.entry;
        const auto shown = lines(30);
        const std::string want = upper(c.line);
        // Compares only the start of a line, because the item's line goes on after the expected
        // words. The test for an empty want is needed since every line starts with the empty
        // string, and the horror row would count them all.
        const auto hits = std::count_if(shown.begin(), shown.end(), [&](const std::string& l) {
            return !want.empty() && l.rfind(want, 0) == 0;
        });
        EXPECT_EQ(hits, c.line.empty() ? 0 : 1) << c.entry;
        if (c.acted) {
            EXPECT_TRUE(c.acted()) << c.entry;
        }
        // The checks for explosions and portals accept any that exist, so leftovers would let a
        // later row pass without acting. The two recording lists are not emptied: each must hold
        // exactly one entry when its row is reached.
        game->explosions.clear();
        game->portals.clear();
        game->effects.clear();
    }
}

// Over many seeds of the play generator, each zone's pool is drawn about evenly: every
// prayer's miracle told by the line it prints (the horror prints none of its own).
TEST_F(Altars, OverManySeedsEachZonesPoolIsDrawnAboutEvenly) {
    const std::map<std::string, std::string> lineOf = {
        {"item", "rng gives you this "},
        {"explosion", "rng explodes for rogue"},
        {"quest", "rng demands a quest of rogue"},
        {"heal", "rng grants health"},
        {"overworldPortal", "rng opens the overworld portal"},
        {"underworldPortal", "rng opens the underworld portal"},
        {"polymorph", "rng dislikes rogues"},
        {"clones", "rng likes minions"},
        {"identify", "rng grants wisdom to rogue"},
        {"monsterPortal", "rng likes conflict"},
        {"xp", "rng quickens rogue"},
        {"chaos", "rng grants chaos"},
    };
    EffectReach::createQuest = [](const std::string&) {};
    EffectReach::raiseHorror = [](Character&, int) {};
    // Prayers grow with the pool, so that each entry is expected 20 times: 100 prayers for the
    // first zone's five entries, 280 for the last zone's fourteen.
    constexpr int PER_ENTRY = 20;
    for (int zone = 0; zone < 4; ++zone) {
        const auto pool = Altar::miraclesOf(zone);
        std::map<std::string, int> drawn;
        const int prayers = PER_ENTRY * int(pool.size());
        for (int seed = 1; seed <= prayers; ++seed) {
            build(zone);
            prayNow();
            step(Altar::ACTIVE_DELAY - 1);
            clearConsole();
            // Set after the wait, so only the frame of the miracle draws from it. The product
            // wraps at 32 bits, and as the multiplier is odd, different seeds give different
            // states; starting at 1 keeps the state from being 0.
            game->random.r = uint32_t(seed) * 2654435761u;
            step(1);
            // Horror is the answer left when no known line turns up, since it prints none of its
            // own.
            std::string entry = "horror";
            for (const std::string& l : lines(30)) {
                for (const auto& [name, line] : lineOf)
                    if (l.rfind(upper(line), 0) == 0) entry = name;
                // The broken altar's line counts as the cog only while nothing else has matched. A
                // miracle's own line wins in either order: seen earlier, entry is no longer
                // horror; seen later, the loop above overwrites cog.
                if (entry == "horror" && l == upper("this altar is broken")) entry = "cog";
            }
            ++drawn[entry];
            game->explosions.clear();
            game->portals.clear();
            game->effects.clear();
        }
        // Allows 20 plus or minus 12, so 8 to 32 draws of each entry. An entry never drawn reads
        // as 0 from the map and fails.
        for (const std::string& entry : pool)
            EXPECT_NEAR(drawn[entry], PER_ENTRY, PER_ENTRY * 0.6)
                << "zone " << zone << " " << entry;
        // Takes the pool's own draws off the number of prayers; anything left over was a miracle
        // this zone should not offer.
        int outside = prayers;
        for (const std::string& entry : pool)
            outside -= drawn[entry];
        EXPECT_EQ(outside, 0) << "zone " << zone << ": a miracle from beyond its pool";
    }
}

// The empty altar joins both pictures of the level; the live clip shows idle, then active.
TEST_F(Altars, ABrokenAltarStaysDrawnInBothPicturesOfTheLevel) {
    build(Map::DUNGEONS);
    // build gives the altar a bare Sprite, which has no labels, so the real clip is put in its
    // place at the altar's tile, pixel 128, 64.
    auto clip = std::dynamic_pointer_cast<MovieClip>(game->library->newClip("AltarMC"));
    ASSERT_TRUE(clip);
    clip->x = 8 * 16;
    clip->y = 4 * 16;
    altar->gfx = clip;
    altar->render();
    EXPECT_EQ(clip->currentLabel(), "idle");
    prayNow();
    altar->render();
    EXPECT_EQ(clip->currentLabel(), "active");
    // Counts the pixels in the altar's 16 by 16 tile that are not the background colour.
    auto tile = [](const BitmapData& b) {
        int differing = 0;
        for (int y = 4 * 16; y < 5 * 16; ++y)
            for (int x = 8 * 16; x < 9 * 16; ++x)
                differing += b.getPixel32(x, y) != BACK_COL;
        return differing;
    };
    // The tile has to be blank before the altar breaks, or the later count above zero would prove
    // nothing.
    ASSERT_EQ(tile(*Game::renderer->blockBitmapData), 0);
    // Breaks the altar directly, without waiting for a miracle, so no random draw has a part in
    // what is drawn.
    altar->kill();
    EXPECT_EQ(clip->currentLabel(), "empty");
    EXPECT_GT(tile(*Game::renderer->blockBitmapData), 0);
    EXPECT_GT(tile(*Game::renderer->backBitmapData), 0);
    EXPECT_FALSE(altar->active);
    // out of its cell: the window does not bring it back
    const MapCell& cell = (*stored)[MapTileManager::ENTITY_LAYER][4][8];
    EXPECT_TRUE(cell.empty());
}

// The twinkle count runs only while the altar's tile is seen.
TEST_F(Altars, AnAltarTwinklesOnlyOnASeenTile) {
    for (bool seen : {false, true}) {
        build(Map::DUNGEONS);
        // Moved well away from the altar, so that she does not stand on its tile while the twinkle
        // is tested.
        placeRogue(14, 4);
        game->lightMap = std::make_shared<LightMap>(
            std::make_shared<const LightMap::PropertyMap>(game->world->map));
        // Both rounds get a new light map; filling its dark image is the only difference between
        // the unseen and the seen tile.
        if (seen)
            game->lightMap->darkImage->fillRect(game->lightMap->darkImage->rect(), 0xFF101010);
        step(1);
        if (seen) {
            // The count starts at 0, so a seen altar has already set a new wait within the first
            // frame, at least one delay long and shorter than two.
            EXPECT_GE(altar->twinkleCount, Altar::TWINKLE_DELAY);
            EXPECT_LT(altar->twinkleCount, 2 * Altar::TWINKLE_DELAY);
        } else {
            EXPECT_EQ(altar->twinkleCount, 0);
        }
    }
}

// Every sound an altar or a chest may ask for, whichever member a group draws.
TEST(AltarAndChestSounds, EveryNameIsRegistered) {
    std::vector<std::string> names = {"chestOpen"};
    // A group plays one member by chance, so an unregistered name would show only now and then in
    // play; here every member is looked up.
    for (const auto* group :
         {&SoundGroups::COG_DEATHS, &SoundGroups::PRAYERS, &SoundGroups::MIMIC_TRANSFORMS})
        names.insert(names.end(), group->begin(), group->end());
    const auto& rows = SoundTable::rows();
    for (const auto& name : names)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SoundTable::Row& r) {
            return name == r.name;
        })) << name;
}

// At the top level the experience miracle quickens her instead, under the same line.
TEST_F(Altars, AtLevelTwentyTheExperienceMiracleQuickens) {
    const auto pool = Altar::miraclesOf(3);
    // The index is looked up by name, so the test keeps working if rows are added before xp.
    const int xp = int(std::find(pool.begin(), pool.end(), "xp") - pool.begin());
    // 19 is the last level at which the miracle must leave her state alone, and 20 the first at
    // which it quickens her; the printed line cannot tell them apart.
    for (int level : {19, 20}) {
        build(3);
        rogue->level = level;
        prayNow();
        step(Altar::ACTIVE_DELAY - 1);
        clearConsole();
        script({Draw::whole(xp, int(pool.size()))});
        step(1);
        EXPECT_EQ(countLines("RNG QUICKENS ROGUE"), 1) << level;
        EXPECT_EQ(rogue->state == Character::QUICKENING, level == 20) << level;
    }
}

} // namespace
