// Altars on a text level: the prayer, the wait for a walking supplicant, every miracle of the
// table with its lines, the broken altar drawn into the level and counted off, and the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Altar.h"
#include "engine/FeatureRoomFixture.h"
#include "runtime/Sprite.h"

namespace {

using namespace features;

class Altars : public FeatureRoom {
  protected:
    std::shared_ptr<Altar> altar;

    void SetUp() override {
        FeatureRoom::SetUp();
        if (!game->content) game->content = std::make_shared<Content>();
    }
    void build(int zone, int number = 5) {
        room(8, zone, number);
        altar = std::make_shared<Altar>(std::make_shared<Sprite>(), 8, 4);
        liveItem(altar);
        rogue->totalHealth = 10;
        rogue->health = 10;
    }
    void prayNow() { holdUp(); }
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
    step(Altar::ACTIVE_DELAY - 1);
    EXPECT_EQ(countLines(upper("rogue prays to rng, god of chaos...")), 1);
    EXPECT_TRUE(altar->active);
    rogue->actions = 0;
    script({Draw::whole(4, 5)}); // "heal"
    step(1);
    EXPECT_FALSE(altar->active);
    EXPECT_EQ(countLines("RNG GRANTS HEALTH"), 1);
    EXPECT_EQ(storedAltars(), std::max(0, before - 1));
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
        EXPECT_EQ(altar->active, !c.granted && !c.dies) << c.what;
        if (c.state != Character::WALKING) {
            // back on her feet, the miracle comes at once
            rogue->state = Character::WALKING;
            script({Draw::whole(4, 5)});
            step(1);
            EXPECT_EQ(countLines("RNG GRANTS HEALTH"), 1) << c.what;
            EXPECT_FALSE(altar->active) << c.what;
        }
        clearConsole();
    }
}

TEST_F(Altars, AnIndifferentRogueOrOneBesideTheAltarDoesNotPray) {
    build(Map::DUNGEONS);
    rogue->indifferent = true;
    prayNow();
    EXPECT_EQ(altar->state, Altar::IDLE);
    rogue->indifferent = false;
    placeRogue(12, 4);
    prayNow();
    EXPECT_EQ(altar->state, Altar::IDLE);
}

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
    };
    const std::vector<Case> cases = {
        {"item", "rng gives you this "},
        {"explosion", "rng explodes for rogue"},
        {"cog", "this altar is broken"},
        {"quest", "rng demands a quest of rogue"},
        {"heal", "rng grants health"},
        {"overworldPortal", "rng opens the overworld portal"},
        {"underworldPortal", "rng opens the underworld portal"},
        {"horror", ""},
        {"polymorph", "rng dislikes rogues"},
        {"clones", "rng likes minions"},
        {"identify", "rng grants wisdom to rogue"},
        {"monsterPortal", "rng likes conflict"},
        {"xp", "rng quickens rogue"},
        {"chaos", "rng grants chaos"},
    };
    const auto pool = Altar::miraclesOf(3);
    ASSERT_EQ(pool.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        ASSERT_EQ(pool[k], c.entry);
        build(3);
        const int before = storedAltars();
        rogue->health = 1;
        prayNow();
        step(Altar::ACTIVE_DELAY - 1);
        clearConsole();
        script({Draw::whole(int(k), int(cases.size()))});
        step(1);
        EXPECT_FALSE(altar->active) << c.entry;
        EXPECT_EQ(storedAltars(), std::max(0, before - 1)) << c.entry;
        const auto shown = lines(30);
        const std::string want = upper(c.line);
        const auto hits = std::count_if(shown.begin(), shown.end(), [&](const std::string& l) {
            return !want.empty() && l.rfind(want, 0) == 0;
        });
        EXPECT_EQ(hits, c.line.empty() ? 0 : 1) << c.entry;
        if (c.entry == "heal") {
            EXPECT_EQ(rogue->health, rogue->totalHealth);
        }
        game->explosions.clear();
        game->portals.clear();
        game->effects.clear();
    }
}

} // namespace
