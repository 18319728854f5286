// The item commands of the inventory: equipping, the fragile indifference and the demon's
// face, dropping, eating and feeding, throwing a rune and enchanting.
#include "Game.h"
#include "Library.h"
#include "UserData.h"
#include "engine/Balrog.h"
#include "engine/Effect.h"
#include "engine/Face.h"
#include "engine/Item.h"
#include "engine/Minion.h"
#include "engine/MissileCreator.h"
#include "engine/Player.h"
#include "gfx/Renderer.h"
#include "phys/Collider.h"
#include "sound/SoundQueue.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/menu/GameMenu.h"

namespace {

const std::vector<std::string> MUNCH = {"Munch01", "Munch02", "Munch03"};
const std::vector<std::string> SWALLOW = {"Swallow01", "Swallow02", "Swallow03"};

void play(const std::vector<std::string>& group) {
    // Without a game or a sound queue the sound is simply dropped, so callers need no test of
    // their own.
    if (Menu::game && Menu::game->soundQueue) Menu::game->soundQueue->playRandom(group);
}

bool isDemonFace(const std::shared_ptr<Item>& item) {
    // The cast gives null for an empty slot as well as for an item that is not a Face, so callers
    // may pass a character's armour without testing it. An ordinary face, with no balrog in it, is
    // not a demon's face.
    const auto* face = dynamic_cast<const Face*>(item.get());
    return face && face->theBalrog;
}

double raceColumn(const char* column, int race) {
    // Reads one race's figure from a stats column. A race outside the column, or an entry that is
    // not a number, counts as 0.
    const auto& values = Character::statsColumn(column);
    return race >= 0 && race < int(values.size()) && values[size_t(race)].is_number()
               ? values[size_t(race)].get<double>()
               : 0;
}

} // namespace

std::shared_ptr<Item> GameMenu::previousItem() const {
    if (!previousMenuList || previousMenuList->options.empty()) return nullptr;
    const auto& list = *previousMenuList;
    // The list can have shrunk since its cursor was placed, so the index is held to the last
    // entry: a selection of 4 in a list of three options reads option 2.
    const int at = std::min(list.selection, int(list.options.size()) - 1);
    return itemOf(*list.options[size_t(at)]);
}

void GameMenu::removeFromInventory(const std::shared_ptr<Item>& item) {
    inventoryList->removeItem(item);
}

void GameMenu::equipToggle(const MenuOption& option, const std::shared_ptr<Item>& item) {
    auto& inv = *inventoryList;
    // The option alone decides who is meant: three of the toggles belong to the minion, and
    // anything else means the rogue.
    const bool forMinion = &option == inv.equipMinionMainOption.get() ||
                           &option == inv.equipMinionThrowOption.get() ||
                           &option == inv.equipMinionOption.get();
    Character* c = forMinion ? static_cast<Character*>(game->minion.get()) : game->player.get();
    if (!c) return;
    const bool throwing =
        &option == inv.equipThrowOption.get() || &option == inv.equipMinionThrowOption.get();
    // Casting to a reference throws std::bad_cast for an option that is not a toggle, so only the
    // equip toggles may be passed in.
    const auto& toggle = dynamic_cast<const ToggleMenuOption&>(option);
    // The toggle was set to UNEQUIP when the item was found in this character's slot, so its state
    // tells which way to go. Indifference does not survive being taken off and leaves the
    // inventory at once.
    if (toggle.state() == InventoryMenuList::UNEQUIP) {
        c->unequip(item);
        if (item->type == Item::ARMOUR && item->name == Item::INDIFFERENCE)
            indifferenceCrumbles(*c, item);
        return;
    }
    // The old armour must come off before the new goes on. unequip() hands back what was removed,
    // which is how old indifference is caught and destroyed on a swap too.
    if (item->type == Item::ARMOUR && c->armour) {
        const auto old = c->unequip(c->armour);
        if (old && old->name == Item::INDIFFERENCE) indifferenceCrumbles(*c, old);
    }
    // A thrown weapon replaces the old throwable and also pushes out a main weapon that shoots
    // missiles. A purely melee main weapon stays in hand beside it.
    if (item->type == Item::WEAPON && throwing) {
        if (c->throwable) c->unequip(c->throwable);
        if (c->weapon && (c->weapon->range & Item::MISSILE)) c->unequip(c->weapon);
    } else if (item->type == Item::WEAPON) {
        if (c->weapon) c->unequip(c->weapon);
        // The same rule from the other side: a missile weapon in the main hand and a throwable are
        // not kept together.
        if ((item->range & Item::MISSILE) && c->throwable) c->unequip(c->throwable);
    }
    // The item may still be held by the other character, or by this one in another slot. It is
    // released there first, so that it never sits in two slots.
    if (const auto holder = item->wearer()) holder->unequip(item);
    c->equip(item, throwing);
    if (item->type == Item::ARMOUR && item->name == Item::INDIFFERENCE)
        print("indifference is fragile");
    // The slot is checked again after equip(), so the question is asked only if the face is really
    // being worn.
    if (c->armour == item && isDemonFace(item)) balrogFaceCheck();
}

void GameMenu::indifferenceCrumbles(Character& wearer, const std::shared_ptr<Item>& armour) {
    print("indifference crumbles");
    // The armour is already off when this runs, which is why the wearer is passed in: the debris
    // falls from that character's collider.
    if (Game::renderer && wearer.collider)
        Game::renderer->createDebrisRect(*wearer.collider, 0, 10, Renderer::STONE);
    removeFromInventory(armour);
}

// A dialog already open skips the check: the face stays on and nobody is consumed.
void GameMenu::balrogFaceCheck() {
    if (Game::dialog) return;
    // Both answers come later, when the slots may have changed. The callbacks therefore look for
    // the wearer again at that moment and do not capture one here. Refusing takes the face off but
    // leaves it in the inventory.
    Game::dialog = Dialog::open(
        "stop!", "you sense a great evil in this item\ndo you really want to equip it?",
        [this] { consumeCharacter(); },
        [this] {
            const auto& rogue = game->player;
            Character* wearer = rogue && isDemonFace(rogue->armour)
                                    ? static_cast<Character*>(rogue.get())
                                    : game->minion.get();
            if (wearer && wearer->armour) wearer->unequip(wearer->armour);
        });
}

void GameMenu::consumeCharacter() {
    const auto& rogue = game->player;
    // Decided before the face is removed, because the worn face is the only evidence of who is
    // possessed. The steps below that differ for rogue and minion rely on this saved answer.
    const bool isRogue = rogue && isDemonFace(rogue->armour);
    Character* wearer = isRogue ? static_cast<Character*>(rogue.get()) : game->minion.get();
    // Neither the rogue wears the face nor is there a minion, so there is nobody to consume.
    if (!wearer) throw std::logic_error("wearer of balrog face not determined");
    if (const auto face = wearer->unequip(wearer->armour)) removeFromInventory(face);
    UserData::initBalrog();
    auto balrog = std::make_shared<Balrog>(
        game->library ? game->library->getCharacterGfx(Character::BALROG) : nullptr,
        std::vector<std::shared_ptr<Item>>{}, Balrog::RESURRECT);
    if (balrog->collider && wearer->collider) {
        Collider& body = *balrog->collider;
        const Collider& was = *wearer->collider;
        // The balrog stands where the wearer stood, centred and with its feet on the same ground.
        // For a wearer at x 100, y 50, 10 wide and 20 high, a body 30 wide and 40 high goes to x
        // 90, y 30: both have their centre at 105 and their bottom edge at 70.
        body.x = was.x + was.width * 0.5 - body.width * 0.5;
        body.y = was.y + was.height - body.height;
    }
    balrog->mapX = wearer->mapX;
    balrog->mapY = wearer->mapY;
    balrog->addMinimapFeature();
    balrog->consumedPlayer = isRogue;
    game->balrog = balrog;
    // The rogue's end is the end of the run, so her lives are set to 0 before death() is called
    // below. The minion's loss only sets its own flag in the settings.
    if (isRogue) {
        UserData::settings["playerConsumed"] = true;
        game->lives = 0;
        game->createFocusPrompt();
    } else {
        UserData::settings["minionConsumed"] = true;
    }
    // Set before death(), so the character already counts as undead while dying.
    wearer->undead = true;
    wearer->death("possession", false, balrog.get());
    print(wearer->nameToString() + "'s soul has been consumed");
    if (isRogue) game->consumedPlayerInit();
    play(MUNCH);
}

void GameMenu::dropItem(const std::shared_ptr<Item>& item) {
    // The wearer is released before the item leaves the inventory, so no slot keeps pointing at
    // something lying on the floor.
    if (const auto holder = item->wearer()) holder->unequip(item);
    removeFromInventory(item);
    // The item lands on the rogue's cell even when the minion was wearing it.
    if (game->player) item->dropToMap(game->player->mapX, game->player->mapY);
}

void GameMenu::eat(Character& eater, const std::shared_ptr<Item>& item) {
    // Revealed before the message is made, so that the message can give the rune's name.
    if (item->type == Item::RUNE) Item::revealName(item->name, inventoryList->runesList.get());
    print(eater.nameToString() + " eats " + item->nameToString());
    if (item->type == Item::HEART) {
        // A heart's name is the race it came from, and that race supplies the figures while the
        // eater supplies the level. With a base of 10 and 2 per level, a level 5 eater gets 20
        // before the scaling by HEALTH_PER_HEART. A kobold's heart adds the level part once more,
        // multiplied by a random value.
        const double perLevel = raceColumn("health levels", item->name);
        double health = raceColumn("healths", item->name) + perLevel * eater.level;
        if (item->name == Character::KOBOLD)
            health += perLevel * eater.level * game->random.value();
        eater.applyHealth(health * Item::HEALTH_PER_HEART);
        if (Game::renderer && eater.collider)
            Game::renderer->createSparkRect(*eater.collider, 20, 0, -1, eater.debrisType);
        play(MUNCH);
    } else if (item->type == Item::RUNE) {
        // apply() needs an owning pointer and only a reference is at hand. shared_from_this()
        // works only for a character already owned by a shared_ptr, and the cast brings the result
        // back to Character.
        auto self = eater.shared_from_this();
        auto target = std::dynamic_pointer_cast<Character>(self);
        std::make_shared<Effect>(item->name, Game::MAX_LEVEL, Effect::EATEN)->apply(target);
        play(SWALLOW);
    }
    // Last, because the item's type and name are read up to this point.
    removeFromInventory(item);
}

// The stone refuses first. One rune of the stack flies (the rune itself when it is the last);
// a cast that cannot leave her hand keeps it. Its name stays hidden until it strikes.
void GameMenu::throwRune(const std::shared_ptr<Item>& rune) {
    Player* rogue = game->player.get();
    if (!rogue) return;
    if (rogue->mapProperties & Collider::WALL) {
        print("the stone around you resists...");
        return;
    }
    // With more than one in the stack a copy is thrown, so the entry in the inventory is not the
    // object in flight. A single rune is thrown itself.
    const auto thrown = inventoryList->countOf(*rune) > 1 ? rune->copy() : rune;
    auto effect = std::make_shared<Effect>(rune->name, Game::MAX_LEVEL, Effect::THROWN);
    // Leaves before the removal below, so a failed throw costs nothing.
    if (!rogue->shoot(MissileCreator::RUNE, std::move(effect), thrown)) return;
    removeFromInventory(rune);
}

void GameMenu::enchant(const MenuOption& target) {
    const auto item = itemOf(target);
    const auto& runes = *inventoryList->runesList;
    if (!item || runes.options.empty()) return;
    // The runes list still has its cursor on the rune chosen earlier. The index is clamped in case
    // the list has become shorter.
    const auto rune =
        itemOf(*runes.options[size_t(std::min(runes.selection, int(runes.options.size()) - 1))]);
    if (!rune) return;
    // Enchanting works at level 1, unlike eating and throwing, which use the highest level.
    auto effect = std::make_shared<Effect>(rune->name, 1);
    Item::revealName(rune->name, inventoryList->runesList.get());
    print(item->nameToString() + " enchanted with " + rune->nameToString());
    const auto holder = item->wearer();
    // Holder, slot and type are noted now, because unequipping empties the slot and the
    // enchantment may change the item.
    const bool wasThrowable = holder && holder->throwable == item;
    const int type = item->type;
    if (holder) holder->unequip(item);
    // An item nobody wears is enchanted on behalf of the rogue.
    Character* user = holder ? holder.get() : static_cast<Character*>(game->player.get());
    const auto result = effect->enchant(item, inventoryList.get(), user);
    // The result goes back to its holder, and into the slot it came from, only if it is still in
    // the inventory and of the same type. An armour that is gone or has become a weapon is not put
    // back on.
    if (holder && result && result->location == Item::INVENTORY && result->type == type)
        holder->equip(result, wasThrowable);
    // The rune is spent whatever the enchantment produced.
    removeFromInventory(rune);
}
