// Level entry's characters: the rogue and her minion made and restored from the stored run
// on the first entry after start-up or a reset, moved to the start on every later one; the
// demon boss placed; and the order in which they walk in.
#include "Game.h"

#include "GameStore.h"
#include "Library.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/Balrog.h"
#include "engine/Effect.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "engine/Portal.h"
#include "geom/Pixel.h"
#include "geom/Tile.h"
#include "gfx/LightMap.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/MovieClip.h"
#include "ui/Console.h"
#include "ui/ProgressBar.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/InventoryMenuList.h"
#include "ui/menu/MenuOption.h"

namespace {

// Level, race and effects from the record, then the run's health when it is not 0. The
// effects come back silently.
void restoreCharacter(Character& c, const std::shared_ptr<Character>& self,
                      const GameStore::StoredCharacter& stored) {
    c.level = stored.level;
    c.setStats();
    c.changeName(stored.race);
    if (stored.health > 0) c.health = std::min(stored.health, c.totalHealth);
    c.applyHealth(0);
    for (const pugi::xml_node e : stored.xml.xml().children("effect"))
        Effect::restore(e, self);
}

} // namespace

// Both are made on the start tile's bottom centre; the minion only when the run and the
// profile still allow one.
void Game::createRogueAndMinion(const Pixel& start) {
    const double x = (start.x + 0.5) * Tile::SCALE, y = (start.y + 1) * Tile::SCALE;
    player = std::make_shared<Player>(library ? library->newClip("RogueMC") : nullptr, x, y);
    Brain::playerCharacters.push_back(player);
    if (lightMap) lightMap->setLight(player, Player::DEFAULT_LIGHT_RADIUS);
    if (GameStore::profileBool("playerConsumed", false)) {
        player->active = false;
        if (console) console->print("");
        return;
    }
    const GameStore::StoredCharacter rogue = GameStore::storedRogue();
    if (rogue.present) restoreRogue();
    // A consumed soul keeps the minion out of this run for good, as its death would.
    if (GameStore::profileBool("minionConsumed", false)) GameStore::loseMinion();
    if (!GameStore::minionLost()) {
        minion = Minion::make(library ? library->newClip("SkeletonMC") : nullptr, x, y,
                              Character::SKELETON);
        if (rogue.present) restoreMinion();
    }
    // After the minion, so what she wore comes back onto her.
    if (rogue.present && gameMenu)
        gameMenu->inventoryList->loadFromObject(std::as_const(UserData::gameState)["inventory"]);
    if (console)
        console->print(rogue.present
                           ? "welcome back " + player->nameToString() + " (" + levelLabel() + ")"
                           : "welcome " + player->nameToString());
    player->snapCamera();
}

void Game::restoreRogue() {
    const GameStore::StoredCharacter stored = GameStore::storedRogue();
    restoreCharacter(*player, player, stored);
    player->xp = stored.xp;
    player->addXP(0);
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(levelNumGfx))
        clip->gotoAndStop(player->level);
    player->keyItem = GameStore::runKeyItem();
}

void Game::restoreMinion() {
    const GameStore::StoredCharacter stored = GameStore::storedMinion();
    if (!stored.present) return;
    restoreCharacter(*minion, minion, stored);
    if (minionHealthBar) minionHealthBar->setValue(minion->health, minion->totalHealth);
}

// A body with its bottom centre on the start tile's bottom centre, and its tile.
void Game::placeOnStart(Character& c, const Pixel& start) {
    c.mapX = start.x;
    c.mapY = start.y;
    if (!c.collider) return;
    Collider& b = *c.collider;
    b.x = (start.x + 0.5) * Tile::SCALE - b.width * 0.5;
    b.y = (start.y + 1) * Tile::SCALE - b.height;
    c.mapX = static_cast<int>((b.x + b.width * 0.5) * Tile::INV_SCALE);
    c.mapY = static_cast<int>((b.y + b.height * 0.5) * Tile::INV_SCALE);
}

// The minion waits its turn at the entrance; without one its bar and the summon go.
void Game::placeMinion(const Pixel& start) {
    if (!minion) {
        if (minionHealthBar) minionHealthBar->visible = false;
        if (gameMenu && gameMenu->summonOption) gameMenu->summonOption->active = false;
        if (gameMenu) gameMenu->update();
        return;
    }
    placeOnStart(*minion, start);
    entities.push_back(minion);
    if (lightMap && minion->light) lightMap->setLight(minion, minion->light, 150);
    minion->prepareToEnter(entrance);
    if (minion->brain) minion->brain->clear();
    minion->addMinimapFeature();
}

// The boss stands at the start too, with its marker; the camera follows it when it carries
// the rogue's soul.
void Game::placeBoss(const Pixel& start) {
    if (!balrog) return;
    placeOnStart(*balrog, start);
    balrog->addMinimapFeature();
    balrog->consumedPlayer = UserData::settings["playerConsumed"].toBool();
    if (balrog->consumedPlayer) balrog->snapCamera();
}

// A boss waiting at the top of the stairs goes first when she comes down after it: she
// follows 30 frames later, the minion 60. Otherwise she walks in at once, facing the way
// she was going; a level without an entrance takes her in at its start.
void Game::walkIn() {
    if (!player || !player->active) return;
    const bool bossFirst = balrog && balrog->levelState == Balrog::ENTER_STAIRS_UP && entrance &&
                           entrance->type == Portal::STAIRS && Player::previousLevel < map->level;
    if (bossFirst) {
        player->prepareToEnter(entrance);
        if (minion) minion->enterCount *= 2;
        balrog->enterLevel(entrance);
    } else if (entrance) {
        player->enterLevel(entrance,
                           Player::previousLevel < map->level ? Character::RIGHT : Character::LEFT);
    } else if (player->collider && world) {
        world->restoreCollider(player->collider);
    }
}
