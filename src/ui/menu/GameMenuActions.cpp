// The commands of the actions list, and the order in which the game menu recognises the
// executed option.
#include "Game.h"
#include "engine/Minion.h"
#include "engine/MissileCreator.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/menu/GameMenu.h"

namespace {

// The mask leaves a nonzero number when the wall bit is set, whatever other bits are there, and
// that converts to true.
bool insideWall(const Character& c) {
    return c.mapProperties & Collider::WALL;
}

// The first refusal that applies to sleeping (or waking) now; empty when she may.
std::string sleepRefusal(const Player& rogue) {
    // The state is judged before the floor, so a rogue stunned in mid-air hears about the stun.
    // States not named here go on to the checks below.
    switch (rogue.state) {
    case Character::QUICKENING:
        return "you cannot sleep during the quickening";
    case Character::EXITING:
    case Character::ENTERING:
        return "you cannot sleep in stairs or portals";
    case Character::LUNGING:
        return "you cannot sleep whilst fighting";
    case Character::STUNNED:
        return "you cannot sleep whilst stunned";
    case Character::SMITED:
        return "do you honestly think you can sleep right now?";
    default:
        break;
    }
    const Collider* body = rogue.collider.get();
    // A missing collider and a collider with no parent get the same answer. This test has to come
    // first, since the next one reads the parent's properties.
    if (!body || !body->parent) return "you must sleep on the floor";
    if (body->parent->properties & Collider::CHAOS) return "you cannot sleep on ?";
    if (rogue.name == Character::WRAITH && body->world) {
        const auto& cells = body->world->map;
        // The grid is indexed by row and then column, and both are range-checked before the read;
        // a position outside it gives no refusal.
        const int x = rogue.mapX, y = rogue.mapY;
        if (y >= 0 && y < int(cells.size()) && x >= 0 && x < int(cells[size_t(y)].size()) &&
            (cells[size_t(y)][size_t(x)] & Collider::WALL))
            return "you cannot sleep inside a wall";
    }
    return "";
}

} // namespace

// Tries the handlers in turn until one recognises the option. An item command whose item is null
// still counts as recognised, so it does nothing and the option does not fall through to the later
// handlers.
void GameMenu::executeSelection() {
    const auto option = selectedOption();
    if (!option) return;
    auto& inv = *inventoryList;
    const auto item = previousItem();
    if (inv.isEquipToggle(option.get())) {
        if (item) equipToggle(*option, item);
    } else if (option == inv.dropOption) {
        if (item) dropItem(item);
    } else if (option == inv.eatOption) {
        if (item && game && game->player) eat(*game->player, item);
    } else if (option == inv.feedMinionOption) {
        if (item && game && game->minion) eat(*game->minion, item);
    } else if (executeOption(*option)) {
        // an option or file command
    } else if (option == inv.throwRuneOption) {
        if (item) throwRune(item);
    } else if (itemOf(*option) && (currentMenuList == inv.enchantableWeaponsList ||
                                   currentMenuList == inv.enchantableArmourList)) {
        // An item behind the entry is not enough, because plain inventory entries have one too;
        // the current list must also be one of the two enchant lists.
        enchant(*option);
    } else if (!executeAction(*option) && !executeDebug(*option)) {
        // Last in the chain, so its result is not needed: an option that nobody recognises just
        // leads to the redraw.
        executeLinkOrMusic(*option);
    }
    drawOneFrame();
}

bool GameMenu::executeAction(const MenuOption& option) {
    // Either character may be null. Their options are still recognised then and return true, so
    // the debug and link handlers are not tried.
    Player* rogue = game ? game->player.get() : nullptr;
    Minion* minion = game ? game->minion.get() : nullptr;
    if (&option == searchOption.get()) {
        if (rogue) rogue->search();
        print("beginning search, please stay still...");
    } else if (&option == summonOption.get()) {
        // Only raises a flag on the minion; no summoning happens within this call.
        if (minion) minion->queueSummons = true;
    } else if (&option == disarmTrapOption.get()) {
        if (rogue) rogue->disarmTraps();
    } else if (&option == missileOption.get()) {
        // The stone refuses first; a shot with no missile to fly is refused quietly.
        if (rogue && insideWall(*rogue))
            print("the stone around you resists...");
        else if (rogue)
            rogue->shoot(MissileCreator::ITEM);
    } else if (&option == minionMissileOption.get()) {
        if (minion && insideWall(*minion))
            print("the stone around the minion resists...");
        else if (minion)
            minion->shoot(MissileCreator::ITEM);
    } else if (&option == jumpOption.get()) {
        if (rogue) rogue->jump();
    } else if (&option == minionJumpOption.get()) {
        if (minion) minion->jump();
    } else if (&option == sleepOption.get()) {
        sleep();
    } else {
        // Tells executeSelection to go on to the debug commands.
        return false;
    }
    return true;
}

void GameMenu::sleep() {
    Player* rogue = game ? game->player.get() : nullptr;
    if (!rogue) return;
    const std::string refusal = sleepRefusal(*rogue);
    if (!refusal.empty()) {
        print(refusal);
        return;
    }
    // The same entry sleeps and wakes: with asleep true this passes false. The refusals above
    // therefore hold for waking as well.
    rogue->setAsleep(!rogue->asleep);
}

// The picture behind the open menu shows what the command did.
void GameMenu::drawOneFrame() {
    // The command may have left the menu inactive or opened a dialog, and in either case no extra
    // frame is drawn.
    if (active && !Game::dialog && Game::renderer) Game::renderer->main();
}
