/*
 * Takes a monster from construction through fighting to its death. The base character is built
 * first, then the rank redraws its stats and remakes its body before brain, loot and banner are
 * added. In each step it is either removed for straying or moved by its brain. Death drops the
 * loot first; a revived elite stops there, while a final death goes on to the heart, the shared
 * list of monster characters and the level's count.
 */
#include "engine/Monster.h"

#include <algorithm>
#include <cctype>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Explosion.h"
#include "engine/Item.h"
#include "engine/MapTileManager.h"
#include "engine/Minion.h"
#include "engine/Player.h"
#include "geom/Tile.h"
#include "level/Map.h"
#include "phys/Collider.h"
#include "phys/CollisionWorld.h"
#include "runtime/Amf3Value.h"
#include "runtime/DisplayObjectContainer.h"
#include "ui/Console.h"
#include "ui/ProgressBar.h"

namespace {

bool startsWithVowel(const std::string& s) {
    if (s.empty()) return false;
    // The cast to unsigned char is needed because tolower is undefined for negative character
    // values.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

} // namespace

// The generator's state is read while the arguments are formed, before the delegated constructor
// lets the base draw from it. Without a game the 0 is a filler that takeRank never puts back.
Monster::Monster(std::shared_ptr<DisplayObject> g, double x, double y, int race, int l,
                 std::vector<std::shared_ptr<Item>> items, int r)
    : Monster(Start{r, x, y, game ? uint32_t(game->random.r) : 0u}, std::move(g), race, l,
              std::move(items)) {}

Monster::Monster(const Start& start, std::shared_ptr<DisplayObject> g, int race, int l,
                 std::vector<std::shared_ptr<Item>> items)
    : Character(std::move(g), start.x, start.y, race, MONSTER, l, false) {
    takeRank(start);
    addToEntities = true;
    // Its missiles pass fellow monsters and their missiles.
    missileIgnore |= Collider::MONSTER | Collider::MONSTER_MISSILE;
    brain = std::make_shared<Brain>(this, Brain::MONSTER);
    // An empty list leaves whatever loot the base has set.
    if (!items.empty()) loot = std::move(items);
    addBanner();
}

// The character was built as a plain monster, so its stats are drawn again with the rank
// from where the generator stood before: a level's draws stay those of one stats roll. Its
// body, made by the character's own createCollider inside its constructor, is made again the
// same way with the rank in place (an elite banshee walks through walls) and this side's bits.
void Monster::takeRank(const Start& start) {
    rank = start.rank;
    if (game) game->random.r = start.draws;
    setStats();
    // A body is remade only if the base made one. This call reaches the monster's own
    // createCollider; the one inside the base constructor could not, because virtual calls there
    // stop at the base.
    if (collider)
        createCollider(start.x, start.y, Collider::CHARACTER | Collider::SOLID,
                       Collider::CORPSE | Collider::ITEM);
}

// Behind the body and its equipment; the character's drawing places it.
void Monster::addBanner() {
    if (rank != ELITE || !game || !game->library) return;
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(gfx);
    if (!holder) return;
    bannerGfx = game->library->newClip("EliteMC");
    if (bannerGfx) holder->addChildAt(bannerGfx, 0);
}

// Fills in the fields directly and takes none of the steps for stats, brain or banner.
Monster::Monster(std::shared_ptr<DisplayObject> g, int race, int l,
                 std::vector<std::shared_ptr<Item>> items, int r) {
    gfx = std::move(g);
    name = race;
    level = l;
    rank = r;
    type = MONSTER;
    free = true;
    loot = std::move(items);
}

// Properties and ignored bits are added to those present, while the stomp bits are replaced.
void Monster::addSideBits(Collider& c) {
    c.properties |= Collider::MONSTER;
    c.ignoreProperties |= Collider::MONSTER_MISSILE | Collider::HORROR | Collider::BALROG;
    c.stompProperties = Collider::PLAYER | Collider::MINION;
}

void Monster::createCollider(double x, double y, int32_t properties, int32_t ignoreProperties,
                             int32_t state, bool positionByBase) {
    Character::createCollider(x, y, properties, ignoreProperties, state, positionByBase);
    if (collider) addSideBits(*collider);
}

void Monster::mapInit() {
    // The flag is set here but not tested, so arming just once depends on the caller reading it.
    mapInitialised = true;
    equipFromLoot();
}

void Monster::main() {
    // The return matters: a removed monster must not be stepped by its brain in the same frame.
    if (strayed()) {
        remove();
        return;
    }
    stepWithBrain();
}

void Monster::remove() {
    leaveMonsterSide();
    Character::remove();
}

// The list holds shared pointers, so something else must still own the monster when its entry is
// erased, or it would be destroyed in the middle of the call.
void Monster::leaveMonsterSide() {
    auto& side = Brain::monsterCharacters;
    side.erase(
        std::remove_if(side.begin(), side.end(),
                       [this](const std::shared_ptr<Character>& c) { return c.get() == this; }),
        side.end());
}

void Monster::applyDamage(double n, const std::string& source, double knockback, bool critical,
                          Character* aggressor, bool defaultSound) {
    Character::applyDamage(n, source, knockback, critical, aggressor, defaultSound);
    // The bar follows only the monster the player is fighting. A killing blow has cleared active
    // by now, and death itself has put the bar away.
    if (!active || !game || !game->player || !game->enemyHealthBar) return;
    if (game->player->victim.lock().get() != this) return;
    game->enemyHealthBar->setValue(health, totalHealth);
    game->enemyHealthBar->activate();
}

void Monster::death(const std::string& cause, bool decapitation, Character* aggressor) {
    if (!active) return;
    dropLootToMap();
    Character::death(cause, decapitation, aggressor);
    if (rank == ELITE) {
        // A revival returns before the list and the count are touched, so however often the hulk
        // gets up it counts once. Its loot has already fallen.
        if (eliteRevival()) return;
        deathBlast();
    }
    if (game && game->enemyHealthBar) game->enemyHealthBar->deactivate();
    butcher(aggressor);
    leaveMonsterSide();
    countCompletion();
}

// The elite umber hulk sheds levels and gets up while any remain, worth half as much each
// time; it keeps the stats of its first level.
bool Monster::eliteRevival() {
    if (name != UMBER_HULK || !game) return false;
    // Sheds 1 to 3 levels. At level 4 a draw of 2 leaves 1 and it rises; a later draw of 1 gives
    // -1 and it stays dead. Level 0 still rises.
    level -= 1 + game->random.rangeInt(3);
    if (level < 0) return false;
    xpReward *= 0.5;
    active = true;
    // Puts the body back into the world before healing, so that it can be met and struck again.
    if (collider && game->world) game->world->restoreCollider(collider);
    applyHealth(totalHealth);
    return true;
}

void Monster::deathBlast() {
    if (!game) return;
    const std::shared_ptr<Player>& rogue = game->player;
    Explosion::create(0, mapX, mapY, DEATH_BLAST_REACH, totalHealth, rogue, nullptr,
                      rogue ? rogue->missileIgnore : 0);
}

// Gives a chance of a heart when the rogue or the minion made the kill. The killer is known to be
// non-null, so a missing minion can't match it.
void Monster::butcher(Character* killer) {
    if (!killer || !game) return;
    const bool rogue = killer == game->player.get();
    const bool minion = killer == game->minion.get();
    if (!rogue && !minion) return;
    double chance = rogue ? PLAYER_BUTCHER_CHANCE : MINION_BUTCHER_CHANCE;
    // The parts add up: a bare-handed rogue has 0.1 + 0.15 = 0.25, and a bare-handed gnoll minion
    // 0.05 + 0.15 + 0.1 = 0.3. A weapon's own butcher value replaces the bare-handed bonus.
    chance += killer->weapon ? killer->weapon->butcher : BARE_HANDED_BUTCHER_BONUS;
    if (killer->name == GNOLL) chance += GNOLL_BUTCHER_BONUS;
    if (game->random.value() >= chance) return;
    auto heart = std::make_shared<Item>(game->library ? game->library->newClip("HeartMC") : nullptr,
                                        name, Item::HEART, 0);
    // The rogue collects the heart at once; one torn out by the minion falls on the monster's
    // tile.
    if (rogue)
        heart->collect(*game->player, false);
    else
        heart->dropToMap(mapX, mapY);
    print(killer->nameToString() + " tore out a" +
          (startsWithVowel(Item::raceName(name)) ? "n " : " ") + heart->nameToString());
}

void Monster::countCompletion() {
    // A count of zero means nothing is left or nothing was counted; stopping there keeps it from
    // going negative and the level from completing twice.
    if (!game || !game->map || game->map->completionCount == 0) return;
    if (--game->map->completionCount == 0) game->levelComplete();
}

Amf3Value Monster::toXML() const {
    Amf3Value xml = Character::toXML();
    if (!xml.isXml()) return xml;
    // Loot is nested as child elements of the character's own element, and empty slots are
    // skipped.
    for (const auto& item : loot)
        if (item) xml.xml().append_copy(item->toXML().xml());
    return xml;
}
