// Portals: where one opens, one per destination, the hole it cuts in the block picture,
// clone portals, use lines and the stored record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UserData.h"
#include "core/CoreFixture.h"
#include "engine/Character.h"
#include "engine/Minion.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/BitmapData.h"
#include "runtime/MovieClip.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"
#include "ui/MinimapFX.h"

namespace {

// A level 3 of the main dungeon whose physics is a small hand-made room:
//   row 0..3 open, row 4 floor; walls where the case asks.
class PortalTest : public CoreFixture {
  public:
    // In tiles; at 16 pixels each the room and its picture measure 128 by 80.
    static constexpr int W = 8, H = 5;

    // The portals, their hash and the entrance of the level the game entered are cleared, so every
    // portal a test finds is its own. The level number 3 matters as well: use lines and stored
    // records are worked out from it.
    void SetUp() override {
        CoreFixture::SetUp();
        game->map = std::make_shared<Map>(3, Map::MAIN_DUNGEON);
        game->portals.clear();
        game->portalHash.clear();
        game->entrance.reset();
        game->mapTileManager.reset();
        game->world = std::make_shared<CollisionWorld>(W, H, 16);
        // The map is indexed by row first. The bottom row is solid and can be stood on, so row 3
        // is the lowest open one.
        for (int x = 0; x < W; ++x)
            game->world->map[H - 1][size_t(x)] = Collider::UP | Collider::WALL;
        // One opaque colour everywhere, so that a cut pixel shows at once and a mended one can be
        // compared exactly.
        picture = std::make_shared<BitmapData>(W * 16, H * 16, true, 0xFF336699);
        Game::renderer->blockBitmapData = picture;
    }

    // Replaces whatever the cell held, while floorUnder() only adds to its cell.
    void wall(int x, int y) { game->world->map[size_t(y)][size_t(x)] = Collider::WALL | 15; }
    // The floor belongs to the cell below: a ledge for (2, 1) is marked in row 2. The flag is
    // added, so y may be at most 3 to stay inside the room.
    void floorUnder(int x, int y) { game->world->map[size_t(y + 1)][size_t(x)] |= Collider::UP; }

    // Leads from this level 3 to level 4, so these are stairs down. Being in the game's list, they
    // count as part of the level.
    std::shared_ptr<Portal> stairsAt(int x, int y) {
        auto s = std::make_shared<Portal>(nullptr, Rectangle(x * 16, y * 16, 16, 16),
                                          Portal::STAIRS, 4, Map::MAIN_DUNGEON);
        game->portals.push_back(s);
        return s;
    }
    // Runs this portal alone; characters and the rest of the game stand still meanwhile.
    static void frames(Portal& p, int n) {
        for (int i = 0; i < n; ++i)
            p.main();
    }

    std::shared_ptr<BitmapData> picture;
};

// Positions are in tiles. A portal falls to the first floor under it and, if stairs are there,
// moves aside: to the right when that side is open and has a floor, otherwise to the left, and
// with both sides walled it shares the tile.
TEST_F(PortalTest, OpensOnTheFirstFloorAndStepsOffStairs) {
    struct Case {
        std::string what;
        std::function<void(PortalTest&)> arrange;
        int x, y;
        int wantX, wantY;
    };
    const std::vector<Case> cases = {
        {"open space drops to the floor", [](PortalTest&) {}, 2, 0, 2, 3},
        {"on a ledge it stays", [](PortalTest& t) { t.floorUnder(2, 1); }, 2, 0, 2, 1},
        {"stairs with a floor below-right: right", [](PortalTest& t) { t.stairsAt(3, 3); }, 3, 3, 4,
         3},
        {"stairs on a ledge without one below-right: left",
         [](PortalTest& t) {
             // The ledge is one tile wide. The right side has no floor, so the portal goes left to
             // (2, 1), where there is none either, and it falls on to (2, 3).
             t.floorUnder(3, 1);
             t.stairsAt(3, 1);
         },
         3, 1, 2, 3},
        {"the right side walled: left",
         [](PortalTest& t) {
             t.stairsAt(3, 3);
             t.wall(4, 3);
         },
         3, 3, 2, 3},
        {"both sides walled: it stays",
         [](PortalTest& t) {
             t.stairsAt(3, 3);
             t.wall(4, 3);
             t.wall(2, 3);
         },
         3, 3, 3, 3},
    };
    for (const auto& c : cases) {
        // Walls and stairs from one case would bend the next, so each is given a new room.
        SetUp();
        c.arrange(*this);
        auto p = Portal::createPortal(Portal::PORTAL, c.x, c.y, 0, Map::AREA);
        EXPECT_EQ(p->mapX, c.wantX) << c.what;
        EXPECT_EQ(p->mapY, c.wantY) << c.what;
        EXPECT_EQ(p->rect, Rectangle(c.wantX * 16, c.wantY * 16, 16, 16)) << c.what;
        EXPECT_EQ(p->state, Portal::OPENING) << c.what;
        TearDown();
    }
    // The test framework tears down once more after the body, and the last case has already done
    // so; this gives it a fixture to take apart.
    SetUp();
}

// The hash key is made of type, target level and target type, so two portals to the overworld
// share one. The newer takes the key and the older starts closing, even though it was still
// opening.
TEST_F(PortalTest, OnePortalPerDestination) {
    auto first = Portal::createPortal(Portal::PORTAL, 1, 3, Map::OVERWORLD, Map::AREA);
    auto second = Portal::createPortal(Portal::PORTAL, 5, 3, Map::OVERWORLD, Map::AREA);
    EXPECT_EQ(first->state, Portal::CLOSING);
    EXPECT_EQ(game->portalHash["type1targetLevel0targetType2"], second);
    // The overworld's single portal now leads back here.
    const Amf3Value area = UserData::settings["areaContent"][Map::OVERWORLD]["portals"];
    // Two portals were opened, yet one record is stored: the later replaced the earlier instead of
    // joining it.
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].xml().attribute("targetLevel").as_int(), 3);
    EXPECT_EQ(area[0].xml().attribute("targetType").as_int(), Map::MAIN_DUNGEON);

    // Monster portals never close one another; minion portals share one key.
    auto m1 = Portal::createPortal(Portal::MONSTER, 1, 3);
    auto m2 = Portal::createPortal(Portal::MONSTER, 2, 3);
    EXPECT_NE(m1->state, Portal::CLOSING);
    EXPECT_FALSE(m1->playerPortal);
    auto s1 = Portal::createPortal(Portal::MINION, 1, 3);
    auto s2 = Portal::createPortal(Portal::MINION, 2, 3);
    // Neither call named a destination, so both minion portals have the same key and the second
    // closes the first.
    EXPECT_EQ(s1->state, Portal::CLOSING);
    EXPECT_NE(s2->state, Portal::CLOSING);

    // The closing portal leaves the list when its animation ends, and the hash keeps the new.
    frames(*first, Portal::OPEN_CLOSE_DELAY + 1);
    // By now the key belongs to the second portal, so the first must not erase it on its way out.
    EXPECT_FALSE(first->active);
    EXPECT_EQ(game->portalHash["type1targetLevel0targetType2"], second);
}

// The record sits in the slot of level 3, the level the portal opens on, and names the same
// destination. Opening the new portal has to remove it, or the level would hold two ways to one
// place.
TEST_F(PortalTest, ANewPortalDeletesTheStoredOneOfItsDestination) {
    game->content = std::make_shared<Content>();
    Amf3Value byLevel = Amf3Value::array();
    // One empty list for each level from 0 to 7, so that slot 3 can be reached by its number.
    for (int l = 0; l <= 7; ++l)
        byLevel.push(Amf3Value::array());
    byLevel[3].push(Content::portalXML(Portal::PORTAL, Map::OVERWORLD, Map::AREA));
    game->content->gameState["portalsByLevel"] = byLevel;
    Portal::createPortal(Portal::PORTAL, 1, 3, Map::OVERWORLD, Map::AREA);
    EXPECT_EQ(game->content->gameState["portalsByLevel"][3].size(), 0u);
}

TEST_F(PortalTest, OpeningCutsAHoleAtOnceAndClosingMendsIt) {
    // The whole picture is kept, since the last check compares every pixel and not just the hole.
    const std::vector<uint32_t> before = picture->getVector(picture->rect());
    auto p = Portal::createPortal(Portal::PORTAL, 2, 3, Map::UNDERWORLD, Map::AREA);
    ASSERT_TRUE(p->gfx);
    // The portal starts with no width and grows while it opens, but the hole is cut in full on the
    // first frame.
    EXPECT_EQ(p->gfx->scaleX, 0);
    p->main();
    // 14 x 14 around the tile's centre (40, 56), the tile's outer ring kept.
    EXPECT_EQ(picture->getPixel32(33, 49), 0u);
    EXPECT_EQ(picture->getPixel32(46, 62), 0u);
    EXPECT_EQ(picture->getPixel32(32, 48), 0xFF336699u);
    frames(*p, Portal::OPEN_CLOSE_DELAY);
    EXPECT_EQ(p->state, Portal::OPEN);
    // At full size the picture's corner is back on the tile's corner, 2 * 16 and 3 * 16.
    EXPECT_EQ(p->gfx->scaleX, 1);
    EXPECT_EQ(p->gfx->x, 32);
    EXPECT_EQ(p->gfx->y, 48);
    p->close();
    // One frame more than the animation, as the portal is only retired once it has run out.
    frames(*p, Portal::OPEN_CLOSE_DELAY + 1);
    EXPECT_FALSE(p->active);
    EXPECT_EQ(picture->getVector(picture->rect()), before);
}

// In the caves three clones come out before the portal closes by itself. They are copies of the
// template without its number or its items, and they leave the level's completion count alone.
TEST_F(PortalTest, AMonsterPortalLetsOneCloneAZoneOutThenCloses) {
    game->map->zone = Map::CAVES;
    game->map->completionCount = 0;
    Amf3Value monster = Content::characterXML(12, Character::ORC, Character::MONSTER, 2);
    // An item in the template, so that the empty loot checked below proves that clones are made
    // without it.
    monster.xml().append_child("item").append_attribute("name") = 1;
    auto p = Portal::createPortal(Portal::MONSTER, 2, 3);
    p->setCloneTemplate(monster);
    EXPECT_EQ(monster.xml().attribute("characterNum").as_int(), 12) << "the template is copied";
    frames(*p, Portal::OPEN_CLOSE_DELAY + 1);
    ASSERT_EQ(p->state, Portal::OPEN);
    std::vector<std::shared_ptr<Character>> clones;
    const size_t entities = game->entities.size();
    // Nothing steps the clones here, so the test plays their part. A list longer than the start
    // plus the clones seen so far means that one has just come out, and it is the last entry.
    for (int frame = 0; frame < 200 && p->state == Portal::OPEN; ++frame) {
        p->main();
        if (game->entities.size() > entities + clones.size()) {
            auto c = std::dynamic_pointer_cast<Character>(game->entities.back());
            ASSERT_TRUE(c);
            clones.push_back(c);
            c->state = Character::ENTERING;
            // entering for a while, then out
            frames(*p, 20);
            // The clone is marked as out of the portal, which lets the next one follow.
            c->state = Character::WALKING;
        }
    }
    ASSERT_EQ(clones.size(), 3u);
    for (const auto& c : clones) {
        // -1 in place of the template's 12: a clone does not pass for the character it was copied
        // from.
        EXPECT_EQ(c->characterNum, -1);
        EXPECT_TRUE(c->loot.empty());
        EXPECT_EQ(c->name, Character::ORC);
    }
    EXPECT_EQ(p->state, Portal::CLOSING);
    EXPECT_EQ(game->map->completionCount, 0);
    // Monster portals are never filed under a key, which is why several can stand open together.
    EXPECT_EQ(game->portalHash.count(p->hashKey), 0u);
}

// For stairs the target is measured against the current level 3: 4 is down and 2 is up, and the
// overworld counts as up. A portal back to the main dungeon says "returned" with the level, a
// pocket dungeon leaves its level out, and the ending has no line at all.
TEST_F(PortalTest, UseLines) {
    struct Case {
        int type, targetLevel, targetType;
        std::string line;
    };
    const std::vector<Case> cases = {
        {Portal::STAIRS, 4, Map::MAIN_DUNGEON, "descended to level 4"},
        {Portal::STAIRS, 2, Map::MAIN_DUNGEON, "ascended to level 2"},
        {Portal::STAIRS, 0, Map::AREA, "ascended to overworld"},
        {Portal::PORTAL, Map::OVERWORLD, Map::AREA, "travelled to overworld"},
        {Portal::PORTAL, Map::UNDERWORLD, Map::AREA, "travelled to underworld"},
        {Portal::PORTAL, 3, Map::ITEM_DUNGEON, "travelled to pocket dungeon"},
        {Portal::PORTAL, 5, Map::MAIN_DUNGEON, "returned to level 5"},
        {Portal::ENDING, 1, Map::MAIN_DUNGEON, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Portal::usageMsg(c.type, c.targetLevel, c.targetType), c.line) << c.line;
}

TEST_F(PortalTest, RevealFlashesAllButTheEntranceAndStairsAdoptTheirMarker) {
    game->miniMap = std::make_shared<MiniMap>(game->world->map, game.get(), Game::renderer.get());
    // A reference to the live list, so its size follows each reveal; it is emptied first to let
    // the counts below start from zero.
    auto& markers = game->miniMap->fx;
    markers.clear();
    auto entrance = std::make_shared<Portal>(nullptr, Rectangle(16, 48, 16, 16), Portal::PORTAL, 5,
                                             Map::MAIN_DUNGEON);
    // Must be set before the reveal, because being the game's entrance is what spares this portal
    // the flash.
    game->entrance = entrance;
    entrance->reveal();
    EXPECT_TRUE(entrance->seen);
    EXPECT_EQ(markers.size(), 1u) << "no flash for the entrance";

    auto other =
        std::make_shared<Portal>(nullptr, Rectangle(48, 48, 16, 16), Portal::PORTAL, 0, Map::AREA);
    other->reveal();
    // One marker from the entrance plus two from this portal.
    EXPECT_EQ(markers.size(), 3u) << "a marker and its flash";

    auto down = stairsAt(5, 3);
    down->reveal();
    const size_t withStairs = markers.size();
    // Pixel 80, 48 is tile (5, 3), the place of the stairs just revealed. A second object for the
    // same stairs finds their marker there and adds neither another nor a flash.
    auto again = std::make_shared<Portal>(nullptr, Rectangle(80, 48, 16, 16), Portal::STAIRS, 4,
                                          Map::MAIN_DUNGEON);
    again->reveal();
    EXPECT_EQ(markers.size(), withStairs) << "the stairs-down marker is adopted";
}

// The record holds just the type and the destination, in this order. Position and state are left
// out, so whoever reads it back has to supply the tile.
TEST_F(PortalTest, TheStoredRecordAndTheCloneTemplate) {
    auto p = std::make_shared<Portal>(nullptr, Rectangle(0, 0, 16, 16), Portal::PORTAL, 5,
                                      Map::ITEM_DUNGEON);
    const Amf3Value xml = p->toXML();
    std::vector<std::string> attributes;
    for (const auto& a : xml.xml().attributes())
        attributes.push_back(std::string(a.name()) + "=" + a.value());
    EXPECT_EQ(std::string(xml.xml().name()), "portal");
    EXPECT_EQ(attributes, (std::vector<std::string>{"type=1", "targetLevel=5", "targetType=1"}));
    EXPECT_TRUE(xml.xml().first_child().empty());
    EXPECT_EQ(p->hashKey, "type1targetLevel5targetType1");
    // A stored record comes back open and parked, keyed as it was.
    auto back = std::dynamic_pointer_cast<Portal>(Content::XMLToEntity(2, 3, xml, 3, 0));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->active);
    EXPECT_EQ(back->state, Portal::OPEN);
    EXPECT_EQ(back->hashKey, p->hashKey);
    // The tile (2, 3) came from the call and not from the record: the original stood at the corner
    // of the level.
    EXPECT_EQ(back->rect, Rectangle(32, 48, 16, 16));
}

// An open portal to the underworld mends the undead who stand in it, a twentieth of their
// health a frame, and sends a lost minion back; nobody else and nowhere else.
TEST_F(PortalTest, TheUnderworldPortalHealsTheUndeadStandingInIt) {
    struct Case {
        const char* what;
        int targetLevel;
        bool undead;
        double healthShare; // of the total, before the frame
        double left;        // the body's left edge
        double healedShare; // expected after one frame
    };
    // The portal's tile spans x 48 to 64; the rogue's body is narrower than a tile.
    const Case cases[] = {
        {"undead and hurt, inside", Map::UNDERWORLD, true, 0.5, 50, 0.55},
        {"nearly whole: capped at the total", Map::UNDERWORLD, true, 0.98, 50, 1},
        {"whole", Map::UNDERWORLD, true, 1, 50, 1},
        {"living", Map::UNDERWORLD, false, 0.5, 50, 0.5},
        {"only touching its right edge", Map::UNDERWORLD, true, 0.5, 64, 0.5},
        {"overlapping its right edge", Map::UNDERWORLD, true, 0.5, 63, 0.55},
        {"at the overworld portal", Map::OVERWORLD, true, 0.5, 50, 0.5},
    };
    // With a minion already there the portal has none to send back, so the cases see the healing
    // alone.
    game->minion = Minion::make(nullptr, 8, 64, Character::SKELETON);
    for (const Case& c : cases) {
        auto rogue = std::make_shared<Player>(nullptr, 0, 64);
        game->player = rogue;
        rogue->undead = c.undead;
        rogue->health = rogue->totalHealth * c.healthShare;
        // Without a clip the body has no height of its own.
        rogue->collider->height = 14;
        // Sideways only a real overlap counts: with its left edge at 64 the body merely touches
        // the portal's end, at 63 it is one pixel inside. The feet are put at 64, the bottom of
        // the portal's tile.
        rogue->collider->x = c.left;
        rogue->collider->y = 64 - 14;
        auto p = std::make_shared<Portal>(nullptr, Rectangle(48, 48, 16, 16), Portal::PORTAL,
                                          c.targetLevel, Map::AREA);
        // A new spark may be in either list, so both are counted before and after.
        const size_t sparks = Game::renderer->fx.size() + Game::renderer->fxSpawn.size();
        p->main();
        // A twentieth of the total is added: 0.5 becomes 0.55, while 0.98 would become 1.03 and is
        // held at 1.
        EXPECT_NEAR(rogue->health / rogue->totalHealth, c.healedShare, 1e-9) << c.what;
        const bool healed = c.healedShare > c.healthShare;
        EXPECT_EQ(Game::renderer->fx.size() + Game::renderer->fxSpawn.size() > sparks, healed)
            << c.what << ": the sparks rise only from the healed";
    }

    // An undead monster in the level lists is mended too; the minion, when there is one, stays.
    auto walker = std::make_shared<Monster>(nullptr, 56, 64, Character::SKELETON, 3);
    walker->undead = true;
    walker->collider->height = 14;
    walker->collider->y = 64 - 14;
    walker->health = walker->totalHealth * 0.5;
    game->entities.push_back(walker);
    auto minion = game->minion;
    auto p = std::make_shared<Portal>(nullptr, Rectangle(48, 48, 16, 16), Portal::PORTAL,
                                      Map::UNDERWORLD, Map::AREA);
    p->main();
    EXPECT_NEAR(walker->health / walker->totalHealth, 0.55, 1e-9);
    EXPECT_EQ(game->minion, minion);
}

// The minion returns only when there is none and its soul was not consumed, so the same steps run
// once with that setting and once without.
TEST_F(PortalTest, TheUnderworldPortalSendsALostMinionBackUnlessItsSoulIsGone) {
    if (!game->console) game->console = std::make_shared<Console>();
    for (const bool consumed : {true, false}) {
        game->minion.reset();
        game->entities.clear();
        UserData::settings["minionConsumed"] = consumed;
        auto p = std::make_shared<Portal>(nullptr, Rectangle(48, 48, 16, 16), Portal::PORTAL,
                                          Map::UNDERWORLD, Map::AREA);
        p->main();
        // The second frame finds the minion that the first one sent and must not send another.
        p->main();
        EXPECT_EQ(game->minion != nullptr, !consumed);
        if (consumed) continue;
        ASSERT_EQ(game->entities.size(), 1u) << "one minion however long it stays open";
        EXPECT_EQ(game->entities[0], game->minion);
        EXPECT_EQ(game->minion->name, Character::SKELETON);
        EXPECT_NE(game->console->log.find("UNDEAD MINION RETURNS FROM UNDERWORLD"),
                  std::string::npos);
    }
}

} // namespace
