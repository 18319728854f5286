// The last steps of level entry: the forms the two areas give the rogue and her minion, and
// the end-game events the amulet and the husband arm.
#include "Game.h"

#include "GameStore.h"
#include "Library.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Stone.h"
#include "gfx/Renderer.h"
#include "level/Map.h"
#include "runtime/Bitmap.h"
#include "ui/Console.h"
#include "ui/MiniMap.h"

namespace {

// A worn face comes off, giving back the race under it.
void takeOffFace(Character& c) {
    if (c.armour && c.armour->name == Item::FACE) c.unequip(c.armour);
}

} // namespace

// The areas are lit and unmapped; the overworld makes the pair human again and the
// underworld heals the undead. Back in the dungeon the darkness, the minimap and the plain
// clips return.
void Game::changeAreaForms() {
    auto* darkness = renderer ? renderer->lightBitmap.get() : nullptr;
    if (map->type == Map::AREA) {
        if (darkness) darkness->visible = false;
        if (miniMap) miniMap->visible = false;
        if (map->level == Map::OVERWORLD) enterOverworld();
        if (map->level == Map::UNDERWORLD)
            for (Character* c :
                 {static_cast<Character*>(player.get()), static_cast<Character*>(minion.get())})
                if (c && c->undead) c->applyHealth(c->totalHealth);
    } else if (map->level == -1) {
        if (darkness) darkness->visible = false;
    } else if (Player::previousMapType == Map::AREA) {
        leaveArea();
    }
}

void Game::enterOverworld() {
    auto clip = [this](const char* name) { return library ? library->newClip(name) : nullptr; };
    if (player) {
        takeOffFace(*player);
        if (player->name != Character::ROGUE && console)
            console->print(player->nameToString() + " reverts to human form");
        player->changeName(Character::ROGUE, clip("RogueColMC"));
    }
    if (!minion) return;
    takeOffFace(*minion);
    if (GameStore::runHusband()) {
        if (minion->name != Character::HUSBAND && console)
            console->print(minion->nameToString() + " reverts to human form");
        minion->changeName(Character::HUSBAND, clip("AtColMC"));
    } else if (minion->name != Character::SKELETON) {
        minion->changeName(Character::SKELETON);
        if (console) console->print(minion->nameToString() + " reverts to undead form");
    }
}

void Game::leaveArea() {
    if (renderer && renderer->lightBitmap) renderer->lightBitmap->visible = true;
    if (miniMap) miniMap->visible = true;
    if (Player::previousLevel != Map::OVERWORLD || !library) return;
    if (player) player->changeName(Character::ROGUE, library->newClip("RogueMC"));
    if (minion && minion->name == Character::HUSBAND)
        minion->changeName(Character::HUSBAND, library->newClip("AtMC"));
}

// A consumed rogue arms nothing. In the underworld the amulet and a minion not yet the
// husband arm Death's scene; in the overworld the amulet, or the husband, arm the ending.
void Game::armEndGame() {
    endGameEvent = false;
    if (player && !player->active) {
        consumedPlayerInit();
        return;
    }
    if (map->type != Map::AREA) return;
    const bool husband = GameStore::runHusband();
    if (map->level == Map::UNDERWORLD && carriesAmulet() && minion && !husband) {
        endGameEvent = true;
        for (const auto& e : entities)
            if (auto death = std::dynamic_pointer_cast<Stone>(e);
                death && death->name == Stone::DEATH) {
                death->setEndGameEvent();
                break;
            }
    } else if (map->level == Map::OVERWORLD && (carriesAmulet() || (minion && husband))) {
        endGameEvent = true;
    }
}
