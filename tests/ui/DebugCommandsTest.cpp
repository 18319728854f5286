// The debug branch's commands walked through the menu by their labels: switching debugging
// on, the race changes, the teleport search stage by stage, entering a dungeon level, the
// graph remap, the settings file both ways and the debug equipment.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DebugFixture.h"
#include "ai/Brain.h"
#include "ai/MapGraph.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "gfx/Renderer.h"
#include "level/MapBitmap.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/FileDialog.h"
#include "ui/Dialog.h"
#include "ui/Key.h"
#include "ui/TextBox.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/Editor.h"
#include "ui/menu/EditorMenuList.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/PlayerConsumedMenu.h"

namespace {

// Compares pointers, not labels, so it finds the very same option object and shows whether it was
// added to a list twice.
int count(const MenuList& list, const std::shared_ptr<MenuOption>& option) {
    return int(std::count(list.options.begin(), list.options.end(), option));
}

// From the title, with no debugging yet.
class DebugSwitch : public UiGameFixture {
  protected:
    // The base set-up creates the game, so it has to run first. The console is added where the
    // title has none, because the checks read its log.
    void SetUp() override {
        UiGameFixture::SetUp();
        if (!game->console) game->console = std::make_shared<Console>();
    }
    // Goes through the stage, so handlers see the key; calling Key directly only records it as
    // held.
    void keyDown(int code) { stage->keyDown(uint32_t(code)); }
    void keyUp(int code) { stage->keyUp(uint32_t(code)); }
    // Debugging on exactly once everywhere it goes, "debug start" spent.
    void expectOnOnce() {
        // One option object is shared by the trunk and by the first branch of the death and
        // consumed menus. Switching on again must neither add it a second time nor print the line
        // again.
        GameMenu& m = *game->gameMenu;
        EXPECT_TRUE(m.debugOption->active);
        EXPECT_FALSE(m.addDebugMenuOption->active);
        EXPECT_EQ(count(*m.trunk, m.debugOption), 1);
        EXPECT_EQ(count(*game->deathMenu->branch[0], m.debugOption), 1);
        EXPECT_EQ(count(*game->playerConsumedMenu->branch[0], m.debugOption), 1);
        EXPECT_EQ(timesPrinted(*game->console, "debug menu active"), 1);
    }
};

// Works on a run in progress. The helpers place portals and pick tiles so that each teleport has a
// known destination.
class DebugCommands : public DebugFixture {
  protected:
    Player& rogue() { return *game->player; }
    Pixel rogueTile() { return Pixel(rogue().mapX, rogue().mapY); }
    // Empties both the live list and the level's register, so that no portal of an earlier step
    // can answer the next search.
    void forgetPortals() {
        game->portals.clear();
        game->portalHash.clear();
    }
    // The first tile from the top, row by row, that holds neither wall nor anything of the
    // entity layer, away from where she stands; skip passes over that many such tiles.
    Pixel somewhereElse(int skip = 0) {
        // The skip count is tested last in the condition, so it goes down only on tiles that pass
        // everything else. The distance is counted in steps along both axes and must exceed 4.
        const auto& cells = game->world->map;
        // The outermost rows and columns are left out.
        for (int y = 1; y < game->map->height - 1; ++y)
            for (int x = 1; x < game->map->width - 1; ++x)
                if (!(cells[size_t(y)][size_t(x)] & Collider::WALL) &&
                    std::abs(x - rogue().mapX) + std::abs(y - rogue().mapY) > 4 &&
                    game->mapTileManager->getTile(x, y, MapTileManager::ENTITY_LAYER).empty() &&
                    skip-- == 0)
                    return Pixel(x, y);
        // Reached only when no tile qualifies.
        return Pixel(1, 1);
    }
    // Tiles are 16 pixels wide, so tile (3, 2) becomes a rectangle starting at (48, 32). The
    // portal is not registered anywhere; the caller decides which search can find it.
    std::shared_ptr<Portal> portalAt(const Pixel& at, int type, int level, int mapType) {
        const Rectangle tile(at.x * 16.0, at.y * 16.0, 16, 16);
        return std::make_shared<Portal>(nullptr, tile, type, level, mapType);
    }
    std::string settingsFolder() const { return scratch->path + "/files"; }
};

} // namespace

// --- switching debugging on ---

class TestBedStart : public UiGameFixture {
  protected:
    void configure() override {
        Game::ONLINE = false;
        Game::TEST_BED_INIT = true;
    }
    // The switch is static and would start the games of later tests in the test bed too.
    void TearDown() override {
        Game::TEST_BED_INIT = false;
        UiGameFixture::TearDown();
    }
};

TEST_F(TestBedStart, TheBuildSwitchStartsInTheTestBedWithItsThreeViewsOn) {
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->level, -1);
    EXPECT_TRUE(UserData::disabled);
    // The palette's lists must agree with the views that are on, or the menu would show the wrong
    // state for the test bed.
    const auto& palette = *game->gameMenu->editorList;
    for (const auto& view :
         {palette.renderCollisionList, palette.renderAIGraphList, palette.renderAIPathsList})
        EXPECT_EQ(view->selection, EditorMenuList::ON);
    for (const auto& view :
         {palette.renderAIEscapeGraphList, palette.renderSurfacesList, palette.lightList})
        EXPECT_EQ(view->selection, EditorMenuList::OFF);
}

TEST_F(DebugSwitch, BackspaceOrDebugStartSwitchItOnOnceAndForAll) {
    // Each way tries to switch debugging on a second time, since repeating it must change nothing.
    enum How { BACKSPACE_TWICE, KEYS_UNDER_HELD_BACKSPACE, DEBUG_START_THEN_BACKSPACE };
    for (How how : {BACKSPACE_TWICE, KEYS_UNDER_HELD_BACKSPACE, DEBUG_START_THEN_BACKSPACE}) {
        SCOPED_TRACE(how);
        // Debugging can't be switched off again here, so each way gets a fresh game. The
        // framework's own set-up and tear-down pair with the first and last rounds.
        TearDown();
        SetUp();
        ASSERT_EQ(game->state, Game::UNFOCUSED);
        stage->activate();
        ASSERT_EQ(game->state, Game::TITLE);
        GameMenu& m = *game->gameMenu;
        EXPECT_FALSE(m.debugOption->active);
        if (how == BACKSPACE_TWICE) {
            for (int i = 0; i < 2; ++i) {
                keyDown(Key::BACKSPACE);
                keyUp(Key::BACKSPACE);
            }
        } else if (how == KEYS_UNDER_HELD_BACKSPACE) {
            // Held from before the root saw it: only the later keys reach its handler.
            Key::onKeyDown(Key::BACKSPACE);
            // The first key under the held backspace switches debugging on; the second, B, must
            // not do it again.
            keyDown('A');
            keyUp('A');
            keyDown('B');
            // Held keys are static state and would carry over into the next round.
            Key::clearKeys();
        } else {
            // Setting the trunk again starts from the top list. Option 3 leads to the options
            // list, whose last entry is "debug start".
            m.setTrunk(m.trunk);
            m.select(3);
            m.stepRight();
            m.select(int(m.optionsList->options.size()) - 1);
            ASSERT_EQ(m.selectedOption(), m.addDebugMenuOption);
            m.stepRight();
            // The option has already done the switching, so backspace must find nothing left to
            // do.
            keyDown(Key::BACKSPACE);
        }
        expectOnOnce();
        // The frames-per-second text comes with every play screen from now on.
        game->state = Game::GAME;
        game->reset(false);
        ASSERT_TRUE(game->fpsText);
        EXPECT_TRUE(game->fpsText->visible);
    }
}

// --- race changes ---

TEST_F(DebugCommands, ARaceChangeTakesEffectAtOnceOrWhenTheWornFaceComesOff) {
    // A worn face hides the character's own race, so a change shows only once the face comes off.
    // Under a goblin face, a change to kobold leaves GOBLIN in place and KOBOLD appears after
    // unequipping. The printed line also differs: it names the new race only when a face is worn.
    struct Case {
        std::string what;
        bool ofTheRogue;
        bool withMinion;
        int face; // the race of a worn face, -1 for none
        std::string race;
        std::string line;
        int nameAfter;   // the character's race right after
        int nameFaceOff; // after the face comes off (-1: no face)
    };
    const std::vector<Case> cases = {
        {"the rogue without a face shows her own name", true, true, -1, "kobold",
         "changed rogue to rogue", Character::KOBOLD, -1},
        {"the rogue under a goblin face stays a goblin", true, true, Character::GOBLIN, "kobold",
         "changed rogue to kobold", Character::GOBLIN, Character::KOBOLD},
        {"the minion without a face shows its own name", false, true, -1, "troll",
         "changed minion to the minion", Character::TROLL, -1},
        {"the minion under a face", false, true, Character::ORC, "naga", "changed minion to naga",
         Character::ORC, Character::NAGA},
        {"no minion to change", false, false, -1, "troll",
         "resurrect the minion with the undead rune applied to a monster before using this "
         "option",
         -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case without a minion stands last, because nothing brings the minion back for later
        // ones.
        if (!c.withMinion) game->minion = nullptr;
        ASSERT_TRUE(!c.withMinion || game->minion) << "the run's minion";
        // Stays null when there is no minion, so the steps on the character below are guarded.
        Character* who = c.ofTheRogue ? static_cast<Character*>(game->player.get())
                                      : static_cast<Character*>(game->minion.get());
        std::shared_ptr<Face> face;
        // Other armour comes off first, so that only the case's own face can affect the race.
        if (who && who->armour) who->unequip(who->armour);
        if (who && c.face >= 0) {
            face = std::make_shared<Face>(c.face);
            face->level = c.face;
            who->equip(face);
            // Shows that the face really took over the name before the race beneath it is changed.
            ASSERT_EQ(who->name, c.face);
        }
        // The log keeps earlier lines, so the test looks for one more than before.
        const int lines = printed(c.line);
        walk({"debug", c.ofTheRogue ? "change rogue race" : "change minion race", c.race});
        EXPECT_EQ(printed(c.line), lines + 1);
        // Without a minion the printed advice is the whole outcome.
        if (!who) continue;
        EXPECT_EQ(who->name, c.nameAfter);
        if (face) {
            who->unequip(face);
            EXPECT_EQ(who->name, c.nameFaceOff);
        }
    }
}

// --- teleports ---

TEST_F(DebugCommands, TeleportsSearchLivePortalsThenTheEntityLayerThenTheOpenPortals) {
    ASSERT_TRUE(game->map->stairsDown && game->map->stairsUp);
    // Copies of the positions, taken while she is still on the level's own layout.
    const Pixel down = *game->map->stairsDown, up = *game->map->stairsUp;
    const Pixel elsewhere = somewhereElse();

    // Stage 1: a live portal of the wanted kind wins over the stairs.
    forgetPortals();
    // The run is on level 1, so a portal to level 2 of the main dungeon counts as stairs down.
    game->portals.push_back(portalAt(elsewhere, Portal::STAIRS, 2, Map::MAIN_DUNGEON));
    walk({"debug", "teleport", "stairs down"});
    EXPECT_EQ(rogueTile(), elsewhere);

    // On level 1 the stairs up lead to the overworld, not to a dungeon level 0.
    forgetPortals();
    // She now stands on the first tile, which the distance rule excludes, so this is certainly a
    // different one.
    const Pixel out = somewhereElse(1);
    // The decoy comes first in the list, so taking the first stairs to level 0 without looking at
    // the map type would land her on the wrong tile.
    game->portals.push_back(portalAt(elsewhere, Portal::STAIRS, 0, Map::MAIN_DUNGEON));
    game->portals.push_back(portalAt(out, Portal::STAIRS, 0, Map::AREA));
    walk({"debug", "teleport", "stairs up"});
    EXPECT_EQ(rogueTile(), out);

    // Stage 2: the entity layer's stairs, the way wanted; on level 1 "stairs up" leads out.
    forgetPortals();
    // With no portals left, only the stairs in the tile layer can answer.
    walk({"debug", "teleport", "stairs down"});
    EXPECT_EQ(rogueTile(), down);
    walk({"debug", "teleport", "stairs up"});
    EXPECT_EQ(rogueTile(), up);

    // Stage 3: an open portal known only to the level's register.
    forgetPortals();
    // The key is arbitrary: the search has to go by where the portal leads, not by its name in the
    // register.
    game->portalHash["somewhere"] = portalAt(elsewhere, Portal::PORTAL, Map::OVERWORLD, Map::AREA);
    walk({"debug", "teleport", "overworld"});
    EXPECT_EQ(rogueTile(), elsewhere);

    // None: she stays and nothing is said.
    forgetPortals();
    // The entire log is compared, so any line at all would show.
    const std::string log = game->console->log;
    walk({"debug", "teleport", "underworld"});
    EXPECT_EQ(rogueTile(), elsewhere);
    EXPECT_EQ(game->console->log, log);
}

TEST_F(DebugCommands, TheEntityLayerIsSearchedRowByRowAndTakesAPortalObjectToo) {
    forgetPortals();
    // The first open cell from the top, ahead of both stairs in reading order.
    const Pixel first = somewhereElse();
    // Turns a tile into its place in reading order, row before column: (5, 3) gives 30005. This
    // holds while x stays below 10000.
    const auto reading = [](const Pixel& p) { return p.y * 10000 + p.x; };
    // If either staircase came earlier it would be found first, and the search order would go
    // untested.
    ASSERT_LT(reading(first), reading(*game->map->stairsDown));
    ASSERT_LT(reading(first), reading(*game->map->stairsUp));
    // Any portal object to the wanted level will do, whatever its kind.
    game->mapTileManager->addTile(portalAt(first, Portal::PORTAL, 2, Map::AREA), first.x, first.y,
                                  MapTileManager::ENTITY_LAYER);
    walk({"debug", "teleport", "stairs down"});
    EXPECT_EQ(rogueTile(), first);
    // The added portal leads to level 2, so the search upwards must pass it by and go on to the
    // stairs.
    walk({"debug", "teleport", "stairs up"});
    EXPECT_EQ(rogueTile(), *game->map->stairsUp);
}

// --- the palette's commands ---

TEST_F(DebugCommands, EnteringADungeonLevelArrivesByTheStairsFromTheLevelAbove) {
    // Selections count from 0 and levels from 1, so selection 6 enters level 7 as if from level 6.
    // For selection 0 the level above is the overworld, whose map type is AREA.
    struct Case {
        int selection;
        int previousMapType;
    };
    for (const Case& c : {Case{0, Map::AREA}, Case{6, Map::MAIN_DUNGEON},
                          Case{19, Map::MAIN_DUNGEON}, Case{1, Map::MAIN_DUNGEON}}) {
        SCOPED_TRACE(c.selection);
        // Both are switched on first, so that finding them off afterwards is the work of the
        // entry.
        menu->actionsOption->active = menu->inventoryOption->active = true;
        menu->enterDungeonLevel(c.selection);
        EXPECT_EQ(game->map->level, c.selection + 1);
        EXPECT_EQ(game->map->type, Map::MAIN_DUNGEON);
        EXPECT_EQ(Player::previousLevel, c.selection);
        EXPECT_EQ(Player::previousPortalType, Portal::STAIRS);
        EXPECT_EQ(Player::previousMapType, c.previousMapType);
        EXPECT_FALSE(menu->actionsOption->active);
        EXPECT_FALSE(menu->inventoryOption->active);
        ASSERT_TRUE(game->entrance);
        // The entrance is the staircase back up, so it targets the level she is taken to have come
        // from.
        EXPECT_EQ(game->entrance->type, Portal::STAIRS);
        EXPECT_EQ(game->entrance->targetLevel, c.selection);
        // She walks out of the stairs into the level, and her commands come back.
        frames(40);
        ASSERT_TRUE(game->player->collider);
        // Her collider must belong to the new level's world, not to the one she left.
        EXPECT_EQ(game->player->collider->world, game->world.get());
        EXPECT_TRUE(menu->actionsOption->active);
    }
}

TEST_F(DebugCommands, RemappingFollowsTheLayoutAndClearsEveryBrain) {
    ASSERT_TRUE(Brain::mapGraph);
    // A standable tile of the graph, walled over in the layout only.
    Pixel at(-1, -1);
    for (int y = 1; at.x < 0 && y < game->map->height - 1; ++y)
        for (int x = 1; at.x < 0 && x < game->map->width - 1; ++x)
            if (Brain::mapGraph->nodeAt(x, y) && Pixel(x, y) != *game->map->stairsDown)
                at = Pixel(x, y);
    // A negative x means the search found no tile. Its loops stop at the first hit because both
    // conditions test x.
    ASSERT_GE(at.x, 0);
    // Only the layout's pixel changes. The existing graph is not touched, so the node's
    // disappearance later can come only from the remapping.
    game->map->bitmap->bitmapData.setPixel32(at.x, at.y, MapBitmap::WALL);
    ASSERT_TRUE(Brain::mapGraph->nodeAt(at.x, at.y)) << "the graph ignores it until remapped";

    ASSERT_FALSE(Brain::monsterCharacters.empty());
    // Every brain but the rogue's own, which only forgets its confusion.
    std::vector<Brain*> brains;
    // Collects the brains of both sides before the remap, leaving out the rogue because different
    // rules apply to hers.
    for (const auto* side : {&Brain::monsterCharacters, &Brain::playerCharacters})
        for (const auto& c : *side)
            if (c->brain && c != game->player) brains.push_back(c->brain.get());
    ASSERT_TRUE(game->minion && game->minion->brain) << "the player side has a brain to clear";
    // Each brain is given a state and a target that the remap must undo; untouched brains might
    // pass by being idle already.
    for (Brain* brain : brains) {
        brain->state = Brain::ATTACK;
        brain->target = game->player;
    }
    game->player->brain->confusedCount = 30;
    menu->remapAIGraph();
    EXPECT_FALSE(Brain::mapGraph->nodeAt(at.x, at.y));
    for (Brain* brain : brains) {
        EXPECT_EQ(brain->state, Brain::PATROL);
        // The target is a weak reference, so it is locked to see whether it still leads to a
        // character.
        EXPECT_FALSE(brain->target.lock());
    }
    EXPECT_EQ(game->player->brain->confusedCount, 0);
}

TEST_F(DebugCommands, ThePalettesDungeonLevelCursorNamesTheLevelEntered) {
    // The cursor's label gives the level itself, unlike enterDungeonLevel, whose argument is one
    // less. The levels picked lie in three different zones, so the zone must follow the level.
    struct Case {
        std::string cursor;
        int level;
        int zone;
    };
    for (const Case& c : {Case{"6 (level)", 6, Map::SEWERS}, Case{"1 (level)", 1, Map::DUNGEONS},
                          Case{"20 (level)", 20, Map::CHAOS}}) {
        SCOPED_TRACE(c.cursor);
        // The walk ends in the palette, so the editor can be checked as active before the next
        // steps go on from there.
        walk({"debug", "editor", "dungeon level", "^" + c.cursor, "<"});
        ASSERT_TRUE(game->editor->active);
        steps({"enter dungeon level"});
        EXPECT_EQ(game->map->level, c.level);
        EXPECT_EQ(game->map->zone, c.zone);
        // Entering a level leaves the editor, and the menu goes back to its trunk; the test bed,
        // by contrast, keeps the palette open.
        EXPECT_FALSE(game->editor->active);
        EXPECT_EQ(menu->currentMenuList, menu->trunk);
    }
}

TEST_F(DebugCommands, TheTestBedSwitchesStorageOffTakesItsZoneAndLightAndKeepsThePalette) {
    auto& palette = *menu->editorList;
    // Choosing a setting in the palette only records it; the map takes it up at the next launch.
    walk({"debug", "editor", "render", "light", "^on"});
    EXPECT_EQ(game->map->type, Map::MAIN_DUNGEON) << "the light waits for the launch";
    walk({"debug", "editor", "dungeon level", "^7 (level)", "<", "launch test bed"});
    EXPECT_EQ(game->map->level, -1);
    // The bed's own level is -1, so its zone comes from the level under the cursor: 7 lies in the
    // caves.
    EXPECT_EQ(game->map->zone, Map::CAVES);
    EXPECT_TRUE(UserData::disabled);
    EXPECT_EQ(game->map->type, Map::MAIN_DUNGEON) << "lit as a dungeon";
    EXPECT_TRUE(game->renderer->lightBitmap->visible);
    EXPECT_EQ(menu->currentMenuList, menu->editorList) << "back at the palette";
    EXPECT_TRUE(game->editor->active);

    // Light off at the next launch; every later entry stays in the bed.
    walk({"debug", "editor", "render", "light", "^off"});
    walk({"debug", "editor", "launch test bed"});
    // The map type carries the lighting: unlit, the bed is an AREA, and lit it is a MAIN_DUNGEON.
    EXPECT_EQ(game->map->type, Map::AREA);
    EXPECT_FALSE(game->renderer->lightBitmap->visible);
    // Outside the bed this would enter level 5.
    menu->enterDungeonLevel(4);
    EXPECT_EQ(game->map->level, -1);
    EXPECT_EQ(palette.lightList->selection, EditorMenuList::OFF);

    // Storage is off in the bed, so loading prints a line instead of asking for a file.
    walk({"debug", "load settings from file"});
    EXPECT_FALSE(Game::dialog);
    EXPECT_EQ(printed(GameMenu::LOAD_AFTER_RESTART), 1);
}

// --- the settings file ---

TEST_F(DebugCommands, SettingsGoOutToAFileAndComeBackOnlyFromOneThatReads) {
    // With a folder given, file dialogs answer from it without a window.
    FileDialog::headlessFolder = settingsFolder();
    std::filesystem::create_directories(settingsFolder());

    // Out: at once in a standalone player, else behind a dialog.
    GameMenu::standalone = false;
    // Outside a standalone player the save waits for a key press, so a dialog stands in between
    // with nothing to cancel.
    walk({"debug", "save settings to file"});
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "save settings");
    EXPECT_EQ(Game::dialog->textBox->text(), GameMenu::PRESS_MENU_KEY);
    EXPECT_FALSE(Game::dialog->cancelButton);
    // Changed while the dialog is open: the file is written on okay, so it must hold this value,
    // which the last case below reads back.
    UserData::settings["dogmaticMode"] = true;
    Game::dialog->okay();
    GameMenu::standalone = true;
    // The file operation completes in poll, so the file can't be looked for earlier.
    FileDialog::poll();
    ASSERT_TRUE(std::filesystem::exists(settingsFolder() + "/settings.dat"));
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before
    // anyone reads them.
    std::ofstream(settingsFolder() + "/damaged.dat") << "not a profile at all";

    // Only accepting the warning and picking a readable file may change the store; each other row
    // breaks off at a different point.
    struct Case {
        std::string what;
        std::string choice; // empty: the file dialog cancelled
        bool accepted;      // the warning accepted
        bool stored;
    };
    const std::vector<Case> cases = {
        {"warning declined", "settings.dat", false, false},
        {"file dialog cancelled", "", true, false},
        {"a damaged file", "damaged.dat", true, false},
        {"the saved file", "settings.dat", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is put back to false before each case, so a true value afterwards can only
        // have come from the file.
        UserData::settings["dogmaticMode"] = false;
        ASSERT_TRUE(UserData::push());
        FileDialog::headlessChoice = c.choice;
        walk({"debug", "load settings from file"});
        ASSERT_TRUE(Game::dialog);
        EXPECT_EQ(Game::dialog->titleBox->text(), "warning");
        EXPECT_EQ(Game::dialog->textBox->text(),
                  "this will overwrite you current settings\nare you sure?");
        ASSERT_TRUE(Game::dialog->cancelButton);
        if (c.accepted)
            Game::dialog->okay();
        else
            Game::dialog->cancel();
        // The answered warning must be gone already; whatever follows appears only once the file
        // operation is polled.
        EXPECT_FALSE(Game::dialog);
        FileDialog::poll();
        if (c.stored) {
            ASSERT_TRUE(Game::dialog);
            EXPECT_EQ(Game::dialog->titleBox->text(), "restart");
            EXPECT_EQ(Game::dialog->textBox->text(),
                      "please close the application and\nrun it again to properly load\nnew "
                      "settings");
            // The settings are already stored by now, so there is nothing left to call off.
            EXPECT_FALSE(Game::dialog->cancelButton);
            Game::dialog->okay();
        } else {
            EXPECT_FALSE(Game::dialog);
        }
        // What the store holds now.
        UserData::initSettings();
        // Pulled after a reset to the defaults, so the value checked is the stored one and not a
        // leftover in memory.
        UserData::pull();
        EXPECT_EQ(UserData::settings["dogmaticMode"].toBool(), c.stored);
    }
    // Only the damaged file is reported; declining or cancelling is the user's choice and says
    // nothing.
    EXPECT_EQ(printed("the settings file could not be read"), 1);
    // These are static and would answer the file dialogs of later tests.
    FileDialog::headlessFolder.clear();
    FileDialog::headlessChoice.clear();
}

TEST_F(DebugCommands, WithStorageOffLoadingSettingsOpensNothingAndSaysWhy) {
    FileDialog::headlessFolder = settingsFolder();
    // A choice is ready, so if a file dialog were opened it would leave something pending.
    FileDialog::headlessChoice = "settings.dat";
    UserData::disabled = true;
    walk({"debug", "load settings from file"});
    EXPECT_FALSE(Game::dialog);
    EXPECT_FALSE(FileDialog::pending());
    EXPECT_EQ(printed(GameMenu::LOAD_AFTER_RESTART), 1);
    // Storage is a global switch, so it is turned on again for the tests that follow.
    UserData::disabled = false;
    FileDialog::headlessFolder.clear();
    FileDialog::headlessChoice.clear();
}

// --- the debug equipment ---

TEST_F(DebugCommands, TheDebugEquipmentIsTwoFragileArmoursAndTwoEnchantedHelmetsQuietly) {
    const std::string log = game->console->log;
    walk({"debug", "give debug equipment"});
    EXPECT_EQ(game->console->log, log) << "collected without a line";
    const auto& armour = menu->inventoryList->armourList->options;
    std::vector<std::shared_ptr<Item>> got;
    // An option that holds no item gives null and is passed over.
    for (const auto& option : armour)
        if (auto item = GameMenu::itemOf(*option)) got.push_back(item);
    // The set holds two pairs of like pieces, so stacking would leave fewer than four entries.
    ASSERT_EQ(got.size(), 4u) << "armour never stacks";
    int indifference = 0, helmets = 0;
    for (const auto& item : got) {
        EXPECT_EQ(item->level, 20);
        if (item->name == Item::INDIFFERENCE) ++indifference;
        if (item->name == Item::HELMET) ++helmets;
        // The item is written out as unindented XML, so the effects can be checked as plain text,
        // in the form they take when the item is turned to XML.
        const std::string xml = [&] {
            std::ostringstream out;
            item->toXML().xml().print(out, "", pugi::format_raw);
            return out.str();
        }();
        // All four pieces carry effect 0 at level 20; the helmets add effects 1 and 4 at the same
        // level.
        EXPECT_NE(xml.find(R"(<effect name="0" level="20")"), std::string::npos) << xml;
        if (item->name == Item::HELMET) {
            EXPECT_NE(xml.find(R"(<effect name="1" level="20")"), std::string::npos) << xml;
            EXPECT_NE(xml.find(R"(<effect name="4" level="20")"), std::string::npos) << xml;
        }
    }
    EXPECT_EQ(indifference, 2);
    EXPECT_EQ(helmets, 2);

    // Worn, one of them is fragile as any.
    walk({"inventory", "armour"});
    // Indices run over the whole list, including options without an item, because select counts
    // those too. With two matches the later one stays selected.
    for (int i = 0; i < int(armour.size()); ++i)
        if (auto item = GameMenu::itemOf(*armour[size_t(i)]);
            item && item->name == Item::INDIFFERENCE)
            menu->select(i);
    // Opens the chosen item's own list, where "equip" is found.
    menu->stepRight();
    steps({"equip"});
    ASSERT_TRUE(game->player->armour);
    EXPECT_EQ(game->player->armour->name, Item::INDIFFERENCE);
    // The warning belongs to wearing the piece; collecting it printed nothing.
    EXPECT_EQ(printed("indifference is fragile"), 1);
}
