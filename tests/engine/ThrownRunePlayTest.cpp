// Runes thrown in play on a generated level, by keys alone through the real frame: the menu
// opened with the menu key and walked to "throw", or a hot key recorded in the menu and
// pressed with the menu hidden. Each rune leaves the pack, flies, and lands: heal and xp turn
// the end wall into a heal or grind stone, a thrown xp rune reaches with lightning for the
// rogue's side without harming it and levels the monster up, portal opens a monster portal,
// polymorph changes the monster's race, leech forces a cursed leech on it; a hit names the
// rune. With VESSAMINE_RUNES_PNG_DIR set the frames of each throw are written there:
//   VESSAMINE_RUNES_PNG_DIR=/tmp/runes ./build/release/tests/test_engine
//   --gtest_filter='ThrownRunes.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Critter.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Missile.h"
#include "engine/Monster.h"
#include "engine/PlayedLevel.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "engine/StagedScenes.h"
#include "engine/Stone.h"
#include "gfx/LightMap.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Shape.h"
#include "ui/Console.h"
#include "ui/Key.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuList.h"

namespace {

constexpr int INVENTORY = 1, RUNES = 2, THROW = 2;
constexpr int OPTIONS = 3, SET_HOT_KEY = 10;
constexpr int SHORTEST_HALL = 6;

class ThrownRunes : public StagedScenes {
  protected:
    ThrownRunes() : StagedScenes("VESSAMINE_RUNES_PNG_DIR", "thrown-runes", 1) {}

    std::shared_ptr<std::vector<std::string>> savedRuneNames;
    int col = 0, row = 0, hallLength = 0;

    void SetUp() override {
        StagedScenes::SetUp();
        // every rune unknown, so a hit has something to name
        savedRuneNames = Item::runeNames;
        Item::runeNames = std::make_shared<std::vector<std::string>>(size_t(Item::RUNE_TOTAL),
                                                                     Item::UNIDENTIFIED);
        game->random = Rng(5);
        auto hall = corridor();
        for (int level = 2; level <= 12 && !hall; ++level) {
            game->setLevel(level, Map::MAIN_DUNGEON);
            hall = corridor();
        }
        ASSERT_TRUE(hall) << "a level with a corridor ending at a plain wall";
        std::tie(col, row, hallLength) = *hall;
        for (int i = 0; i < 200 && rogue().state != Character::WALKING; ++i)
            frames(1);
        ASSERT_EQ(rogue().state, Character::WALKING);
        game->lightMap->setLight(game->player, 8); // to see the corridor in the pictures
        game->console->log.clear();
    }
    void TearDown() override {
        Item::runeNames = savedRuneNames;
        StagedScenes::TearDown();
    }

    Player& rogue() { return *game->player; }
    GameMenu& menu() { return *game->gameMenu; }
    InventoryMenuList& inventory() { return *menu().inventoryList; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->enterFrame();
    }
    // The log keeps the console's capitals.
    bool printed(std::string text) const {
        for (char& ch : text)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return game->console->log.find(text) != std::string::npos;
    }

    // --- the level ---
    bool open(int c, int r) const {
        return !(played::cellAt(*game, c, r) &
                 (Collider::SOLID | Collider::LADDER | Collider::LEDGE)) &&
               (played::cellAt(*game, c, r + 1) & Collider::UP);
    }
    // A wall a rune may turn: whole, nothing in its entity cell.
    bool plainWall(int c, int r) const {
        const int32_t cell = played::cellAt(*game, c, r);
        return (cell & Collider::SOLID) == Collider::SOLID &&
               !(cell & (Collider::CHAOS | Collider::STONE)) &&
               game->mapTileManager->getTile(c, r, MapTileManager::ENTITY_LAYER).empty();
    }
    // A stretch of floor with a plain wall at each end: its first column, row and length.
    std::optional<std::tuple<int, int, int>> corridor() const {
        const auto& m = game->world->map;
        for (int r = 1; r + 1 < int(m.size()); ++r)
            for (int c = 1; c + 1 < int(m[0].size()); ++c) {
                if (!plainWall(c - 1, r)) continue;
                int length = 0;
                while (c + length < int(m[0].size()) && open(c + length, r))
                    ++length;
                if (length >= SHORTEST_HALL && plainWall(c + length, r))
                    return std::tuple{c, r, length};
            }
        return std::nullopt;
    }
    // The rogue at one end of the corridor facing the wall at the other, her attack ready, her
    // minion beside her.
    void stand(bool leftward = false) {
        played::setRogueOn(*game, leftward ? col + hallLength - 1 : col, row);
        rogue().looking = leftward ? Character::LEFT : Character::RIGHT;
        rogue().snapCamera();
        if (game->minion && game->minion->collider) {
            Collider& b = *game->minion->collider;
            b.divorce();
            b.x = rogue().collider->x + (rogue().collider->width - b.width) / 2;
            b.y = rogue().collider->y + rogue().collider->height - b.height;
            b.vx = b.vy = 0;
            // asleep, it leaves the monsters ahead alone
            if (!game->minion->asleep) game->minion->setAsleep(true);
        }
        for (int i = 0; i < 60 && !rogue().canMenuAction; ++i)
            frames(1);
        ASSERT_TRUE(rogue().canMenuAction);
        clearTheWay();
    }
    // The level's own monsters, bats and rats taken out of play: a rune would strike those
    // that wander in, and bounce off the critters, which are no characters.
    void clearTheWay() {
        for (const auto& e : game->entities) {
            const bool monster = dynamic_cast<Monster*>(e.get()) != nullptr;
            auto* body = dynamic_cast<ColliderEntity*>(e.get());
            if (!body || !body->active || !(monster || dynamic_cast<Critter*>(e.get()))) continue;
            if (body->collider && body->collider->world)
                body->collider->world->removeCollider(body->collider);
            body->active = false;
        }
        auto& side = Brain::monsterCharacters;
        side.erase(std::remove_if(side.begin(), side.end(),
                                  [](const auto& c) { return !c || !c->active; }),
                   side.end());
    }
    std::shared_ptr<Monster> monsterAhead(int race, int tiles) {
        const int c = col + tiles;
        auto m = std::make_shared<Monster>(game->library->getCharacterGfx(race), (c + 0.5) * 16,
                                           (row + 1) * 16.0, race, 3);
        m->mapX = c;
        m->mapY = row;
        m->looking = Character::LEFT;
        game->entities.push_back(m);
        game->world->restoreCollider(m->collider);
        m->ownCollider();
        Brain::monsterCharacters.push_back(m);
        m->mapInit();
        m->setAsleep(true); // it waits where it stands
        return m;
    }
    std::shared_ptr<Item> carry(int rune, int count) {
        std::shared_ptr<Item> first;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<Item>(game->library->getItemGfx(rune, Item::RUNE), rune,
                                               Item::RUNE, 1);
            auto kept = inventory().addItem(item);
            if (!first) first = kept;
        }
        return first;
    }

    // --- the keys ---
    void tap(int code) {
        play->holdKey(code, true);
        frames(1);
        play->holdKey(code, false);
        for (int i = 0; i < 30 && (menu().moveCount || !menu().dirStack.empty()); ++i)
            frames(1);
        frames(1);
    }
    void toggleMenu() { tap(Key::custom[Game::MENU_KEY]); }
    // The menu reopens where it was left; left from there to the trunk.
    void openAtTrunk() {
        toggleMenu();
        ASSERT_TRUE(menu().visible);
        for (int i = 0; i < 8 && menu().currentMenuList != menu().branch[0]; ++i)
            tap(Key::LEFT);
        ASSERT_EQ(menu().currentMenuList, menu().branch[0]);
    }
    // Up or down to the entry, then right on it: into its list, or running it.
    void choose(int index) {
        for (int i = 0; i < 40 && menu().currentMenuList->selection != index; ++i)
            tap(menu().currentMenuList->selection < index ? Key::DOWN : Key::UP);
        ASSERT_EQ(menu().currentMenuList->selection, index) << debugList();
        tap(Key::RIGHT);
    }
    std::string debugList() {
        std::string out;
        for (auto& o : menu().currentMenuList->options)
            out += o->name + (o->active ? "+" : "-") + "\n";
        return out;
    }
    int entryOf(const std::shared_ptr<Item>& rune) {
        const auto& list = inventory().runesList->options;
        for (int i = 0; i < int(list.size()); ++i)
            if (GameMenu::itemOf(*list[size_t(i)]) == rune) return i;
        return -1;
    }
    void walkToThrow(const std::shared_ptr<Item>& rune) {
        choose(INVENTORY);
        choose(RUNES);
        const int at = entryOf(rune);
        ASSERT_GE(at, 0);
        choose(at);
        ASSERT_EQ(menu().currentMenuList, inventory().runeActionList);
        choose(THROW);
    }
    void throwFromMenu(const std::shared_ptr<Item>& rune) {
        openAtTrunk();
        walkToThrow(rune);
        toggleMenu();
        ASSERT_FALSE(menu().visible);
    }
    // Recorded through the menu's own "set hot key" entry: binding does not throw.
    void recordHotKey(int slot, const std::shared_ptr<Item>& rune) {
        openAtTrunk();
        choose(OPTIONS);
        choose(SET_HOT_KEY);
        choose(slot);
        walkToThrow(rune);
        ASSERT_TRUE(menu().hotKeyMaps[size_t(slot)]);
        toggleMenu();
    }
    void pressHotKey(int slot) {
        const int code = Key::custom[size_t(Menu::HOT_KEY_OFFSET + slot)];
        play->holdKey(code, true);
        frames(1);
        play->holdKey(code, false);
    }

    // --- what flew ---
    std::shared_ptr<Missile> flyingRune() const {
        for (const auto& e : game->entities)
            if (auto m = std::dynamic_pointer_cast<Missile>(e);
                m && m->active && m->type == Missile::RUNE && m->sender == game->player)
                return m;
        return nullptr;
    }
    // Frames until the rune's missile has ended; whether it flew at all.
    bool flies(const std::string& name, const std::function<void()>& eachFrame = {}) {
        const auto missile = flyingRune();
        if (!missile) return false;
        for (int i = 0; i < 300 && missile->active; ++i) {
            frames(1);
            if (eachFrame) eachFrame();
            if (i % 4 == 0) shoot(name);
        }
        EXPECT_FALSE(missile->active) << name << " never landed";
        return true;
    }
};

TEST_F(ThrownRunes, HealAndXpTurnTheEndWallsIntoStones) {
    struct Case {
        int rune;
        int kind;
        const char* line;
        bool byHotKey;
        bool leftward;
    };
    const Case cases[] = {{Item::HEAL, Stone::HEAL, "healstone created", false, false},
                          {Item::XP, Stone::GRIND, "grindstone created", true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const int wallColumn = k.leftward ? col - 1 : col + hallLength;
        ASSERT_TRUE(plainWall(wallColumn, row)) << "the wall ahead is plain";
        stand(k.leftward);
        const auto rune = carry(k.rune, 1);
        if (k.byHotKey) {
            recordHotKey(6, rune);
            EXPECT_EQ(inventory().countOf(*rune), 1) << "recording throws nothing";
            pressHotKey(6);
        } else {
            throwFromMenu(rune);
        }
        EXPECT_EQ(entryOf(rune), -1) << "the rune left the pack";
        EXPECT_EQ(Item::runeName(k.rune), Item::UNIDENTIFIED) << "throwing it names nothing";
        ASSERT_TRUE(flies(k.line)) << "a rune missile flew";
        EXPECT_TRUE(printed(k.line)) << game->console->log;
        bool stone = false;
        for (const auto& s : played::entitiesOf<Stone>(*game))
            stone = stone || (s->mapX == wallColumn && s->mapY == row && s->name == k.kind);
        EXPECT_TRUE(stone) << "the stone stands in the wall";
        EXPECT_NE(Item::runeName(k.rune), Item::UNIDENTIFIED) << "the stone names the rune";
    }
}

TEST_F(ThrownRunes, RunesThrownAtAMonsterLandTheirEffectOnIt) {
    struct Case {
        const char* what;
        int rune;
        bool byHotKey;
        std::function<void(Monster&, int raceBefore, int levelBefore)> landed;
    };
    const Case cases[] = {
        {"xp", Item::XP, false,
         [](Monster& m, int, int level) { EXPECT_EQ(m.level, level + 1) << "levelled up"; }},
        {"polymorph", Item::POLYMORPH, false,
         [](Monster& m, int race, int) { EXPECT_NE(m.name, race) << "another race"; }},
        {"leech", Item::LEECH_RUNE, true,
         [](Monster& m, int, int) {
             ASSERT_TRUE(m.weapon);
             EXPECT_EQ(m.weapon->name, Item::LEECH_WEAPON);
             EXPECT_EQ(m.weapon->holyState, Item::CURSE_REVEALED);
         }},
        // last: its portal goes on sending clones of its monster
        {"portal", Item::PORTAL, true,
         [this](Monster& m, int, int) {
             bool portal = false;
             for (const auto& p : game->portals)
                 portal = portal ||
                          (p->type == Portal::MONSTER && p->mapX == m.mapX && p->mapY == m.mapY);
             EXPECT_TRUE(portal) << "a monster portal at its tile";
         }},
    };
    int slot = 7;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        stand();
        auto target = monsterAhead(Character::ORC, 4);
        frames(1);
        const int race = target->name, level = target->level;
        const std::string line = std::string(k.what) + " cast upon " + target->nameToString();
        const auto rune = carry(k.rune, 2);
        ASSERT_EQ(inventory().countOf(*rune), 2);
        if (k.byHotKey) {
            recordHotKey(slot, rune);
            pressHotKey(slot++);
        } else {
            throwFromMenu(rune);
        }
        EXPECT_EQ(inventory().countOf(*rune), 1) << "one rune of the two left the pack";
        EXPECT_EQ(Item::runeName(k.rune), Item::UNIDENTIFIED) << "throwing it names nothing";
        const double rogueHealth = rogue().health;
        const double minionHealth = game->minion ? game->minion->health : 0;
        bool lightning = false;
        ASSERT_TRUE(flies(k.what, [&] {
            lightning = lightning || !Game::renderer->lightningShape->graphics.empty();
        })) << "a rune missile flew";
        EXPECT_TRUE(printed(line)) << game->console->log;
        EXPECT_EQ(Item::runeName(k.rune), k.what) << "the hit named it";
        k.landed(*target, race, level);
        if (k.rune == Item::XP) {
            EXPECT_TRUE(lightning) << "bolts reached out as it flew";
            EXPECT_EQ(rogue().health, rogueHealth) << "they spare her side";
            ASSERT_TRUE(game->minion);
            EXPECT_EQ(game->minion->health, minionHealth) << "they spare her side";
        }
        if (target->active) target->death("test");
        frames(2);
    }
}

// Portal does nothing to a wall: the rune bounces off it and back, and is caught again or
// falls to the floor, never lost; it was not used up, so it stays unnamed.
TEST_F(ThrownRunes, ARuneThatStrikesNoOneComesBack) {
    stand();
    const auto rune = carry(Item::PORTAL, 1);
    throwFromMenu(rune);
    EXPECT_EQ(entryOf(rune), -1);
    const auto missile = flyingRune();
    ASSERT_TRUE(missile);
    EXPECT_EQ(missile->reflections, MissileCreator::RUNE_REFLECTIONS);
    ASSERT_TRUE(flies("bounced"));
    const bool caught = entryOf(rune) >= 0;
    EXPECT_TRUE(caught || rune->location == Item::DROPPED)
        << "back in the pack or on the floor, location " << rune->location;
    EXPECT_EQ(Item::runeName(Item::PORTAL), Item::UNIDENTIFIED);
    EXPECT_FALSE(printed(" cast upon ")) << game->console->log;
}

} // namespace
