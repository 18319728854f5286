// The quest log: giving quests, the events that advance them, their completion and reward.
#include "ui/menu/QuestMenuList.h"

#include <algorithm>

#include "Game.h"
#include "ai/Brain.h"
#include "engine/Character.h"
#include "engine/MapTileManager.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/menu/Menu.h"
#include "ui/menu/QuestMenuOption.h"

Game* QuestMenuList::game = nullptr;

namespace {

// Only the numbered monsters of the level's plan qualify, once each.
bool canBeVictim(const Entity* entity) {
    // A null entity casts to null and is refused. The number is required because questCheck() and
    // updateName() find a kill quest by characterNum alone.
    auto c = dynamic_cast<const Character*>(entity);
    return c && !c->questVictim && c->brain && c->brain->allegiance != Brain::PLAYER &&
           c->characterNum != -1;
}

void addIfVictim(const MapCell::Thing& thing, std::vector<std::shared_ptr<Character>>& out) {
    const auto* object = std::get_if<std::shared_ptr<Entity>>(&thing);
    // The static cast holds because canBeVictim() has already found a Character behind this
    // pointer.
    if (object && canBeVictim(object->get()))
        out.push_back(std::static_pointer_cast<Character>(*object));
}

} // namespace

QuestMenuList::QuestMenuList(Menu* menu) : menu(menu) {}

// Gives null both past the end and for an option that is not a quest, so callers have one test for
// either.
std::shared_ptr<QuestMenuOption> QuestMenuList::quest(size_t i) const {
    return i < options.size() ? std::dynamic_pointer_cast<QuestMenuOption>(options[i]) : nullptr;
}

void QuestMenuList::print(const std::string& line) const {
    if (game && game->console) game->console->print(line);
}

void QuestMenuList::refreshMenu() {
    if (menu) menu->update();
}

void QuestMenuList::markNew() {
    // The pointers are weak: an option that no longer exists is passed over.
    for (const auto& pointer : pointers)
        if (auto option = pointer.lock()) option->visited = false;
}

void QuestMenuList::announce(const std::string& title, const std::string& text) {
    // An open dialog is not replaced; the change to the log stands without its window.
    if (Game::dialog) return;
    Game::dialog = Dialog::open(title, text);
}

std::vector<std::shared_ptr<Character>> QuestMenuList::killCandidates() const {
    std::vector<std::shared_ptr<Character>> out;
    if (!game) return out;
    if (game->mapTileManager && game->mapTileManager->mapLayers) {
        const auto& layers = *game->mapTileManager->mapLayers;
        if (layers.size() > size_t(MapTileManager::ENTITY_LAYER))
            for (const auto& row : layers[MapTileManager::ENTITY_LAYER])
                for (const MapCell& cell : row)
                    for (const MapCell::Thing& thing : cell.things())
                        addIfVictim(thing, out);
    }
    if (!out.empty()) return out;
    for (const auto& entity : game->entities)
        addIfVictim(entity, out);
    return out;
}

void QuestMenuList::createQuest(const std::string& commissioner) {
    if (!game) return;
    std::shared_ptr<QuestMenuOption> quest;
    // One side of the coin goes straight to a collect quest. The other tries a kill quest, and
    // with no candidates the quest stays null and falls through to the collect branch as well.
    if (!game->random.coinFlip()) {
        const auto candidates = killCandidates();
        if (!candidates.empty()) {
            auto& victim = *candidates[size_t(game->random.rangeInt(double(candidates.size())))];
            quest = std::make_shared<QuestMenuOption>(QuestMenuOption::KILL, commissioner, &victim);
            victim.questTarget();
            options.push_back(quest);
        }
    }
    if (!quest) {
        quest = std::make_shared<QuestMenuOption>(QuestMenuOption::COLLECT, commissioner);
        options.push_back(quest);
        dropGemsFor(*quest);
    }
    markNew();
    refreshMenu();
    announce("new quest", commissioner + " has issued you a new quest.\n" + quest->name);
}

// The level counts only the gems that found a cell; the quest still takes gems from anywhere.
void QuestMenuList::dropGemsFor(const QuestMenuOption& quest) {
    if (!game->map || !game->map->bitmap || !game->mapTileManager ||
        !game->mapTileManager->mapLayers)
        return;
    const int left = Content::dropQuestGems(quest.num, *game->mapTileManager->mapLayers,
                                            *game->map->bitmap, true);
    // If 5 gems are wanted and 2 find no cell, left is 2 and both level counts rise by 3.
    const int dropped = quest.num - left;
    game->map->completionCount += dropped;
    game->map->completionTotal += dropped;
}

void QuestMenuList::countLevelDown() {
    // Stopping at 0 or below means levelComplete() runs only on the step from 1 to 0, not again
    // for gems picked up later.
    if (!game || !game->map || game->map->completionCount <= 0) return;
    if (--game->map->completionCount == 0) game->levelComplete();
}

// One event serves at most one quest. A collect event counts the level down first, before any
// quest is looked for, so it counts with an empty log too.
void QuestMenuList::questCheck(int type, const Entity* subject) {
    if (type == QuestMenuOption::COLLECT) countLevelDown();
    const auto* victim = dynamic_cast<const Character*>(subject);
    // Runs from the newest quest to the oldest. With two collect quests open, a gem goes to the
    // later one until that is complete.
    for (size_t i = options.size(); i-- > 0;) {
        auto q = quest(i);
        if (!q || q->type != type) continue;
        // A kill without a Character as its subject matches no quest.
        if (type == QuestMenuOption::KILL && (!victim || q->num != victim->characterNum)) continue;
        if (type == QuestMenuOption::COLLECT) {
            q->collect();
            // The gem is spent on this quest, so older ones must not see it.
            if (q->num > 0) break;
        }
        // The quest leaves the log before questComplete(), which may add a new one; q keeps it
        // alive meanwhile. The break is needed since the erase has shifted the indexes.
        options.erase(options.begin() + long(i));
        questComplete(q);
        break;
    }
    refreshMenu();
}

std::string QuestMenuList::completionMessage(const std::shared_ptr<QuestMenuOption>& option) {
    switch (option->type) {
    case QuestMenuOption::COLLECT:
        return "collect quest completed";
    case QuestMenuOption::KILL:
        return "kill quest completed";
    default:
        return "you have the amulet of yendor\nnow you must ascend";
    }
}

void QuestMenuList::questComplete(const std::shared_ptr<QuestMenuOption>& option) {
    // A player looking at the log is taken out of it first, as the list may now be empty.
    if (menu && menu->currentMenuList.get() == this) menu->stepLeft();
    selection = 0;
    refreshMenu();
    const std::string message = completionMessage(option);
    auto finished = option;
    if (option->type == QuestMenuOption::MACGUFFIN) {
        // The amulet quest is followed by an ascend quest, so the log goes on showing the next
        // goal. The message was built beforehand from the quest that ended.
        finished = std::make_shared<QuestMenuOption>(QuestMenuOption::ASCEND);
        options.push_back(finished);
    }
    print(message);
    if (game && game->player) game->player->addXP(finished->xpReward);
    const std::string praise = finished->commissioner == QuestMenuOption::ALTAR_COMMISSIONER
                                   ? "\nrng is pleased with this pointless errand\n+xp"
                                   : "\n@'s love for you is justified\n+xp";
    announce("quest complete", message + praise);
}

void QuestMenuList::updateName(const Character& character) {
    for (size_t i = 0; i < options.size(); ++i) {
        auto q = quest(i);
        // The first match is enough: canBeVictim() refuses a monster already marked as a victim.
        // The label is rebuilt by the same function that made it.
        if (q && q->type == QuestMenuOption::KILL && q->num == character.characterNum) {
            q->name = QuestMenuOption::killLabel(character);
            break;
        }
    }
    refreshMenu();
}

// Leaves pointers alone, since the options that lead into this log still do so once it is empty.
void QuestMenuList::reset() {
    options.clear();
    selection = 0;
}

void QuestMenuList::loadFromArray(const Amf3Value& list) {
    // Clearing first makes a load replace the log instead of adding to it.
    reset();
    for (size_t i = 0; i < list.size(); ++i) {
        auto q = QuestMenuOption::fromXML(list[i]);
        if (q)
            options.push_back(q);
        else if (Game::trace)
            Game::trace("skipped a stored quest of no known kind at " + std::to_string(i));
    }
}

void QuestMenuList::loadFromObject(const Amf3Value& gameState) {
    loadFromArray(gameState["quests"]);
}

Amf3Value QuestMenuList::saveToArray() const {
    Amf3Value list = Amf3Value::array();
    // Options that are not quests are left out. Log order is kept, which matters because
    // questCheck() favours the latest quest.
    for (size_t i = 0; i < options.size(); ++i)
        if (auto q = quest(i)) list.push(q->toXML());
    return list;
}
