// The ends of a run, played by keys alone on the headless host. Debugging is switched on by
// Backspace; the rogue is armed from the item builder and sent to the demon boss's level by the
// palette. The boss taunts on the stairs, goes down ahead of her and walks in before her; she
// kills it and takes the amulet. Then either she climbs to the overworld, where the dungeon's
// entrance collapses and the way home opens, or she first brings the amulet to Death in the
// underworld, who raises her minion as the husband. Either way she ascends, the epilogue rolls
// until the menu key, held, brings a new game, and the screenshot and the recording she saved
// on the way are read back from their files.
#include "KeyPlayerRun.h"

#include <string>
#include <vector>

#include "GameStore.h"
#include "GifFiles.h"
#include "PngFiles.h"
#include "ai/BalrogBrain.h"
#include "engine/Balrog.h"
#include "engine/Epilogue.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Stone.h"
#include "gfx/GifBuffer.h"
#include "gfx/Renderer.h"
#include "level/Content.h"
#include "ui/menu/InventoryMenuList.h"

namespace {

// Most other play seeds play through too; on a few the amulet or the fleeing boss ends up
// where the arrow keys alone, with no jump, cannot take her.
class EndGameRun : public KeyPlayerRun {
  protected:
    bool menuOpen() { return game().menuCarousel->active; }
    int level() { return game().map->level; }
    bool onArea(int which) { return game().map->type == Map::AREA && level() == which; }

    // Opens the command menu at its trunk and walks the path of labels into it.
    void command(const std::vector<std::string>& path) {
        if (!menuOpen()) tap(menuKey());
        for (int i = 0; i < 10 && currentMenu()->previousMenuList; ++i)
            tap(Key::LEFT);
        for (const auto& label : path)
            chooseByKeys(label);
    }
    void closeMenu() {
        if (menuOpen()) tap(menuKey());
        steps(5);
    }
    void pointAtContaining(const std::string& text) {
        pointAt([&](const std::string& name) { return name.find(text) != std::string::npos; },
                text);
    }
    // The item builder: a kind, a name, the top level, each enchantment at the top level,
    // then "create".
    void build(const std::string& kind, const std::string& name,
               const std::vector<std::string>& enchantments) {
        command({"debug", "give item", kind, name});
        pointAt("20 (level)");
        tap(Key::RIGHT);
        for (const std::string& rune : enchantments) {
            chooseByKeys("enchant");
            chooseByKeys(rune);
            pointAt("20 (level)");
            tap(Key::RIGHT);
        }
        chooseByKeys("create");
    }
    // An item in her pack that nobody wears yet: the minion's are marked "m:", hers "w:".
    void wear(const std::string& list, const std::string& item, const std::string& how) {
        command({"inventory", list});
        pointAt(
            [&](const std::string& name) {
                return name.find(item) != std::string::npos && name[1] != ':';
            },
            item);
        tap(Key::RIGHT);
        chooseByKeys(how);
    }
    // Information dialogs (a finished quest) are put away by the menu key.
    void readNews() {
        for (int i = 0; i < 5 && Game::dialog; ++i)
            tap(menuKey());
    }

    int bossLevel() { return UserData::gameState["balrog"]["mapLevel"].toInt(); }
    std::optional<Spot> boss() {
        const auto& b = game().balrog;
        if (!b || !b->active || b->health <= 0) return std::nullopt;
        return Spot{b->mapX, b->mapY};
    }
    std::optional<Spot> amulet() {
        const auto it = game().getFloorItem(Item::YENDOR, Item::ARMOUR);
        if (!it) return std::nullopt;
        return Spot{int(it->collider->x + it->collider->width / 2) / Tile::SCALE,
                    int(it->collider->y + it->collider->height / 2) / Tile::SCALE};
    }
    bool carriesAmulet() {
        return bool(game().gameMenu->inventoryList->getItem(Item::YENDOR, Item::ARMOUR));
    }
    bool played(int x) {
        return !(game().world->map[size_t(rogueTile().y)][size_t(x)] & Collider::WALL);
    }
    // A click of the mouse on a tile of the level, through the window as the player sees it.
    void clickTile(int x, int y) {
        const auto& root = *game().root;
        const auto& canvas = *Game::renderer->canvas;
        const double wx = root.x + root.scaleX * (canvas.x + (x + 0.5) * Tile::SCALE);
        const double wy = root.y + root.scaleY * (canvas.y + (y + 0.5) * Tile::SCALE);
        host.pointerMove(wx, wy);
        steps(1);
        host.pointerDown(wx, wy);
        steps(2);
        host.pointerUp(wx, wy);
        steps(1);
    }
    // Walks at the boss and, beside it, keeps walking into it, which is how she strikes;
    // false when no way to it is seen.
    bool fightBoss(int frames) {
        for (int i = 0; i < frames && playing(); ++i) {
            const auto b = boss();
            if (!b) break;
            const Spot at = rogueTile();
            int key = 0;
            if (std::abs(b->y - at.y) <= 1 && std::abs(b->x - at.x) <= 2) {
                const Collider& mine = *game().player->collider;
                const Collider& its = *game().balrog->collider;
                key = its.x + its.width / 2 < mine.x + mine.width / 2 ? Key::LEFT : Key::RIGHT;
            } else if (!(key = settled(Route(game().world->map).firstKey(at, *b)))) {
                hold(0);
                return false;
            }
            hold(key);
            steps(1);
        }
        hold(0);
        return true;
    }
    // Presses down on the portal under her and agrees to the dialog it opens. Only standing
    // may she leave: a quickening (her kills level her up), a stun or a lunge runs out first,
    // and a quickening that lifted her lets her fall back onto the portal.
    bool takePortal(const std::string& title) {
        for (int i = 0; i < 10 && !Game::dialog && playing(); ++i) {
            for (int k = 0; k < 30 * 20 && playing() && !standing(); ++k)
                steps(1);
            tap(Key::DOWN);
        }
        if (!Game::dialog || Game::dialog->titleBox->text() != title) return false;
        tap(Key::RIGHT);
        return true;
    }
    bool standing() {
        const Player& rogue = *game().player;
        return rogue.state == Character::WALKING && rogue.collider &&
               rogue.collider->state != Collider::FALL;
    }
    // Through the portal under her to the level beyond.
    bool leaveBy(const std::string& title) {
        const int from = level();
        const int fromType = game().map->type;
        if (!takePortal(title)) return false;
        for (int k = 0;
             k < 300 && !(playing() && (level() != from || game().map->type != fromType)); ++k)
            steps(1);
        waitForPlay();
        return playing();
    }
    std::shared_ptr<Stone> deathOnTheBoat() {
        for (const auto& e : game().entities)
            if (auto d = std::dynamic_pointer_cast<Stone>(e); d && d->name == Stone::DEATH)
                return d;
        return nullptr;
    }
    // The palette's level, then "enter dungeon level": she arrives by the stairs from above.
    void enterDungeonLevel(int n) {
        command({"debug", "editor", "dungeon level"});
        pointAt(std::to_string(n) + " (level)");
        tap(Key::LEFT);
        chooseByKeys("enter dungeon level");
        closeMenu();
        waitForPlay();
    }
    void teleport(const std::string& to) {
        command({"debug", "teleport", to});
        closeMenu();
        steps(30);
    }

    // From the title to the amulet in her pack, recording the play as a GIF from the start.
    void killTheBossAndTakeTheAmulet() {
        startRun("3");
        ASSERT_TRUE(playing());
        command({"options", "record gif animation", "turn on"});
        closeMenu();
        ASSERT_TRUE(Game::renderer->gifBuffer && Game::renderer->gifBuffer->active);

        // She stays at her first level, so the boss, which grows with her, stays weak. The
        // builder's strongest hammer drinks the life it strikes and the helmet halves blows:
        // a set for the minion, which must live to become the husband, then one for her.
        tap(Key::BACKSPACE);
        build("weapon", "hammer", {"leech"});
        wear("weapons", "hammer", "equip minion main");
        build("armour", "helmet", {"protection"});
        wear("armour", "helmet", "equip minion");
        build("weapon", "hammer", {"leech"});
        build("armour", "helmet", {"protection"});
        wear("weapons", "hammer", "equip main");
        wear("armour", "helmet", "equip");
        closeMenu();
        ASSERT_TRUE(game().player->weapon) << "the hammer in her hand";
        ASSERT_TRUE(game().player->armour) << "the helmet on her head";

        // The palette sends her to the boss's level; it waits there to taunt her.
        const int target = bossLevel();
        enterDungeonLevel(target);
        ASSERT_EQ(level(), target);
        ASSERT_TRUE(boss()) << "the boss waits on its level";
        EXPECT_EQ(game().balrog->levelState, Balrog::STAIRS_DOWN_TAUNT);

        // It taunts on the stairs down. She goes there, and it takes them ahead of her.
        for (int i = 0; i < 30 * 20 && game().balrog->brain->state != BalrogBrain::TAUNT; ++i)
            steps(1);
        ASSERT_EQ(game().balrog->brain->state, BalrogBrain::TAUNT) << "it waits on the stairs";
        keepPicture("taunt.png");
        teleport("stairs down");
        for (int i = 0; i < 30 * 20 && boss(); ++i)
            steps(1);
        ASSERT_FALSE(boss()) << "it went down ahead of her";
        EXPECT_EQ(bossLevel(), target + 1);

        // She follows, and on the level below it walks in from the stairs up before her.
        ASSERT_TRUE(leaveBy("exit level"));
        ASSERT_EQ(level(), target + 1);
        ASSERT_TRUE(boss()) << "it came down first";
        EXPECT_EQ(game().balrog->levelState, Balrog::ENTER_STAIRS_UP);

        // She goes at it; hurt, it flees a level further down and she follows it again. Where
        // she cannot walk to it, the palette brings it beside her.
        for (int round = 0; round < 120 && !amulet() && !carriesAmulet() && playing(); ++round) {
            if (boss() && fightBoss(30 * 6)) continue;
            if (boss()) {
                command({"debug", "editor"});
                pointAt("teleport balrog");
                closeMenu();
                clickTile(rogueTile().x + (played(rogueTile().x + 1) ? 1 : -1), rogueTile().y);
                steps(60);
                continue;
            }
            teleport("stairs down");
            leaveBy("exit level");
        }
        ASSERT_FALSE(dead()) << "she outlived the boss";
        ASSERT_TRUE(amulet() || carriesAmulet()) << "the boss died and dropped the amulet";
        // Up picks up one thing at a time, and the boss drops its arms as well; a blow may
        // knock her off the amulet's tile.
        for (int i = 0; i < 30 && !carriesAmulet(); ++i) {
            ASSERT_TRUE(walkTo([&] { return amulet(); }, 30 * 30) || carriesAmulet());
            tap(Key::UP);
        }
        ASSERT_TRUE(carriesAmulet());
        keepPicture("amulet.png");
        readNews();
    }

    std::optional<Spot> stairsUp() {
        for (const auto& p : game().portals)
            if (p->type == Portal::STAIRS && p->targetLevel < level())
                return Spot{int(p->rect.x) / Tile::SCALE, int(p->rect.y) / Tile::SCALE};
        return std::nullopt;
    }
    // Level by level up the stairs to the overworld. The teleport lands her on them unless a
    // blow or a quickening moves her first; then she tries again.
    void climbToTheOverworld() {
        for (int i = 0; i < 25 && !onArea(Map::OVERWORLD); ++i) {
            const int from = level();
            for (int tries = 0; tries < 5 && !(stairsUp() && rogueTile() == *stairsUp()); ++tries) {
                for (int k = 0; k < 30 * 20 && playing() && !standing(); ++k)
                    steps(1);
                teleport("stairs up");
            }
            ASSERT_TRUE(leaveBy("exit level")) << "the stairs up from level " << from;
        }
        ASSERT_TRUE(onArea(Map::OVERWORLD));
    }

    // The collapse opens the way home on the stairs' tile; she keeps a screenshot and the last
    // seconds of play, then takes it and reads the epilogue of the given ending to its end.
    void ascend(int ending) {
        std::optional<Spot> home;
        for (int i = 0; i < 30 * 60 && !home; ++i) {
            steps(1);
            for (const auto& p : game().portals)
                if (p->type == Portal::ENDING)
                    home = Spot{int(p->rect.x) / Tile::SCALE, int(p->rect.y) / Tile::SCALE};
        }
        ASSERT_TRUE(home) << "the way home opened";
        keepPicture("home-portal.png");
        saveScreenshotAndGif();
        ASSERT_TRUE(walkTo([&] { return home; }, 30 * 30));
        ASSERT_TRUE(takePortal("the end"));

        for (int i = 0; i < 30 * 20 && game().state != Game::EPILOGUE; ++i)
            steps(1);
        ASSERT_EQ(game().state, Game::EPILOGUE);
        ASSERT_TRUE(game().epilogue);
        EXPECT_EQ(game().epilogue->type, ending);
        steps(30 * 8);
        keepPicture("epilogue-" + std::to_string(ending) + ".png");
        host.keyDown(menuKey());
        for (int i = 0; i < 30 * 120 && game().state == Game::EPILOGUE; ++i)
            steps(1);
        host.keyUp(menuKey());
        waitForPlay();
        EXPECT_TRUE(playing()) << "a new game after the ending";
        EXPECT_EQ(level(), 1);
    }

    // "screenshot" and "save gif" by the menu, both files read back as a viewer reads them.
    void saveScreenshotAndGif() {
        command({"options", "screenshot"});
        steps(5);
        command({"options", "record gif animation", "save gif"});
        ASSERT_TRUE(Game::dialog) << "the warning before a long save";
        tap(Key::RIGHT);
        closeMenu();
        steps(5);

        const Png shot = readPng(savedFile("screenshot.png"));
        EXPECT_EQ(shot.width, 640);
        EXPECT_EQ(shot.height, 480);
        EXPECT_NE(std::find(shot.texts.begin(), shot.texts.end(),
                            std::pair<std::string, std::string>("creator", "vessamine")),
                  shot.texts.end());
        const std::string gifBytes = savedFile("anim.gif");
        const ReadGif gif = readGif(std::vector<uint8_t>(gifBytes.begin(), gifBytes.end()));
        ASSERT_TRUE(gif.ok) << "anim.gif reads back";
        EXPECT_EQ(gif.width, GifBuffer::WIDTH);
        EXPECT_EQ(gif.height, GifBuffer::HEIGHT);
        EXPECT_GT(gif.frames.size(), 30u) << "seconds of play, not a still";
    }
};

} // namespace

TEST_F(EndGameRun, TheBossDiesAndTheAmuletTakesHerHome) {
    killTheBossAndTakeTheAmulet();
    if (HasFatalFailure()) return;
    climbToTheOverworld();
    if (HasFatalFailure()) return;
    ascend(Epilogue::YENDOR);
}

TEST_F(EndGameRun, DeathTakesTheAmuletAndTheHusbandComesHomeWithHer) {
    killTheBossAndTakeTheAmulet();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game().minion && game().minion->active) << "her minion came through the fight";

    // Down to the level of the underworld's portal, and through it.
    if (level() != Content::UNDERWORLD_PORTAL_LEVEL)
        enterDungeonLevel(Content::UNDERWORLD_PORTAL_LEVEL);
    teleport("underworld");
    ASSERT_TRUE(leaveBy("exit level"));
    ASSERT_TRUE(onArea(Map::UNDERWORLD));

    // Death comes for the amulet; she walks up to it, as her minion may stand between them.
    // Then it raises her minion as the husband.
    for (int i = 0; i < 30 * 60 && !GameStore::runHusband(); ++i) {
        const auto death = deathOnTheBoat();
        ASSERT_TRUE(death) << "Death waits in the underworld";
        const Collider& mine = *game().player->collider;
        const double gap =
            death->collider->x + death->collider->width / 2 - (mine.x + mine.width / 2);
        hold(carriesAmulet() && std::abs(gap) > Tile::SCALE / 2 ? (gap < 0 ? Key::LEFT : Key::RIGHT)
                                                                : 0);
        steps(1);
    }
    hold(0);
    ASSERT_TRUE(GameStore::runHusband()) << "the husband is raised";
    EXPECT_FALSE(carriesAmulet()) << "Death keeps the amulet";
    EXPECT_EQ(game().minion->name, Character::HUSBAND);
    for (int i = 0; i < 30 * 20 && game().endGameEvent; ++i)
        steps(1);
    keepPicture("husband.png");

    // Back through the portal she came by, then up the stairs; the husband brings the ending.
    const auto back = [&]() -> std::optional<Spot> {
        for (const auto& p : game().portals)
            if (p->playerPortal && p->targetType == Map::MAIN_DUNGEON)
                return Spot{p->mapX, p->mapY};
        return std::nullopt;
    };
    ASSERT_TRUE(walkTo(back, 30 * 30)) << "the way she came";
    ASSERT_TRUE(leaveBy("exit level"));
    climbToTheOverworld();
    if (HasFatalFailure()) return;
    ascend(Epilogue::HUSBAND);
}
