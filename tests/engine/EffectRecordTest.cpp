// The effect element written and read back, damaged elements, the teleport search and move,
// and the sound names the effects and racial attacks ask for.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "ai/Brain.h"
#include "engine/EffectFixture.h"
#include "engine/MapTileManager.h"
#include "level/Surface.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Amf3Value.h"
#include "runtime/BitmapData.h"
#include "runtime/Rectangle.h"
#include "sound/SoundTable.h"

namespace {

// Exercises writing, restoring and copying effects and the teleport calls through the state that
// EffectFixture shares: the game with its log, random generator and sound queue, and the list of
// trace lines. Record tests turn an element into text, parse it again and compare strings, so
// attribute order and defaults both count. Teleport tests build small tile maps and either sweep
// seeds or leave a single tile that can pass, which makes the answer exact. The Surface fields and
// EffectReach hooks belong to no instance, so a test sets them before the call that reads them.
class EffectRecord : public EffectFixture {
  protected:
    static std::string text(const Amf3Value& v) {
        std::ostringstream out;
        v.xml().print(out, "", pugi::format_raw);
        return out.str();
    }
    // Nodes are only handles into the document, so a caller must keep the returned document in a
    // variable for as long as it uses first_child().
    static pugi::xml_document parse(const std::string& xml) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        return doc;
    }
};

TEST_F(EffectRecord, WritesItsFourNumbersInOrder) {
    auto t = make(Character::ORC, 4);
    auto slow = Effect::create(Effect::SLOW, 7, Effect::EATEN, t, 33);
    EXPECT_EQ(text(slow->toXML()), "<effect name=\"9\" level=\"7\" count=\"33\" source=\"4\"/>");
}

TEST_F(EffectRecord, RestoresSilentlyWithItsCountAndWritesTheSameAgain) {
    auto r = rogueAt(0, 0);
    for (int id : {Effect::LIGHT, Effect::HASTE, Effect::THORNS, Effect::BLEED, Effect::UNDEAD}) {
        SCOPED_TRACE(id);
        auto t = make(Character::ORC, 6);
        // This effect sits on an orc while the restore below is given the rogue, so the target
        // check shows that the owner comes from the argument and not from the element.
        auto e = Effect::create(id, 12, Effect::THROWN, t, 55);
        const std::string first = text(e->toXML());
        auto doc = parse(first);
        game->console->log.clear();
        auto back = Effect::restore(doc.first_child(), r);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->consolePrint);
        EXPECT_EQ(back->target.lock(), r);
        EXPECT_EQ(text(back->toXML()), first);
        EXPECT_EQ(log(), "");
    }
}

TEST_F(EffectRecord, AStoredZeroCountGivesTheFullTime) {
    auto r = rogueAt(0, 0);
    auto doc = parse("<effect name=\"10\" level=\"3\" count=\"0\" source=\"4\"/>");
    EXPECT_EQ(Effect::restore(doc.first_child(), r)->count, 90);
}

// Restore refuses a name that is out of range or not a number, but a missing name reads as 0 and
// is built. The other fields are repaired instead: level 25 is held at 20 and -4 at 0, a count of
// -7 becomes 90, and sources 2 and 99 become 0. A level of 2x counts as unreadable and gives 0,
// not 2.
TEST_F(EffectRecord, DamagedElements) {
    struct Case {
        const char* xml;
        bool built;
        int name, level, count, source;
    } cases[] = {
        {"<effect name=\"21\" level=\"3\"/>", false, 0, 0, 0, 0},
        {"<effect name=\"-1\" level=\"3\"/>", false, 0, 0, 0, 0},
        {"<effect name=\"haste\" level=\"3\"/>", false, 0, 0, 0, 0},
        {"<effect name=\"10\" level=\"25\" count=\"7\" source=\"4\"/>", true, 10, 20, 7, 4},
        {"<effect name=\"10\" level=\"-4\" count=\"7\" source=\"4\"/>", true, 10, 0, 7, 4},
        {"<effect name=\"10\" level=\"2\" count=\"-7\" source=\"4\"/>", true, 10, 2, 90, 4},
        {"<effect name=\"10\" level=\"2\" count=\"7\" source=\"2\"/>", true, 10, 2, 7, 0},
        {"<effect name=\"10\" level=\"2\" count=\"7\" source=\"99\"/>", true, 10, 2, 7, 0},
        {"<effect name=\"10\" level=\"2x\" count=\"1e3\"/>", true, 10, 0, 90, 0},
        {"<effect name=\"10\" level=\"2\"/>", true, 10, 2, 90, 0},
        {"<effect/>", true, 0, 0, 90, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        traces.clear();
        auto t = make(Character::ORC, 4);
        auto doc = parse(c.xml);
        auto e = Effect::restore(doc.first_child(), t);
        if (!c.built) {
            EXPECT_EQ(e, nullptr);
            EXPECT_TRUE(t->effects.empty());
            ASSERT_EQ(traces.size(), 1u);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->level, c.level);
        EXPECT_EQ(e->count, c.count);
        EXPECT_EQ(e->source, c.source);
    }
}

TEST_F(EffectRecord, CopyIsAFreshUnappliedTwin) {
    auto t = make(Character::ORC, 4);
    auto e = Effect::create(Effect::SLOW, 5, Effect::ARMOUR, t, 0, false, false);
    // Name, level and source are carried over, but the two false flags passed to create are not:
    // the copy has consolePrint and applicable set, and it has no target yet.
    auto c = e->copy();
    EXPECT_EQ(c->name, Effect::SLOW);
    EXPECT_EQ(c->level, 5);
    EXPECT_EQ(c->source, Effect::ARMOUR);
    EXPECT_FALSE(c->active);
    EXPECT_TRUE(c->consolePrint);
    EXPECT_TRUE(c->applicable);
    EXPECT_EQ(c->target.lock(), nullptr);
}

// A grid of open tiles, walls where the rows say '#'.
std::vector<std::vector<int32_t>> grid(const std::vector<std::string>& rows) {
    std::vector<std::vector<int32_t>> g;
    for (const auto& r : rows) {
        g.emplace_back();
        for (char ch : r)
            g.back().push_back(ch == '#' ? Collider::WALL : 0);
    }
    return g;
}

class Teleport : public EffectFixture {};

// Walls fill columns 0, 3, 6 and so on, and the window ends before column 24 of 30, so a pick can
// fail by wall, distance or window. From (4, 2) the tile (14, 2) is far enough on x alone, while
// (13, 11) is not, being 9 away on both axes.
TEST_F(Teleport, LandsOffTheWallsTenTilesAwayOnOneAxisInsideTheWindow) {
    std::vector<std::string> rows(30, std::string(30, '.'));
    for (auto& r : rows)
        for (size_t x = 0; x < r.size(); x += 3)
            r[x] = '#';
    const auto map = grid(rows);
    const Rectangle window(0, 0, 24 * 16, 30 * 16);
    for (uint32_t i = 1; i <= 200; ++i) {
        game->random = seeded(i);
        const Pixel p = Effect::getTeleportTarget(4, 2, map, window, false);
        EXPECT_EQ(map[size_t(p.y)][size_t(p.x)], 0);
        EXPECT_TRUE(std::abs(p.x - 4) >= 10 || std::abs(p.y - 2) >= 10) << p.toString();
        EXPECT_LT(p.x, 24);
    }
}

// Only the start (4, 4) and the tile (5, 6) are open. The second is 1 and 2 tiles away, so it can
// be reached only by relaxing the distance. The start itself is not returned, and a relaxed search
// writes no trace line.
TEST_F(Teleport, TheDistanceLoosensWhenNothingFarPasses) {
    auto map = grid(std::vector<std::string>(12, "#########"));
    map[4][4] = 0;
    map[6][5] = 0;
    const Rectangle all(0, 0, 9 * 16, 12 * 16);
    EXPECT_EQ(Effect::getTeleportTarget(4, 4, map, all, false), Pixel(5, 6));
    EXPECT_TRUE(traces.empty());
}

TEST_F(Teleport, BoundedWhenNothingPassesAndDropsTheWindowIfItMust) {
    auto map = grid(std::vector<std::string>(12, "############"));
    const Rectangle all(0, 0, 12 * 16, 12 * 16);
    EXPECT_EQ(Effect::getTeleportTarget(4, 4, map, all, false), Pixel(4, 4));
    ASSERT_EQ(traces.size(), 1u);

    // Rows come first in the map, so this opens x 10, y 9, while the window covers only tiles 0 to
    // 4 on each axis.
    map[9][10] = 0;
    const Rectangle corner(0, 0, 5 * 16, 5 * 16); // the open tile lies outside it
    EXPECT_EQ(Effect::getTeleportTarget(1, 1, map, corner, false), Pixel(10, 9));
}

// With the last argument true, a tile passes only where its fragmentation pixel equals
// entranceCol, so of 400 open tiles just (15, 17) is left.
TEST_F(Teleport, TheFragmentationCheckKeepsToTheEntranceRegion) {
    auto map = grid(std::vector<std::string>(20, std::string(20, '.')));
    Surface::fragmentationMap = std::make_shared<BitmapData>(20, 20, false, 0xFF000000);
    Surface::entranceCol = 0xFF00FF00;
    Surface::fragmentationMap->setPixel32(15, 17, Surface::entranceCol);
    const Rectangle all(0, 0, 20 * 16, 20 * 16);
    EXPECT_EQ(Effect::getTeleportTarget(2, 2, map, all, true), Pixel(15, 17));
    // beyond a gate with no region tile left: the start, with a trace line
    Surface::fragmentationMap->setPixel32(15, 17, 0xFF000000);
    EXPECT_EQ(Effect::getTeleportTarget(2, 2, map, all, true), Pixel(2, 2));
    EXPECT_EQ(traces.size(), 1u);
    Surface::fragmentationMap.reset();
}

TEST_F(Teleport, TheMoveSetsTheBodyOnTheTileWithSparksAndSounds) {
    rogueAt(3, 3);
    auto t = make(Character::ORC, 4);
    giveBody(t, 3.5 * 16, 4 * 16);
    t->mapX = 3;
    t->mapY = 3;
    t->brain = std::make_shared<Brain>(t.get(), Brain::MONSTER);
    t->brain->attack(t);
    // Tile 6 spans x 96 to 112, so the body's centre belongs at 104, and its bottom edge at 64,
    // the lower edge of row 3.
    Effect::teleportCharacter(*t, Pixel(6, 3));
    EXPECT_EQ(t->mapX, 6);
    EXPECT_DOUBLE_EQ(t->collider->x + t->collider->width / 2, 6.5 * 16);
    EXPECT_DOUBLE_EQ(t->collider->y + t->collider->height, 4 * 16);
    EXPECT_EQ(t->brain->state, Brain::PATROL);
    EXPECT_NE(game->soundQueue->groups.find("teleportFrom"), nullptr);
    EXPECT_NE(game->soundQueue->groups.find("teleportTo"), nullptr);
    // The third argument leaves out the departure sound; without emptying the queue, the first
    // move's entry would still be found.
    game->soundQueue->clear();
    Effect::teleportCharacter(*t, Pixel(3, 3), true);
    EXPECT_EQ(game->soundQueue->groups.find("teleportFrom"), nullptr);
}

TEST_F(Teleport, ATeleportedRogueHasTheDarkAndHerCamera) {
    std::vector<std::string> calls;
    EffectReach::blackOut = [&] { calls.push_back("blackOut"); };
    EffectReach::snapCamera = [&] { calls.push_back("snap"); };
    auto r = rogueAt(3, 3);
    Effect::teleportCharacter(*r, Pixel(5, 5), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"blackOut", "snap"}));
}

// Every name the effects and racial attacks ask the sound queue for is in the sound table.
TEST(EffectSounds, EveryNamePlayedIsRegistered) {
    // The names come from the constants themselves, so an entry added to either list is checked
    // without a change here.
    std::vector<std::string> names = {Character::THEFT_SOUND, Effect::POLYMORPH_SOUND};
    for (const auto& n : Effect::TELEPORT_SOUNDS)
        names.push_back(n);
    for (const auto& n : Effect::PRAYER_SOUNDS)
        names.push_back(n);
    for (const auto& n : names) {
        bool found = false;
        for (const auto& row : SoundTable::rows())
            found = found || row.name == n;
        EXPECT_TRUE(found) << n;
    }
}

} // namespace
