/*
 * Runs the player's ring search, the disarming of traps within reach and the limit of one key.
 * search() sets the counters, stepSearch moves the search on, and searchArea walks one square ring
 * of the entity layer, adding finds to searchRevealCount until endSearch prints the total.
 * searchRadius doubles as the state: -1 means no search is running. Disarming works through a list
 * of traps, while disarmTrapCount holds a penalty for trying where there is none.
 */
#include <algorithm>
#include <string>

#include "Game.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "engine/Trap.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"

namespace {

std::string resultLine(int found) {
    if (found == 0) return "found nothing";
    return std::to_string(found) + " discover" + (found == 1 ? "y" : "ies");
}

// Reveals a hidden stone or trap; true when it was hidden.
bool revealHidden(const std::shared_ptr<Entity>& e) {
    if (auto trap = dynamic_cast<Trap*>(e.get()); trap && !trap->revealed) {
        trap->reveal();
        return true;
    }
    if (auto stone = dynamic_cast<Stone*>(e.get()); stone && !stone->revealed) {
        stone->reveal();
        return true;
    }
    return false;
}

} // namespace

void Player::search() {
    if (searchRadius != -1) return;
    searchRadius = 0;
    searchCount = SEARCH_DELAY;
    searchRevealCount = 0;
    if (game && game->miniMap) game->miniMap->triggerFlashPrompt();
    queueSound("search");
}

// Expects a running search. One step waits and the next searches, so ring r is done on step 2r:
// the tenth ring falls on step 20, and the rogue's twentieth on step 40. Acting or moving ends the
// search, but what was already revealed stays counted.
void Player::stepSearch() {
    if (actions != 0 || moving) {
        endSearch("search abandoned");
        return;
    }
    if (searchCount != 0) {
        --searchCount;
        return;
    }
    searchArea(++searchRadius);
    const int last = name == ROGUE ? ROGUE_SEARCH_MAX : DEFAULT_SEARCH_MAX;
    if (searchRadius >= last) endSearch("search complete");
    searchCount = SEARCH_DELAY;
}

void Player::endSearch(const char* why) {
    searchRadius = -1;
    print(why);
    print(resultLine(searchRevealCount));
}

// The ring's top row, bottom row, left column, right column; corners come twice, but a
// revealed object is not counted again.
void Player::searchArea(int r) {
    if (!game || !game->mapTileManager) return;
    MapTileManager& tiles = *game->mapTileManager;
    auto visit = [&](int x, int y) {
        const MapCell& cell = tiles.getTile(x, y, MapTileManager::ENTITY_LAYER);
        // A cell may hold one object or a list of things, so both are looked at.
        if (cell.isObject() && revealHidden(cell.object())) ++searchRevealCount;
        for (const MapCell::Thing& t : cell.list())
            if (auto e = std::get_if<std::shared_ptr<Entity>>(&t); e && revealHidden(*e))
                ++searchRevealCount;
    };
    for (int x = mapX - r; x <= mapX + r; ++x)
        visit(x, mapY - r);
    for (int x = mapX - r; x <= mapX + r; ++x)
        visit(x, mapY + r);
    for (int y = mapY - r; y <= mapY + r; ++y)
        visit(mapX - r, y);
    for (int y = mapY - r; y <= mapY + r; ++y)
        visit(mapX + r, y);
}

void Player::addDisarmableTrap(const std::shared_ptr<Trap>& trap) {
    disarmableTraps.push_back(trap);
}

void Player::removeDisarmableTrap(const std::shared_ptr<Trap>& trap) {
    // Adding does not check for duplicates and this takes out one match, so adds and removes must
    // pair up.
    auto it = std::find(disarmableTraps.begin(), disarmableTraps.end(), trap);
    if (it != disarmableTraps.end()) disarmableTraps.erase(it);
}

// The experience is the trap's to give; the line tells how well it went.
void Player::disarmTraps() {
    if (disarmableTraps.empty()) {
        print("there is no trap here");
        // A try with no trap in the list starts the penalty, and another such try starts it again
        // from the full 60. While it runs, traps are still disarmed, but "poorly" and with no xp
        // mark.
        disarmTrapCount = DISARM_TRAP_DELAY;
        return;
    }
    for (const auto& trap : disarmableTraps) {
        std::string word, mark;
        if (disarmTrapCount != 0) {
            word = "poorly";
        } else if (!trap->revealed) {
            word = "expertly";
            mark = " ++xp";
        } else {
            mark = " +xp";
        }
        print(Trap::getName(trap->name) + " trap " + word + " disarmed" + mark);
        trap->disarm();
    }
    disarmableTraps.clear();
    queueSound("trapDisarm");
}

void Player::stepDisarmPenalty() {
    if (disarmTrapCount == 0) return;
    if (--disarmTrapCount == 0) print("disarm trap xp penalty expired");
}

void Player::setKeyItem(bool value) {
    // A second key is refused and the first kept; keyWarning stops the message from repeating.
    if (value && keyItem) {
        if (!keyWarning) print("handbag of holding cannot carry any more magic keys");
        keyWarning = true;
        return;
    }
    keyItem = value;
    if (game && game->keyItemStatus) game->keyItemStatus->visible = value;
}
