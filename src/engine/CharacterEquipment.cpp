// Putting items on and taking them off, stacking their graphics in the clip, shooting,
// throwing and casting, catching a thrown item, and the infravision and sleep switches.
#include <algorithm>
#include <array>

#include "Game.h"
#include "Library.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/MissileCreator.h"
#include "gfx/ItemClip.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "runtime/Bitmap.h"
#include "runtime/MovieClip.h"
#include "sound/SoundGroups.h"
#include "sound/SoundQueue.h"
#include "ui/menu/GameMenu.h"

namespace {

// The darkness overlay's opacity for the rogue's infravision 0, 1 and 2.
constexpr std::array<double, 3> DARKNESS_ALPHAS = {1, 0.86, 0.44};
constexpr double MISSILE_SPEED = 5;

bool isWeapon(const Item& item, int id) {
    return item.type == Item::WEAPON && item.name == id;
}

} // namespace

// The slot is overwritten as it stands, so whatever it held must be unequipped beforehand or the
// slot known to be empty, as catchThrowable and equipFromLoot check. A null item changes nothing
// and returns null.
std::shared_ptr<Item> Character::equip(const std::shared_ptr<Item>& item, bool throwing) {
    if (!item) return nullptr;
    item->location = Item::EQUIPPED;
    item->user = weak_from_this();
    if (item->type == Item::ARMOUR)
        wearArmour(item);
    else
        (throwing ? throwable : weapon) = item;
    item->addBuff(*this);
    // The frame stamp records that the worn set changed; quicken and lungeStep write it too when
    // the striking hand is reset or swapped.
    if (game) equipmentGfxLayerUpdateCount = game->frameCount;
    if (auto* clip = ItemClip::of(item.get())) clip->setEquipRender();
    return item;
}

void Character::showInInventory(const Item& item) const {
    if (game && game->gameMenu && game->gameMenu->inventoryList)
        game->gameMenu->inventoryList->updateItem(item);
}

void Character::wearArmour(const std::shared_ptr<Item>& item) {
    armour = item;
    // Assigned rather than only switched on, so putting on any other armour also takes the jump
    // away.
    canJump = item->name == Item::YENDOR;
    if (auto wearer = self())
        for (const auto& e : item->effects)
            if (e && e->applicable) e->apply(wearer);
    if (item->gfx) {
        item->gfx->x = 0;
        item->gfx->y = 0;
    }
}

std::shared_ptr<Item> Character::unequip(const std::shared_ptr<Item>& slotItem) {
    // A copy: the argument may be the very slot emptied below.
    std::shared_ptr<Item> item = slotItem;
    // Refuses an item that is in none of the three slots, so its location and buffs stay
    // untouched.
    if (!item || (item != weapon && item != armour && item != throwable)) return nullptr;
    item->location = Item::INVENTORY;
    item->user.reset();
    // Only the link to the character's clip is cut. The item keeps its graphic, which
    // loadThrowable then sends flying.
    if (auto* clip = gfx ? gfx->asContainer() : nullptr; clip && item->gfx)
        clip->removeChild(item->gfx.get());
    if (item == armour) {
        // Effects whose target is gone or was never set are passed over, since there is nothing to
        // lift them from.
        for (const auto& e : item->effects)
            if (e && e->applicable && !e->target.expired()) e->dismiss();
        canJump = false;
        armour.reset();
    }
    if (item == weapon)
        weapon.reset();
    else if (item == throwable)
        throwable.reset();
    item->removeBuff(*this);
    return item;
}

// Only strikes the item off the loot list; it places nothing on the map. An item that is not
// listed is ignored.
void Character::dropItem(const std::shared_ptr<Item>& item) {
    auto it = std::find(loot.begin(), loot.end(), item);
    if (it != loot.end()) loot.erase(it);
}

// --- stacking the worn graphics ---

void Character::setEquipmentGfxLayers() {
    // Later calls end up outermost on their side. With ordinary armour, a forward lunge and an
    // idle banner, the stack from the bottom is banner, throwable, body, armour, weapon; an amulet
    // would lie between throwable and body instead.
    auto* clip = gfx ? gfx->asContainer() : nullptr;
    if (!clip) return;
    auto toTop = [clip](const std::shared_ptr<Item>& item) {
        if (item && item->gfx) clip->addChild(item->gfx);
    };
    auto toBottom = [clip](const std::shared_ptr<Item>& item) {
        if (item && item->gfx) clip->addChildAt(item->gfx, 0);
    };
    // the amulet hangs behind the body
    if (armour && armour->name == Item::YENDOR)
        toBottom(armour);
    else
        toTop(armour);
    // the striking hand in front of the body, the other behind it
    if (lungeState == LUNGE_FORWARD) {
        toTop(weapon);
        toBottom(throwable);
    } else {
        toTop(throwable);
        toBottom(weapon);
    }
    if (auto* banner = dynamic_cast<MovieClip*>(bannerGfx.get())) {
        // Hovering while in the walking state means being on a ladder. Smitten characters hover as
        // well, which is why the state is tested too.
        const bool climbing = state == WALKING && collider && collider->state == Collider::HOVER;
        if (climbing)
            clip->addChild(bannerGfx);
        else
            clip->addChildAt(bannerGfx, 0);
        const char* label = climbing ? "climb" : "idle";
        // The label is compared first so that restacking, which can happen on every frame change,
        // does not send the banner to the same frame again.
        if (banner->currentLabel() != label) banner->gotoAndStop(std::string(label));
    }
    holdLayersOnFrameChange();
}

// Every frame change puts the clip's own drawing back at the bottom, over what lay beneath
// it, so the clip restacks on arriving at each frame, from the first time its layers are set.
// Character clips carry no frame scripts of their own.
void Character::holdLayersOnFrameChange() {
    auto* clip = dynamic_cast<MovieClip*>(gfx.get());
    // layeredClip names the clip whose layers are already being held, so later calls stop here. A
    // new graphic fails the comparison and gets its own scripts.
    if (!clip || layeredClip.lock().get() == clip) return;
    scriptLayerHold();
    if (scriptedClip.lock().get() == clip) layeredClip = gfx;
}

void Character::scriptLayerHold() {
    // Neither pointer ordering before the other means they share one control block, so this clip
    // already has its scripts. The test works even on an expired pointer; an empty scriptedClip
    // and a null gfx also match and return.
    if (!scriptedClip.owner_before(gfx) && !gfx.owner_before(scriptedClip)) return;
    auto* clip = dynamic_cast<MovieClip*>(gfx.get());
    auto owner = self();
    if (!clip || !owner) return;
    scriptedClip = gfx;
    // The character holds the clip and the clip holds these scripts, so a strong pointer here
    // would form a cycle and neither would be freed.
    std::weak_ptr<Character> weak = owner;
    for (int frame = 1; frame <= clip->totalFrames(); ++frame)
        clip->addFrameScript(frame, [weak](MovieClip& shown) {
            // A script does nothing once the character is gone, has changed its graphic, or has
            // not yet had layers set on this clip.
            auto c = weak.lock();
            if (c && c->gfx.get() == &shown && c->layeredClip.lock().get() == &shown)
                c->setEquipmentGfxLayers();
        });
}

// --- shooting ---

bool Character::shoot(int kind, std::shared_ptr<Effect> effect, std::shared_ptr<Item> rune) {
    // The checks come before any change, so a refused shot leaves state and recharge as they were.
    // They also guarantee what the loaders dereference: an effect for a rune, and a throwable or a
    // weapon for an item.
    if (!readyToShoot(kind, effect)) return false;
    state = LUNGING;
    attackCount = 0;
    // Tested before the throwable, so a character holding this wand fires it even with something
    // in the throwing hand.
    if (kind == MissileCreator::ITEM && weapon && isWeapon(*weapon, Item::CHAOS_WAND)) {
        // the wand uses up nothing: its bolts are chaos runes at its level
        kind = MissileCreator::RUNE;
        effect = std::make_shared<Effect>(Effect::CHAOS, weapon->level, Effect::THROWN);
        rune = nullptr;
    }
    MissileLaunch launch;
    launch.type = kind;
    if (kind == MissileCreator::RUNE)
        loadRune(launch, std::move(effect), std::move(rune));
    else if (throwable)
        loadThrowable(launch);
    else
        loadAmmunition(launch);
    // Must follow the loading, because the sound is chosen from launch.item, and must precede
    // create, because it also sets the reflections of a thrown rune.
    shotSound(launch);
    aimLaunch(launch);
    MissileCreator::installed->create(launch);
    if (asleep) setAsleep(false);
    return true;
}

// A shot waits for the attack to recharge; a wall walker cannot shoot from inside a wall;
// nothing leaves while no missile can fly.
bool Character::readyToShoot(int kind, const std::shared_ptr<Effect>& effect) const {
    if (attackCount < 1 || (mapProperties & Collider::WALL) || !collider) return false;
    if (!MissileCreator::canFly()) return false;
    // Kinds other than RUNE and ITEM fall through to false.
    if (kind == MissileCreator::RUNE) return effect != nullptr;
    return kind == MissileCreator::ITEM && (throwable || weapon);
}

void Character::loadRune(MissileLaunch& launch, std::shared_ptr<Effect> effect,
                         std::shared_ptr<Item> rune) {
    if (game && game->library) launch.mc = game->library->takeClip("ThrownRuneMC");
    // these turn the wall they strike into stone or chaos
    launch.alchemical =
        effect->name == Effect::HEAL || effect->name == Effect::XP || effect->name == Effect::CHAOS;
    // Moved only after the alchemical test above, which still reads the effect through this
    // pointer.
    launch.effect = std::move(effect);
    if (rune) rune->location = Item::FLIGHT;
    launch.item = std::move(rune);
}

void Character::loadThrowable(MissileLaunch& launch) {
    // Held locally because unequip empties the throwable slot.
    std::shared_ptr<Item> item = throwable;
    unequip(item);
    // The rogue and her minion draw on the menu's inventory list, while other characters carry
    // their things in loot.
    if (type & (PLAYER | MINION)) {
        if (game && game->gameMenu && game->gameMenu->inventoryList)
            game->gameMenu->inventoryList->removeItem(item);
    } else {
        dropItem(item);
    }
    // Set after unequip, which has just marked the item as INVENTORY.
    item->location = Item::FLIGHT;
    if (item->gfx) item->gfx->visible = true;
    item->autoEquip = type;
    if (auto* clip = ItemClip::of(item.get())) clip->setThrowRender();
    if (isWeapon(*item, Item::CHAKRAM) || isWeapon(*item, Item::CORVALE))
        launch.reflections = MissileCreator::CHAKRAM_REFLECTIONS;
    launch.mc = item->gfx;
    launch.item = std::move(item);
}

// The weapon stays in the hand; what flies is a fresh shot of its ammunition.
void Character::loadAmmunition(MissileLaunch& launch) {
    if (game && game->library) launch.mc = game->library->takeClip(weapon->missileGfxClass);
    launch.item = weapon;
}

void Character::shotSound(MissileLaunch& launch) const {
    SoundQueue* sounds = game ? game->soundQueue.get() : nullptr;
    if (launch.type == MissileCreator::RUNE) {
        if (sounds) sounds->add("throw");
        // Only a rune backed by a real item gets these reflections; the wand's bolts carry none,
        // so their count is left as it was.
        if (launch.item) launch.reflections = MissileCreator::RUNE_REFLECTIONS;
        return;
    }
    if (!sounds) return;
    const Item& item = *launch.item;
    if (isWeapon(item, Item::GUN_BLADE))
        sounds->addRandom("gunBlade", SoundGroups::GUN_BLADES);
    else if (isWeapon(item, Item::ARQUEBUS))
        sounds->addRandom("arquebus", SoundGroups::ARQUEBUSES);
    else if (isWeapon(item, Item::ARBALEST))
        sounds->add("arbalest");
    else if (isWeapon(item, Item::GUN_LEECH))
        sounds->addRandom("leech gun", SoundGroups::HEAL_STONE_HITS);
    else
        sounds->add("bowShoot");
}

void Character::aimLaunch(MissileLaunch& launch) {
    const double facing = looking & RIGHT ? 1 : -1;
    if (launch.mc) launch.mc->scaleX = facing;
    // The shot starts at the middle of the body: a collider at x 100 with width 10 launches from
    // 105. It flies level, towards the side being looked to.
    launch.x = collider->x + collider->width * 0.5;
    launch.y = collider->y + collider->height * 0.5;
    launch.sender = self();
    launch.dx = facing;
    launch.dy = 0;
    launch.speed = MISSILE_SPEED;
    launch.ignore = missileIgnore;
    launch.firingTeam = brain ? brain->firingTeam : 0;
}

void Character::catchThrowable(const std::shared_ptr<Item>& item) {
    if (!item) return;
    item->collect(*this, true, true);
    // Left unequipped when the weapon in hand fires missiles, because shoot prefers a throwable
    // and would throw this instead of firing.
    if (!throwable && !(weapon && (weapon->range & Item::MISSILE))) equip(item, true);
}

// --- switches ---

void Character::setInfravision(int value) {
    value = std::clamp(value, 0, 2);
    if (value == infravision) return;
    infravision = value;
    showInfravision();
}

void Character::showInfravision() {
    if (type == PLAYER) {
        // The clamp in setInfravision keeps the value within the three entries of the table. For
        // the rogue it thins the darkness overlay; for others it widens the border of their sight.
        if (renderer && renderer->lightBitmap)
            renderer->lightBitmap->alpha = DARKNESS_ALPHAS[static_cast<size_t>(infravision)];
        return;
    }
    losBorder = Brain::DEFAULT_LOS_BORDER + Brain::INFRAVISION_LOS_BORDER_BONUS * infravision;
}

// Waking only lowers the flag. Falling asleep also clears the intent, and since stepWithBrain
// skips the brain of a sleeper, no new intent comes from there.
void Character::setAsleep(bool value) {
    asleep = value;
    if (!value) return;
    if (collider) collider->vx = 0;
    actions = 0;
    dir = 0;
}

// The first match in loot order wins, and each item fills one slot at most. A thrown weapon met
// while the weapon slot is empty goes there, so the throwing hand waits for a later one.
void Character::equipFromLoot() {
    for (const auto& item : loot) {
        if (weapon && armour && throwable) break;
        if (!item) continue;
        if (item->type == Item::WEAPON && !weapon)
            equip(item);
        else if (item->type == Item::ARMOUR && item->name != Item::INDIFFERENCE && !armour)
            equip(item);
        else if (item->type == Item::WEAPON && (item->range & Item::THROWN) && !throwable)
            equip(item, true);
    }
}

void Character::dropLootToMap() {
    for (const auto& item : loot) {
        if (!item) continue;
        // Worn things come off first, so that their buffs and effects are lifted and no slot still
        // points at an item lying on the map.
        if (item->location == Item::EQUIPPED) unequip(item);
        item->dropToMap(mapX, mapY);
    }
    loot.clear();
}
