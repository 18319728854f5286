// The game menu's availability rules and its action and item commands, walked through the
// menu as the player walks them.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleLines.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "engine/Balrog.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/menu/DeathMenu.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/HotKeyMap.h"
#include "ui/menu/MenuCarousel.h"
#include "ui/menu/MenuOptionStack.h"

namespace {

// Builds a root with a healthy level 10 player on level 1 and drives the game menu by selecting
// entries and stepping right, so a command passes through the same selection code that decides
// whether it is available. Cases change the player, minion or map first and then select again,
// because availability is worked out when the selection moves.
class GameMenuCommands : public UiGameFixture {
  protected:
    GameMenu* menu = nullptr;
    InventoryMenuList* inv = nullptr;
    std::vector<std::string> lines;

    void SetUp() override {
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        inv = menu->inventoryList.get();
        game->player = std::make_shared<Player>();
        // Full health is the starting point, so eating a heart is refused until a case lowers it.
        game->player->health = game->player->totalHealth = 10;
        game->player->level = 10;
        game->minion = nullptr;
        // A level record only: number and type are set by the cases.
        if (!game->map) game->map = std::make_shared<Map>(0, Map::MAIN_DUNGEON);
        // Level 0 counts as the overworld for the rule on faces, so the cases start above it.
        game->map->level = 1;
        if (!game->console) game->console = std::make_shared<Console>();
    }

    // Replaces whatever minion the root had with a new one at full health and returns it for the
    // case to dress or place.
    std::shared_ptr<Minion> addMinion() {
        game->minion = std::make_shared<Minion>();
        game->minion->health = game->minion->totalHealth = 10;
        return game->minion;
    }

    // Files an item as a pick-up does; its entry in its category list.
    std::shared_ptr<MenuOptionStack> carry(const std::shared_ptr<Item>& item) {
        item->location = Item::INVENTORY;
        const auto kept = inv->addItem(item);
        // The lookup uses the item that addItem returns, which need not be the one passed in when
        // equal items share a stack. at() throws if the item was not filed.
        return inv->itemToOption.at(kept.get());
    }

    // The item's type number doubles as the position of its category in the inventory list.
    int categoryOf(const Item& item) const { return item.type; }

    // Walks to the item's entry: trunk "inventory", its category, the entry.
    void selectItem(const std::shared_ptr<Item>& item) {
        // Starting again from the trunk makes the walk independent of where an earlier command
        // left the menu.
        menu->setTrunk(menu->trunk);
        menu->select(1);
        menu->stepRight();
        menu->select(categoryOf(*item));
        menu->stepRight();
        const auto& list = *menu->currentMenuList;
        // The entry is matched by item identity, not by name, so two swords are told apart.
        // Selecting it is also what refreshes the availability of its actions.
        for (int i = 0; i < int(list.options.size()); ++i)
            if (GameMenu::itemOf(*list.options[size_t(i)]) == item) menu->select(i);
    }

    // Walks into the item's action list and executes the option there.
    void run(const std::shared_ptr<Item>& item, const std::shared_ptr<MenuOption>& action) {
        selectItem(item);
        menu->stepRight();
        const auto& list = *menu->currentMenuList;
        for (int i = 0; i < int(list.options.size()); ++i)
            if (list.options[size_t(i)] == action) menu->select(i);
        // A failed check leaves this helper before the final step, so no wrong command is
        // executed.
        ASSERT_EQ(menu->selectedOption(), action);
        menu->stepRight();
    }

    // Walks "actions" and executes the entry at that place.
    void runAction(int position) {
        // The branch is switched on here so that the cases need not bring about the play state
        // that would do it. The places used below are 0 for search, 1 for summon, 3 for the shot
        // and 5 for sleep.
        menu->actionsOption->active = true;
        menu->setTrunk(menu->trunk);
        menu->select(0);
        menu->stepRight();
        menu->select(position);
        menu->stepRight();
    }

    // Counts over the whole log so far. A case that expects a repeated line therefore compares
    // with an earlier count or expects the running total.
    int printed(const std::string& text) const { return timesPrinted(*game->console, text); }
};

} // namespace

// --- availability as the selection moves ---

TEST_F(GameMenuCommands, HeartsCanBeEatenOnlyWhenHurtUnlessRecording) {
    auto heart = std::make_shared<Item>(Character::KOBOLD, Item::HEART);
    carry(heart);
    selectItem(heart);
    EXPECT_FALSE(inv->eatOption->active) << "full health";
    EXPECT_FALSE(inv->feedMinionOption->active) << "no minion";
    EXPECT_TRUE(inv->dropOption->active);
    game->player->health = 5;
    // The lowered health shows in the options after the item is selected again, not by itself.
    selectItem(heart);
    EXPECT_TRUE(inv->eatOption->active);
    game->player->health = 10;
    // While a hot key is being recorded, eating and feeding are offered even at full health and
    // without a minion, so that they can be recorded for later use.
    menu->hotKeyMapRecord = std::make_shared<HotKeyMap>(0, menu);
    // Selecting the current place again runs the availability rules without moving.
    menu->select(menu->selection);
    EXPECT_TRUE(inv->eatOption->active) << "recording";
    EXPECT_TRUE(inv->feedMinionOption->active) << "recording";
    menu->hotKeyMapRecord = nullptr;
}

// Each row gets a new player, no minion and a fresh sword. Its setUp then changes the holder or
// the curse, and the selection that follows yields the four availabilities and the state of the
// toggle.
TEST_F(GameMenuCommands, WeaponActionsFollowCursesHoldersAndRanges) {
    struct Case {
        const char* what;
        std::function<void(std::shared_ptr<Item>&)> setUp;
        bool main, throwing, minionMain, drop;
        // 0 offers equipping and 1 offers taking off. It follows the rogue's own hand, so a sword
        // held by the minion still reads 0.
        int mainState;
    };
    const std::vector<Case> cases = {
        {"a plain sword", [](auto&) {}, true, false, false, true, 0},
        {"held as main", [this](auto& w) { game->player->equip(w); }, true, false, false, true, 1},
        {"revealed curse held by the living rogue",
         [this](auto& w) {
             w->holyState = Item::CURSE_REVEALED;
             game->player->equip(w);
         },
         false, false, false, false, 1},
        {"revealed curse held by an undead rogue",
         [this](auto& w) {
             w->holyState = Item::CURSE_REVEALED;
             // Being undead lifts the hold of the curse: the same cursed sword as in the row above
             // can now be taken off and dropped.
             game->player->undead = true;
             game->player->equip(w);
         },
         true, false, false, true, 1},
        {"the minion's own: the rogue's toggles offer equipping",
         [this](auto& w) { addMinion()->equip(w); }, true, false, true, true, 0},
        {"a cursed main weapon blocks another",
         [this](auto&) {
             // The curse sits on a second weapon, so the sword cannot replace it in the main hand
             // but can still be dropped.
             auto cursed = std::make_shared<Item>(Item::DAGGER, Item::WEAPON, 1);
             cursed->holyState = Item::CURSE_REVEALED;
             game->player->equip(cursed);
         },
         false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->player = std::make_shared<Player>();
        game->minion = nullptr;
        // Removes the previous row's sword from the list, so the walk finds this row's sword
        // alone.
        inv->weaponsList->options.clear();
        auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 1);
        carry(sword);
        // Runs after the sword is filed and before it is selected, because the selection has to
        // see the result.
        c.setUp(sword);
        selectItem(sword);
        EXPECT_EQ(inv->equipMainOption->active, c.main);
        EXPECT_EQ(inv->equipThrowOption->active, c.throwing);
        EXPECT_EQ(inv->equipMinionMainOption->active, c.minionMain);
        EXPECT_EQ(inv->dropOption->active, c.drop);
        EXPECT_EQ(inv->equipMainOption->state(), c.mainState);
        // In the one row that has a minion it holds the sword, so having a minion is enough to
        // predict the state.
        EXPECT_EQ(inv->equipMinionMainOption->state(), game->minion ? 1 : 0);
    }
}

// A cursed throwable cannot be taken off. The bow would have to push it out and is refused, while
// a weapon that is also usable in melee can stay beside it.
TEST_F(GameMenuCommands, AGunBladeGoesInHandBesideACursedThrowable) {
    auto knife = std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1);
    knife->holyState = Item::CURSE_REVEALED;
    // The second argument puts the knife in the throwing slot instead of the main hand.
    game->player->equip(knife, true);
    auto bow = std::make_shared<Item>(Item::SHORT_BOW, Item::WEAPON, 1);
    auto gunBlade = std::make_shared<Item>(Item::GUN_BLADE, Item::WEAPON, 1);
    ASSERT_EQ(bow->range, Item::MISSILE);
    // Both range bits must be set, or the comparison with the bow would prove nothing.
    ASSERT_EQ(gunBlade->range & (Item::MELEE | Item::MISSILE), Item::MELEE | Item::MISSILE);
    carry(bow);
    carry(gunBlade);
    selectItem(bow);
    EXPECT_FALSE(inv->equipMainOption->active) << "a missile weapon alone would drop the knife";
    selectItem(gunBlade);
    EXPECT_TRUE(inv->equipMainOption->active);
}

TEST_F(GameMenuCommands, ArmourActionsForFacesIndifferenceAndTheMinion) {
    auto face = std::make_shared<Face>(Character::KOBOLD);
    auto helm = std::make_shared<Item>(Item::HELMET, Item::ARMOUR, 1);
    carry(face);
    carry(helm);
    selectItem(helm);
    EXPECT_TRUE(inv->equipOption->active);
    EXPECT_FALSE(inv->equipMinionOption->active) << "no minion";
    addMinion();
    // On level 0 the face is refused to both wearers, while the minion is there, so its absence
    // cannot be the reason.
    game->map->level = 0;
    selectItem(face);
    EXPECT_FALSE(inv->equipOption->active) << "a face on the overworld";
    EXPECT_FALSE(inv->equipMinionOption->active);
    game->map->level = 3;
    selectItem(face);
    EXPECT_TRUE(inv->equipOption->active);
    // Whoever wears indifference keeps it against the other's wishes: with it on the rogue the
    // helmet cannot go to the minion, and with it on the minion the helmet cannot go to the rogue.
    auto indifference = std::make_shared<Item>(Item::INDIFFERENCE, Item::ARMOUR, 1);
    game->player->equip(indifference);
    selectItem(helm);
    EXPECT_TRUE(inv->equipOption->active);
    EXPECT_FALSE(inv->equipMinionOption->active) << "the rogue is indifferent";
    // The same item changes wearer, so nothing but the wearer differs between the two checks.
    game->player->unequip(indifference);
    game->minion->equip(indifference);
    selectItem(helm);
    EXPECT_FALSE(inv->equipOption->active) << "the minion is indifferent";
    EXPECT_TRUE(inv->equipMinionOption->active);
}

TEST_F(GameMenuCommands, RunesThatMoveOrChangeTheEaterWaitForALevel) {
    addMinion();
    for (int rune : {Item::PORTAL, Item::POLYMORPH, Item::IDENTIFY, Item::CHAOS, Item::HEAL}) {
        SCOPED_TRACE(rune);
        // Keeps one rune in the list at a time. After the loop the heal rune, the last one tried,
        // is therefore entry 0.
        inv->runesList->options.clear();
        auto item = std::make_shared<Item>(rune, Item::RUNE);
        carry(item);
        const bool levelRune = rune != Item::HEAL;
        for (int type : {Map::AREA, Map::MAIN_DUNGEON}) {
            game->map->type = type;
            selectItem(item);
            // Only the pair of a level rune and an area is refused. Heal may be eaten in both map
            // types, and dropping and throwing do not depend on the map at all.
            const bool can = !(levelRune && type == Map::AREA);
            EXPECT_EQ(inv->eatOption->active, can);
            EXPECT_EQ(inv->feedMinionOption->active, can);
            EXPECT_TRUE(inv->dropOption->active);
            EXPECT_TRUE(inv->throwRuneOption->active);
        }
    }
    // Throwing is an action of hers, so it is withdrawn when she cannot act, even for the heal
    // rune that was throwable above.
    game->player->canMenuAction = false;
    selectItem(GameMenu::itemOf(*inv->runesList->options[0]));
    EXPECT_FALSE(inv->throwRuneOption->active) << "she cannot act";
}

TEST_F(GameMenuCommands, TogglesNameWhatExecutingThemDoesAndListsLandWhereTheyShould) {
    // The options share this one toggle, and its name is rewritten for whichever option the
    // selection rests on. The reference therefore shows the new label after each walk.
    auto& on = GameMenu::toggle(menu->onOffOption);
    // Steps right between the places but not after the last one, so the final entry is selected
    // and not executed.
    auto walk = [&](std::vector<int> path) {
        menu->setTrunk(menu->trunk);
        for (size_t i = 0; i < path.size(); ++i) {
            menu->select(path[i]);
            if (i + 1 < path.size()) menu->stepRight();
        }
    };
    game->multiplayer = true;
    walk({3, 14});
    EXPECT_EQ(on.name, "turn off");
    game->multiplayer = false;
    walk({3, 14});
    EXPECT_EQ(on.name, "turn on");
    game->dogmaticMode = true;
    walk({3, 13});
    EXPECT_EQ(on.name, "turn off");
    game->console->targetScrollDir = 1;
    walk({3, 8});
    EXPECT_EQ(menu->upDownOption->name, "up");
    game->console->targetScrollDir = -1;
    walk({3, 8});
    EXPECT_EQ(menu->upDownOption->name, "down");
    // Set to yes beforehand, so finding no afterwards proves that entering the list moved the
    // selection.
    menu->sureList->selection = GameMenu::YES;
    walk({3, 17});
    EXPECT_EQ(menu->sureList->selection, GameMenu::NO) << "entering the confirmation lands on no";
    walk({3, 7, 1});
    // The delay is the place in the list plus one: place 1 gives 2 and place 4 gives 5. No step
    // right is needed to confirm it.
    EXPECT_EQ(Menu::moveDelay, 2) << "moving in the speed list sets the speed at once";
    walk({3, 7, 4});
    EXPECT_EQ(Menu::moveDelay, 5);
    menu->select(2);
    walk({1, 4});
    inv->autoSort = false;
    // The setting changes while the selection stays put, so update has to refresh the label
    // without a new selection.
    menu->update();
    EXPECT_EQ(on.name, "turn on");
}

// --- commands ---

TEST_F(GameMenuCommands, EquippingMovesItemsAndKeepsMissilesAndThrowablesApart) {
    auto minion = addMinion();
    auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 1);
    auto bow = std::make_shared<Item>(Item::SHORT_BOW, Item::WEAPON, 1);
    auto knife = std::make_shared<Item>(Item::KNIFE, Item::WEAPON, 1);
    carry(sword);
    carry(bow);
    carry(knife);
    // The sword starts in the minion's hand, so equipping it on the rogue has to take it away
    // there first.
    minion->equip(sword);
    run(sword, inv->equipMainOption);
    EXPECT_EQ(game->player->weapon, sword) << "taken from the minion";
    EXPECT_EQ(minion->weapon, nullptr);
    // The steps build on each other: the sword in hand tests melee beside a throwable, then the
    // bow drives the knife out, and then the knife drives the bow out.
    run(knife, inv->equipThrowOption);
    EXPECT_EQ(game->player->throwable, knife);
    EXPECT_EQ(game->player->weapon, sword) << "a melee weapon stays beside a throwable";
    run(bow, inv->equipMainOption);
    EXPECT_EQ(game->player->weapon, bow);
    EXPECT_EQ(game->player->throwable, nullptr) << "a missile weapon takes off the throwable";
    run(knife, inv->equipThrowOption);
    EXPECT_EQ(game->player->throwable, knife);
    EXPECT_EQ(game->player->weapon, nullptr) << "a throwable takes off the missile weapon";
    // This is the same option as in the step before. Because the knife is now held, executing it
    // takes the knife off.
    run(knife, inv->equipThrowOption);
    EXPECT_EQ(game->player->throwable, nullptr) << "the toggle read unequip";
    EXPECT_EQ(menu->currentMenuList, menu->inventoryList)
        << "three lists back, and into the inventory";
}

TEST_F(GameMenuCommands, IndifferenceIsFragile) {
    auto indifference = std::make_shared<Item>(Item::INDIFFERENCE, Item::ARMOUR, 1);
    auto helm = std::make_shared<Item>(Item::HELMET, Item::ARMOUR, 1);
    carry(indifference);
    carry(helm);
    run(indifference, inv->equipOption);
    EXPECT_EQ(game->player->armour, indifference);
    EXPECT_EQ(printed("indifference is fragile"), 1);
    // Putting on the helmet takes indifference off, and that destroys it instead of returning it
    // to the inventory.
    run(helm, inv->equipOption);
    EXPECT_EQ(game->player->armour, helm);
    EXPECT_EQ(printed("indifference crumbles"), 1);
    EXPECT_EQ(inv->getItem(Item::INDIFFERENCE, Item::ARMOUR), nullptr) << "gone for good";
}

// A heart is worth the race's base health plus its gain per level times the eater's level of 10,
// scaled by HEALTH_PER_HEART. The kobold's heart adds a random share of the level part on top.
TEST_F(GameMenuCommands, EatingHeartsHealsByTheRaceTableAndEatsOne) {
    for (int race : {Character::ROGUE, Character::KOBOLD}) {
        SCOPED_TRACE(race);
        // A wound deep enough that nothing caps.
        game->player->totalHealth = 1000;
        game->player->health = 1;
        auto heart = std::make_shared<Item>(race, Item::HEART);
        carry(heart);
        const double healths = Character::stats["healths"][race].get<double>();
        const double levels = Character::stats["health levels"][race].get<double>();
        // A copy of the generator foretells the draw that the command will make and leaves the
        // real one unmoved. It must be taken before the command runs.
        Rng next = game->random;
        // The rogue's heart has no random part. For the kobold a draw of 0.5 would add half of the
        // level part again.
        const double bonus = race == Character::KOBOLD ? levels * 10 * next.value() : 0;
        run(heart, inv->eatOption);
        EXPECT_NEAR(game->player->health,
                    1 + (healths + levels * 10 + bonus) * Item::HEALTH_PER_HEART, 1e-9);
        // The stack held a single heart, so its entry disappears with the meal.
        EXPECT_EQ(inv->getItem(race, Item::HEART), nullptr);
    }
    // One line for each of the two hearts.
    EXPECT_EQ(printed(" eats "), 2);
}

TEST_F(GameMenuCommands, SleepIsRefusedByStateAndFooting) {
    struct Case {
        const char* what;
        int state;
        bool floor, chaos;
        const char* line; // empty: she falls asleep
    };
    const std::vector<Case> cases = {
        {"quickening", Character::QUICKENING, true, false,
         "you cannot sleep during the quickening"},
        {"stairs", Character::EXITING, true, false, "you cannot sleep in stairs or portals"},
        {"portal", Character::ENTERING, true, false, "you cannot sleep in stairs or portals"},
        {"lunging", Character::LUNGING, true, false, "you cannot sleep whilst fighting"},
        {"stunned", Character::STUNNED, true, false, "you cannot sleep whilst stunned"},
        {"smited", Character::SMITED, true, false,
         "do you honestly think you can sleep right now?"},
        {"in the air", Character::WALKING, false, false, "you must sleep on the floor"},
        {"on a chaos wall", Character::WALKING, true, true, "you cannot sleep on ?"},
        {"on the floor", Character::WALKING, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rogue = *game->player;
        // The same command wakes her if she is asleep, so each row must start with her awake.
        rogue.asleep = false;
        rogue.state = c.state;
        rogue.collider = std::make_shared<Collider>(0, 0, 8, 8, 16);
        // Lies directly below her box, which spans 0 to 8, and carries the chaos flag in the one
        // row that needs it.
        auto floor = std::make_shared<Collider>(
            0, 8, 16, 16, 16, c.chaos ? Collider::CHAOS | Collider::SOLID : Collider::SOLID);
        // The collider's parent is what she stands on. Left null, she counts as being in the air.
        if (c.floor) rogue.collider->parent = floor.get();
        // The stairs and portal rows expect the same line, so the case counts the increase and not
        // the total.
        const int before = c.line[0] ? printed(c.line) : 0;
        runAction(5);
        if (c.line[0]) {
            EXPECT_EQ(printed(c.line), before + 1);
            EXPECT_FALSE(rogue.asleep);
        } else {
            EXPECT_TRUE(rogue.asleep);
        }
        // The floor is destroyed at the end of this round, while her collider lives on until the
        // next one replaces it. Clearing the pointer keeps it from referring to a floor that is
        // gone.
        rogue.collider->parent = nullptr;
    }
}

// The refusals apply to the command in both directions: they come before the switch, so a stunned
// sleeper stays asleep.
TEST_F(GameMenuCommands, AWakeUpRefusedLeavesHerAsleep) {
    auto& rogue = *game->player;
    rogue.asleep = true;
    rogue.state = Character::STUNNED;
    runAction(5);
    EXPECT_TRUE(rogue.asleep);
    EXPECT_EQ(printed("you cannot sleep whilst stunned"), 1);
}

TEST_F(GameMenuCommands, TheStoneRefusesShotsAndRunesFromInsideAWall) {
    game->player->mapProperties = Collider::WALL;
    // Forces the shot to be available, so that the refusal comes from the wall and not from an
    // inactive option.
    menu->missileOption->active = true;
    runAction(3);
    EXPECT_EQ(printed("the stone around you resists..."), 1);
    auto rune = std::make_shared<Item>(Item::HEAL, Item::RUNE);
    carry(rune);
    run(rune, inv->throwRuneOption);
    // The second refusal adds to the first in the log, hence 2.
    EXPECT_EQ(printed("the stone around you resists..."), 2);
    EXPECT_EQ(inv->getItem(Item::HEAL, Item::RUNE), rune) << "the rune stays";
}

// Her attack not recharged, nothing leaves her hand: the stack keeps both runes, silently.
TEST_F(GameMenuCommands, AThrowThatCannotLeaveKeepsTheRune) {
    game->player->attackCount = 0;
    auto rune = std::make_shared<Item>(Item::HEAL, Item::RUNE);
    carry(rune);
    carry(std::make_shared<Item>(Item::HEAL, Item::RUNE));
    // Two equal runes share one entry, so losing one would show in the count and not in the list.
    ASSERT_EQ(inv->countOf(*rune), 2);
    inv->throwRuneOption->active = true;
    // Comparing the whole log catches any message, whatever its wording.
    const std::string before = game->console->log;
    run(rune, inv->throwRuneOption);
    EXPECT_EQ(inv->countOf(*rune), 2);
    EXPECT_EQ(rune->location, Item::INVENTORY);
    EXPECT_EQ(game->console->log, before);
}

TEST_F(GameMenuCommands, SearchPrintsEachTimeAndSummonQueuesTheMinion) {
    runAction(0);
    runAction(0);
    // The second search follows the first directly and must still print its line.
    EXPECT_EQ(printed("beginning search, please stay still..."), 2);
    auto minion = addMinion();
    runAction(1);
    // The command merely sets the flag on the minion, so the case looks for that and not for a
    // changed position.
    EXPECT_TRUE(minion->queueSummons);
    EXPECT_EQ(menu->branch.size(), 1u) << "actions land on the trunk";
}

// The face is put on before the question is asked, so cancelling has to take it off again. The
// case runs once for each wearer.
TEST_F(GameMenuCommands, TheDemonsFaceAsksFirstAndCancelTakesItOff) {
    for (bool forMinion : {false, true}) {
        SCOPED_TRACE(forMinion ? "minion" : "rogue");
        auto minion = addMinion();
        game->map->level = 3;
        auto face = std::make_shared<Face>(Character::BALROG);
        face->theBalrog = true;
        carry(face);
        run(face, forMinion ? inv->equipMinionOption : inv->equipOption);
        ASSERT_TRUE(Game::dialog) << "the stop! dialog";
        Character& wearer = forMinion ? static_cast<Character&>(*minion) : *game->player;
        EXPECT_EQ(wearer.armour, face);
        Game::dialog->cancelCallback();
        EXPECT_EQ(wearer.armour, nullptr);
        // The dialog is static. Left in place, it would satisfy the next round's check and also
        // suppress that round's question.
        Game::dialog = nullptr;
    }
}

// One dialog is open at a time. With another already showing, the question is skipped and the face
// simply stays on.
TEST_F(GameMenuCommands, AnOpenDialogSkipsTheDemonFaceCheck) {
    auto face = std::make_shared<Face>(Character::BALROG);
    face->theBalrog = true;
    game->map->level = 3;
    carry(face);
    auto other = Dialog::open("busy", "another dialog");
    Game::dialog = other;
    run(face, inv->equipOption);
    EXPECT_EQ(Game::dialog, other);
    EXPECT_EQ(game->player->armour, face);
}

TEST_F(GameMenuCommands, DeathHandsOverToTheDeathMenu) {
    auto heart = std::make_shared<Item>(Character::KOBOLD, Item::HEART);
    carry(heart);
    selectItem(heart);
    // Switched on beforehand, so that the check below shows death switching it off.
    menu->missileOption->active = true;
    menu->death();
    EXPECT_EQ(menu->branch.size(), 1u);
    EXPECT_FALSE(menu->inventoryOption->active);
    EXPECT_FALSE(menu->missileOption->active);
    // After collapsing to its trunk, the menu hands the carousel over to the death menu.
    EXPECT_EQ(game->menuCarousel->currentMenu, game->deathMenu);
}

TEST_F(GameMenuCommands, EatingARuneRevealsItAndPutsItOnTheEaterAtFullLevel) {
    // The table of rune names is static and shared by all runes, so the case puts it back at the
    // end.
    auto saved = Item::runeNames;
    // Starts with every rune unidentified, so a name that is known afterwards was revealed by
    // eating.
    Item::runeNames =
        std::make_shared<std::vector<std::string>>(size_t(Item::RUNE_TOTAL), Item::UNIDENTIFIED);
    auto minion = addMinion();
    for (bool feed : {false, true}) {
        SCOPED_TRACE(feed ? "feed minion" : "eat");
        // The two rounds use different runes, because the first round has already revealed its
        // own.
        auto rune = std::make_shared<Item>(feed ? Item::LIGHT : Item::HEAL, Item::RUNE);
        carry(rune);
        Character& eater = feed ? static_cast<Character&>(*minion) : *game->player;
        run(rune, feed ? inv->feedMinionOption : inv->eatOption);
        ASSERT_EQ(eater.effects.size(), 1u);
        EXPECT_EQ(eater.effects[0]->name, rune->name);
        EXPECT_EQ(eater.effects[0]->level, Game::MAX_LEVEL);
        EXPECT_EQ(eater.effects[0]->source, Effect::EATEN);
        EXPECT_NE(Item::runeName(rune->name), Item::UNIDENTIFIED);
        // The expected text is built after the meal, when nameToString already gives the revealed
        // name.
        EXPECT_EQ(printed(" eats " + rune->nameToString()), 1) << "the name shown is revealed";
        EXPECT_EQ(inv->getItem(rune->name, Item::RUNE), nullptr);
    }
    Item::runeNames = saved;
}

TEST_F(GameMenuCommands, DroppingTheMinionsItemPutsItAtTheRoguesTile) {
    auto minion = addMinion();
    game->player->mapX = 7;
    game->player->mapY = 4;
    // Places the minion far from the rogue, so the drop position tells whose tile was used.
    minion->mapX = 30;
    auto sword = std::make_shared<Item>(Item::SWORD, Item::WEAPON, 1);
    carry(sword);
    minion->equip(sword);
    run(sword, inv->dropOption);
    EXPECT_EQ(minion->weapon, nullptr);
    EXPECT_EQ(sword->location, Item::DROPPED);
    EXPECT_EQ(sword->mapX, 7);
    EXPECT_EQ(sword->mapY, 4);
    EXPECT_EQ(inv->getItem(Item::SWORD, Item::WEAPON), nullptr);
}

TEST_F(GameMenuCommands, AMinionThatAcceptsTheDemonsFaceIsConsumedAndPlayGoesOn) {
    auto minion = addMinion();
    game->map->level = 3;
    auto face = std::make_shared<Face>(Character::BALROG);
    face->theBalrog = true;
    carry(face);
    run(face, inv->equipMinionOption);
    ASSERT_TRUE(Game::dialog);
    // The callback is copied out first, because clearing the dialog may destroy the object that
    // owns it.
    auto accept = Game::dialog->okayCallback;
    Game::dialog = nullptr;
    accept();
    // The two flags are kept apart, so losing the minion's soul does not mark the player as
    // consumed.
    EXPECT_TRUE(UserData::settings["minionConsumed"].toBool());
    EXPECT_FALSE(UserData::settings["playerConsumed"].toBool());
    EXPECT_TRUE(minion->undead);
    EXPECT_EQ(minion->armour, nullptr);
    EXPECT_EQ(inv->getItem(Item::FACE, Item::ARMOUR), nullptr) << "the face is gone";
    // The face leaves the inventory and the balrog appears in its resurrecting state, so the demon
    // now exists on its own.
    ASSERT_TRUE(game->balrog);
    EXPECT_EQ(game->balrog->levelState, Balrog::RESURRECT);
    EXPECT_EQ(printed("'s soul has been consumed"), 1);
}

TEST_F(GameMenuCommands, AResetSwitchesTheRunsCommandsOff) {
    // All three are switched on first, so the checks show the work of reset and not the starting
    // state.
    menu->actionsOption->active = menu->inventoryOption->active = true;
    menu->missileOption->active = true;
    menu->reset();
    EXPECT_FALSE(menu->actionsOption->active);
    EXPECT_FALSE(menu->inventoryOption->active);
    EXPECT_FALSE(menu->missileOption->active);
}
