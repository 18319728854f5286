// The quest log: quests given on a real level, counted, completed and paid for, the quest gem
// that always counts its level down, and the log's stored form with its bad input.
#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleLines.h"
#include "UiGameFixture.h"
#include "UserData.h"
#include "ai/Brain.h"
#include "engine/EffectReach.h"
#include "engine/Item.h"
#include "engine/MapTileConverter.h"
#include "engine/MapTileManager.h"
#include "engine/Monster.h"
#include "engine/Player.h"
#include "level/Content.h"
#include "level/Map.h"
#include "ui/Console.h"
#include "ui/Dialog.h"
#include "ui/menu/GameMenu.h"
#include "ui/menu/QuestMenuList.h"
#include "ui/menu/QuestMenuOption.h"

namespace {

using Q = QuestMenuOption;

// Sets up a bare level for the log: an empty Map 3 and a fresh player, with no tiles, so tests put
// quests in by hand and feed them events through questCheck, item collection or a monster's death.
// What happened is read back from the labels, the console lines, the open dialog and the map's
// completion counts.
class QuestLog : public UiGameFixture {
  protected:
    // Both are borrowed pointers into objects the game owns, taken again in each SetUp; neither
    // may be used after the game has let its menu go.
    GameMenu* menu = nullptr;
    QuestMenuList* log = nullptr;
    std::vector<std::string> traced;

    void SetUp() override {
        // The base class has to go first, because everything after it reaches through game.
        UiGameFixture::SetUp();
        menu = game->gameMenu.get();
        log = menu->questsList.get();
        log->reset();
        if (!game->console) game->console = std::make_shared<Console>();
        game->map = std::make_shared<Map>(3, Map::MAIN_DUNGEON);
        game->player = std::make_shared<Player>();
        game->player->active = true;
        game->player->level = 1;
        Content::getLevelXp(1); // the experience table is made when first asked
        // The hook is static and holds this, so it outlives the fixture unless TearDown clears it.
        Game::trace = [this](const std::string& line) { traced.push_back(line); };
    }
    void TearDown() override {
        // Cleared before the base teardown, so that a line traced while the game is being taken
        // down cannot be pushed into a fixture that is going away.
        Game::trace = nullptr;
        UiGameFixture::TearDown();
    }

    // Puts a quest straight into the log without going through createQuest, so no gems are
    // dropped, the map's counts stay as they are and no dialog opens. Only a collect quest is
    // given its label here; a kill quest added this way has no victim and shows as an empty string
    // in labels().
    std::shared_ptr<Q> add(int type, int num, double xp = 0, const std::string& by = "@") {
        auto q = std::make_shared<Q>(type, by);
        q->num = num;
        q->xpReward = xp;
        if (type == Q::COLLECT) q->name = Q::collectLabel(num);
        log->options.push_back(q);
        return q;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& o : log->options)
            out.push_back(o->name);
        return out;
    }
    // Game::dialog is static and a new dialog opens only when it is empty, so a test that expects
    // a second dialog, or loops over cases, has to clear the previous one first.
    void closeDialog() {
        if (Game::dialog) Game::dialog->okay();
        Game::dialog = nullptr;
    }
    // The characterNum is what a kill quest stores as its num, and the reward of 12 is what the
    // quest copies when it is built from this monster.
    std::shared_ptr<Monster> monster(int race, int characterNum) {
        auto m = std::make_shared<Monster>(nullptr, 8.0, 16.0, race, 1);
        m->characterNum = characterNum;
        m->xpReward = 12;
        return m;
    }
};

TEST_F(QuestLog, ACollectQuestCountsDownAndTheLastGemCompletesIt) {
    // Four gems out of ten leave six, so the quest completes here without the level being cleared
    // as well.
    game->map->completionTotal = game->map->completionCount = 10;
    add(Q::COLLECT, 4, 6);
    const double xp = game->player->xp;
    log->questCheck(Q::COLLECT);
    EXPECT_EQ(labels(), std::vector<std::string>{"collect 3 gems"});
    log->questCheck(Q::COLLECT);
    log->questCheck(Q::COLLECT);
    EXPECT_EQ(labels(), std::vector<std::string>{"collect 1 gems"});
    EXPECT_FALSE(Game::dialog);
    log->questCheck(Q::COLLECT);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(timesPrinted(*game->console, "collect quest completed"), 1);
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "quest complete");
    EXPECT_EQ(Game::dialog->textBox->text(),
              "collect quest completed\n@'s love for you is justified\n+xp");
    // The reward is paid once, at completion: four gems were checked since xp was read, and the
    // total has grown by 6, not by 24.
    EXPECT_DOUBLE_EQ(game->player->xp, xp + 6);
    EXPECT_EQ(game->map->completionCount, 6);
}

// The log is searched from its end. The first gem goes to the collect quest at index 2, which
// wants just one and completes; the second then falls to the quest at index 0, taking it from 2 to
// 1. The empty string is the kill quest between them, which gems pass by.
TEST_F(QuestLog, GemsServeTheLaterCollectQuestFirst) {
    add(Q::COLLECT, 2);
    add(Q::KILL, 9);
    add(Q::COLLECT, 1, 0, "rng");
    log->questCheck(Q::COLLECT);
    EXPECT_EQ(labels(), (std::vector<std::string>{"collect 2 gems", ""}));
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->textBox->text(),
              "collect quest completed\nrng is pleased with this pointless errand\n+xp");
    log->questCheck(Q::COLLECT);
    EXPECT_EQ(labels(), (std::vector<std::string>{"collect 1 gems", ""}));
}

// A quest gem always takes one off its level's count, quest or not, never below nothing;
// a stored collect quest that wants no more gems completes at the next.
TEST_F(QuestLog, AQuestGemCountsItsLevelDownOnceWhateverTheLog) {
    // The cleared column is about reaching zero, not being at zero: a count that goes from 1 to 0
    // sets the flag, while a level that starts at 0 leaves it unset. A quest stored with 0 or -3
    // gems is still taken out by one gem, and the level's count goes from 2 to 1 exactly as it
    // does with no quest.
    const struct {
        const char* what;
        int count;
        std::vector<int> collectNums; // collect quests in the log
        int countAfter;
        bool cleared;
        size_t questsAfter;
    } cases[] = {
        {"no quest, the last thing on the level", 1, {}, 0, true, 0},
        {"no quest, more left", 3, {}, 2, false, 0},
        {"a quest that still wants more", 2, {3}, 1, false, 1},
        {"the level already clear", 0, {}, 0, false, 0},
        {"a quest stored with no gems left", 2, {0}, 1, false, 0},
        {"a quest stored below nothing", 2, {-3}, 1, false, 0},
    };
    for (const auto& c : cases) {
        log->reset();
        closeDialog();
        // A new map for each case, so the cleared flag set by the first one cannot carry over into
        // the rest.
        game->map = std::make_shared<Map>(3, Map::MAIN_DUNGEON);
        game->map->completionTotal = 5;
        game->map->completionCount = c.count;
        for (int n : c.collectNums)
            add(Q::COLLECT, n);
        log->questCheck(Q::COLLECT);
        EXPECT_EQ(game->map->completionCount, c.countAfter) << c.what;
        EXPECT_EQ(game->map->cleared, c.cleared) << c.what;
        EXPECT_EQ(log->options.size(), c.questsAfter) << c.what;
    }
}

TEST_F(QuestLog, APickedUpGemReachesTheLogThroughItsCollection) {
    game->map->completionTotal = game->map->completionCount = 1;
    auto gem = std::make_shared<Item>(0, Item::QUEST_GEM, 0);
    // Goes the whole way from the item to the log: collecting the gem has to bring about the same
    // countdown as a direct questCheck. With a count of 1 this one gem also clears the level, even
    // though the log is empty.
    gem->collect(*game->player);
    EXPECT_EQ(game->map->completionCount, 0);
    EXPECT_TRUE(game->map->cleared);
    EXPECT_EQ(timesPrinted(*game->console, "level 3 cleared"), 1);
}

// Whoever kills the victim, the quest completes and the rogue is paid.
TEST_F(QuestLog, AKillQuestCompletesOnItsVictimsDeathByAnyCause) {
    auto other = monster(Character::ORC, 4);
    auto victim = monster(Character::KOBOLD, 7);
    // This quest's num is the characterNum of the other monster, but that monster is never marked
    // with questTarget(), which is what its death further down depends on.
    add(Q::KILL, 4, 3);
    // Built from a monster, the quest takes its name, num and reward from it. Marking the monster
    // is a separate step, and both are needed before its death can complete the quest.
    auto quest = std::make_shared<Q>(Q::KILL, "@", victim.get());
    victim->questTarget();
    log->options.push_back(quest);
    EXPECT_EQ(quest->name, "kill kobold");
    EXPECT_EQ(quest->num, 7);
    EXPECT_DOUBLE_EQ(quest->xpReward, 12);
    const double xp = game->player->xp;
    victim->death("explosion");
    EXPECT_EQ(labels(), std::vector<std::string>{""});
    EXPECT_EQ(timesPrinted(*game->console, "kill quest completed"), 1);
    // The kill itself pays the monster's reward too; the quest adds its own.
    EXPECT_GE(game->player->xp, xp + 12);
    // A death that is not a victim's reports nothing.
    other->death("trap");
    EXPECT_EQ(log->options.size(), 1u);
}

TEST_F(QuestLog, AVictimThatChangesRaceKeepsItsQuestUnderItsNewName) {
    auto victim = monster(Character::KOBOLD, 7);
    auto quest = std::make_shared<Q>(Q::KILL, "@", victim.get());
    victim->questTarget();
    log->options.push_back(quest);
    // The monster reaches the log only through this hook, so the rename below would go unnoticed
    // if the game had not set it.
    ASSERT_TRUE(EffectReach::updateQuestName);
    victim->changeName(Character::TROLL);
    EXPECT_EQ(quest->name, "kill troll");
    // Setting the field tells nobody, unlike changeName, so the log is asked to update the quest
    // by hand. The unique name then takes the place of the race in the label.
    victim->uniqueNameStr = "gus";
    log->updateName(*victim);
    EXPECT_EQ(quest->name, "kill gus");
    // The quest is matched by its number, which neither rename has touched, so the death still
    // finds and removes it.
    victim->death("smite");
    EXPECT_TRUE(log->options.empty());
}

TEST_F(QuestLog, TheAmuletCompletesItsQuestOnceAndLeavesAscend) {
    log->loadFromObject(UserData::gameState); // a new run's log: the amulet quest alone
    ASSERT_EQ(labels(), std::vector<std::string>{"get the amulet of yendor"});
    const double xp = game->player->xp;
    auto amulet = std::make_shared<Item>(Item::YENDOR, Item::ARMOUR, 1);
    // Completing the amulet quest swaps it for the ascend quest in the same call, so the log goes
    // from one entry to another without being left empty.
    amulet->collect(*game->player);
    EXPECT_EQ(labels(), std::vector<std::string>{"ascend"});
    EXPECT_EQ(timesPrinted(*game->console, "you have the amulet of yendor"), 1);
    EXPECT_EQ(timesPrinted(*game->console, "now you must ascend"), 1);
    // The amulet quest carries no reward of its own, so the experience stays put although the
    // dialog text ends in "+xp" as it does for other quests.
    EXPECT_DOUBLE_EQ(game->player->xp, xp);
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->textBox->text(),
              "you have the amulet of yendor\nnow you must ascend\n@'s love for you is "
              "justified\n+xp");
    closeDialog();
    // With the amulet quest gone there is nothing of this type left to complete, so a second
    // report changes neither the log nor the console.
    log->questCheck(Q::MACGUFFIN);
    EXPECT_EQ(labels(), std::vector<std::string>{"ascend"});
    EXPECT_EQ(timesPrinted(*game->console, "you have the amulet of yendor"), 1);
}

// Identifying the minion hands out a quest through the hook the game sets up.
TEST_F(QuestLog, TheIdentifyHookGivesAQuest) {
    ASSERT_TRUE(EffectReach::createQuest);
    // The kind of quest is drawn at random, so the expected dialog text takes its label from the
    // log instead of spelling it out.
    EffectReach::createQuest("@");
    ASSERT_EQ(log->options.size(), 1u);
    ASSERT_TRUE(Game::dialog);
    EXPECT_EQ(Game::dialog->titleBox->text(), "new quest");
    EXPECT_EQ(Game::dialog->textBox->text(),
              "@ has issued you a new quest.\n" + log->options[0]->name);
}

TEST_F(QuestLog, DialogsOpenOnlyWhenNoneIs) {
    auto open = Dialog::open("other", "already here");
    Game::dialog = open;
    add(Q::COLLECT, 1, 2);
    log->questCheck(Q::COLLECT);
    // Only the dialog is held back. The completion is still printed and the quest still leaves the
    // log, and the new quest below is still added, which is why one entry remains at the end.
    EXPECT_EQ(Game::dialog, open);
    EXPECT_EQ(timesPrinted(*game->console, "collect quest completed"), 1);
    log->createQuest();
    EXPECT_EQ(Game::dialog, open);
    EXPECT_EQ(log->options.size(), 1u);
}

TEST_F(QuestLog, CompletingWhileTheMenuStandsInTheLogStepsOut) {
    add(Q::KILL, 3);
    add(Q::COLLECT, 1);
    // Walks from the trunk to the log as a player would: entry 2 leads to the lore list, entry 4
    // of that to the quests, and entry 1 there is the collect quest, the second one added.
    menu->setTrunk(menu->trunk);
    menu->select(2);
    menu->stepRight();
    menu->select(4);
    menu->stepRight();
    menu->select(1);
    ASSERT_EQ(menu->currentMenuList, menu->questsList);
    log->questCheck(Q::COLLECT);
    // The selected entry has just been removed, so the menu falls back to the list it came from
    // and the log's selection returns to 0 instead of pointing past the one quest left.
    EXPECT_EQ(menu->currentMenuList, menu->loreList);
    EXPECT_EQ(log->selection, 0);
}

TEST_F(QuestLog, TheLogRoundTripsThroughItsStoredForm) {
    // Two thirds has no exact decimal form, so this reward shows whether the stored text keeps
    // enough digits to give the same double back.
    add(Q::COLLECT, 4, 2.0 / 3);
    add(Q::KILL, 17, 35.5, "rng")->name = "kill bob";
    add(Q::MACGUFFIN, 0)->name = Q::AMULET_LABEL;
    add(Q::ASCEND, 0)->name = "ascend";
    const Amf3Value stored = log->toXML();
    ASSERT_EQ(stored.size(), 4u);
    auto again = std::make_shared<QuestMenuList>();
    // loadFromObject expects a whole run and looks for the log under its "quests" key, so the
    // stored list is wrapped in an object first.
    again->loadFromObject([&] {
        Amf3Value run = Amf3Value::object();
        run["quests"] = stored;
        return run;
    }());
    ASSERT_EQ(again->options.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto a = log->quest(i), b = again->quest(i);
        EXPECT_EQ(b->name, a->name);
        EXPECT_EQ(b->type, a->type);
        EXPECT_EQ(b->num, a->num);
        EXPECT_EQ(b->commissioner, a->commissioner);
        EXPECT_DOUBLE_EQ(b->xpReward, a->xpReward);
        EXPECT_FALSE(b->active);
    }
    // Read straight from the element, so the attribute's name and its plain number are checked
    // apart from the log's own reader, which could otherwise agree with a wrong writer.
    EXPECT_EQ(stored[1].xml().attribute("xpReward").as_double(), 35.5);
}

TEST_F(QuestLog, BadStoredQuestsAreSkippedOrReadAsNothing) {
    auto element = [](const char* text) { return Amf3Value::parseXml(text); };
    Amf3Value list = Amf3Value::array();
    // Two kinds of bad entry are mixed here. An unknown or unreadable type, another element or a
    // plain number loses the whole entry; a bad number in an otherwise good quest only turns that
    // number into 0, as with "lots", -4 and "nan".
    list.push(element(R"(<quest name="a" type="9" num="1" commissioner="@" xpReward="1"/>)"));
    list.push(element(R"(<quest name="b" type="x" num="1" commissioner="@" xpReward="1"/>)"));
    list.push(element(R"(<chest/>)"));
    list.push(Amf3Value(5));
    list.push(element(R"(<quest name="c" type="1" num="lots" commissioner="@" xpReward="-4"/>)"));
    list.push(element(R"(<quest name="d" type="2" num="6" commissioner="rng" xpReward="nan"/>)"));
    list.push(element(R"(<quest name="e" type="4"/>)"));
    log->loadFromArray(list);
    ASSERT_EQ(labels(), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(log->quest(0)->num, 0);
    EXPECT_EQ(log->quest(0)->xpReward, 0);
    EXPECT_EQ(log->quest(1)->num, 6);
    EXPECT_EQ(log->quest(1)->xpReward, 0);
    EXPECT_EQ(log->quest(2)->commissioner, "");
    // One line is traced for each entry left out: types 9 and x, the chest and the number 5 make
    // four.
    EXPECT_EQ(std::count_if(traced.begin(), traced.end(),
                            [](const std::string& l) {
                                return l.find("skipped a stored quest") != std::string::npos;
                            }),
              4);
    // Not an array at all: an empty log.
    log->loadFromArray(Amf3Value(3));
    EXPECT_TRUE(log->options.empty());
    // The stored collect quest with no gems to go completes at its next gem.
    log->loadFromArray(list);
    // Quest "c" is the collect quest, and its unreadable num became 0, so the next gem takes it
    // below zero and completes it.
    log->questCheck(Q::COLLECT);
    EXPECT_EQ(labels(), (std::vector<std::string>{"d", "e"}));
}

TEST_F(QuestLog, ANewGameStartsTheLogAfresh) {
    add(Q::COLLECT, 3);
    UserData::gameState["quests"] = log->toXML(); // the old run stored with its quest
    menu->reset(false);
    // The new run's log holds the amulet quest alone.
    std::vector<std::string> now;
    // Read through the menu and not through log, so the check does not depend on reset keeping the
    // same list object.
    for (const auto& o : menu->questsList->options)
        now.push_back(o->name);
    EXPECT_EQ(now, std::vector<std::string>{Q::AMULET_LABEL});
}

// On a real level: the monsters planted in the entity layer and among the live entities.
class QuestGiving : public QuestLog {
  protected:
    void configure() override {
        Game::MOBILE = false;
        Game::ONLINE = false;
    }
    // Calls the base fixture directly and skips QuestLog::SetUp, which would replace the game's
    // map and player with bare ones. createQuest needs the real tile layers here, to find parked
    // monsters and floor for the gems.
    void SetUp() override {
        UiGameFixture::SetUp();
        stage->activate();
        menu = game->gameMenu.get();
        log = menu->questsList.get();
        log->reset();
        ASSERT_TRUE(game->map && game->mapTileManager && game->mapTileManager->mapLayers);
        // Once the level's own monsters are gone, the only possible victims are the ones a test
        // plants.
        removeMonsters();
    }
    TileLayerBuilder::TileGrid& entityLayer() {
        return (*game->mapTileManager->mapLayers)[MapTileManager::ENTITY_LAYER];
    }
    // Clears both places a victim can come from. In the entity layer every Character goes; among
    // the live entities only those of type MONSTER do, so other characters stay in play.
    void removeMonsters() {
        for (auto& row : entityLayer())
            for (auto& cell : row)
                for (const auto& thing : cell.things())
                    if (auto* o = std::get_if<std::shared_ptr<Entity>>(&thing);
                        o && dynamic_cast<Character*>(o->get()))
                        cell.remove(thing);
        auto& es = game->entities;
        es.erase(std::remove_if(es.begin(), es.end(),
                                [](const auto& e) {
                                    auto c = dynamic_cast<Character*>(e.get());
                                    return c && c->type == Character::MONSTER;
                                }),
                 es.end());
    }
    // Parked at a corner cell of its own, or one cell holding a list of two.
    void park(const std::shared_ptr<Character>& c, int x, int y) {
        // The grid is indexed by row first, so y comes before x.
        entityLayer()[size_t(y)][size_t(x)].add(c);
    }
    // Monsters that never qualify: clones, marked victims and the rogue's own side.
    std::vector<std::shared_ptr<Character>> nonQualifying() {
        // A characterNum of -1 is what makes this one a clone.
        auto clone = monster(Character::GOBLIN, -1);
        auto marked = monster(Character::GOBLIN, 30);
        marked->questVictim = true;
        auto friendly = monster(Character::GOBLIN, 31);
        // The allegiance is held by the brain, so a goblin becomes friendly by being given a brain
        // on the player's side. The next one has no brain at all and so no side to read.
        friendly->brain = std::make_shared<Brain>(friendly.get(), Brain::PLAYER);
        auto brainless = monster(Character::GOBLIN, 32);
        brainless->brain = nullptr;
        return {clone, marked, friendly, brainless};
    }
    int gemsOnTheFloor() const {
        // Gems on the floor are those whose location is DROPPED; the cast gives null for entries
        // that are not items, and those are not counted.
        return int(std::count_if(game->items.begin(), game->items.end(), [](const auto& e) {
            auto i = std::dynamic_pointer_cast<Item>(e);
            return i && i->type == Item::QUEST_GEM && i->location == Item::DROPPED;
        }));
    }
    // Gives quests over many seeds; the victims chosen and the counts of each kind.
    void sweep(const std::vector<std::shared_ptr<Character>>& allowed, int& kills, int& collects) {
        kills = collects = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            log->reset();
            closeDialog();
            // A marked monster no longer qualifies, so without this three victims would be used up
            // after three kill quests, and the search below could find one marked in an earlier
            // round.
            for (auto& c : allowed)
                c->questVictim = false;
            // Spread out: the first draw of a small seed is always small.
            game->random = Rng(seed * 2654435761u);
            // Taken before the quest is made, since each check below compares with this round's
            // start and not with the level's first state.
            const int count = game->map->completionCount, total = game->map->completionTotal;
            const int gems = gemsOnTheFloor();
            log->createQuest();
            ASSERT_EQ(log->options.size(), 1u);
            auto q = log->quest(0);
            if (q->type == Q::KILL) {
                ++kills;
                auto victim = std::find_if(allowed.begin(), allowed.end(),
                                           [&](const auto& c) { return c->questVictim; });
                ASSERT_NE(victim, allowed.end()) << seed;
                EXPECT_EQ(q->num, (*victim)->characterNum);
                EXPECT_EQ(q->name, "kill " + (*victim)->nameToString());
                EXPECT_EQ(game->map->completionCount, count);
            } else {
                ++collects;
                ASSERT_EQ(q->type, Q::COLLECT);
                EXPECT_GE(q->num, 3);
                EXPECT_LE(q->num, 5);
                EXPECT_EQ(q->name, Q::collectLabel(q->num));
                // Every gem asked for is really dropped, and both the count and the total rise by
                // the same number, so the new gems become part of clearing the level. A kill quest
                // leaves the count alone.
                EXPECT_EQ(gemsOnTheFloor(), gems + q->num);
                EXPECT_EQ(game->map->completionCount, count + q->num);
                EXPECT_EQ(game->map->completionTotal, total + q->num);
            }
            EXPECT_FALSE(menu->loreList->questsOption->visited);
            // Set back to visited so that the next round shows whether a new quest clears the mark
            // again.
            menu->loreList->questsOption->visited = true;
            ASSERT_TRUE(Game::dialog);
            EXPECT_EQ(Game::dialog->textBox->text(), "@ has issued you a new quest.\n" + q->name);
        }
    }
};

TEST_F(QuestGiving, KillQuestsTakeParkedMonstersBeforeLiveOnes) {
    std::vector<std::shared_ptr<Character>> parked = {
        monster(Character::KOBOLD, 1), monster(Character::ORC, 2), monster(Character::TROLL, 3)};
    auto live = monster(Character::GNOLL, 4);
    // A fully qualified victim, so that its staying unmarked over all 60 rounds shows that parked
    // monsters are preferred.
    game->entities.push_back(live);
    park(parked[0], 1, 1);
    park(parked[1], 2, 1);
    park(parked[2], 2, 1); // a cell holding a list
    auto others = nonQualifying();
    for (size_t i = 0; i < others.size(); ++i)
        park(others[i], 3 + int(i), 1);
    int kills = 0, collects = 0;
    sweep(parked, kills, collects);
    // The choice is random, so the bounds are loose: more than 10 of each kind in 60 rounds is
    // enough to show that both occur.
    EXPECT_GT(kills, 10);
    EXPECT_GT(collects, 10);
    EXPECT_FALSE(live->questVictim);
    for (auto& o : others)
        if (o->characterNum != 30) {
            EXPECT_FALSE(o->questVictim);
        }
}

TEST_F(QuestGiving, LiveMonstersServeWhenNoneIsParked) {
    auto others = nonQualifying();
    // None of these four qualifies, so the entity layer is occupied but still offers no victim,
    // and the choice has to move on to the live monsters.
    for (size_t i = 0; i < others.size(); ++i)
        park(others[i], 1 + int(i), 1);
    std::vector<std::shared_ptr<Character>> live = {monster(Character::GNOLL, 4),
                                                    monster(Character::DROW, 5)};
    for (auto& c : live)
        game->entities.push_back(c);
    int kills = 0, collects = 0;
    sweep(live, kills, collects);
    EXPECT_GT(kills, 10);
    EXPECT_GT(collects, 10);
}

TEST_F(QuestGiving, WithNoVictimEveryQuestCollectsGemsOnFloorCells) {
    auto others = nonQualifying();
    for (auto& c : others)
        game->entities.push_back(c);
    int kills = 0, collects = 0;
    // The allowed list is empty, so any kill quest would fail inside the sweep, and each of the 60
    // seeds has to give a collect quest instead.
    sweep({}, kills, collects);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(collects, 60);
    const auto& blocks = (*game->mapTileManager->mapLayers)[MapTileManager::BLOCK_LAYER];
    for (const auto& e : game->items) {
        auto gem = std::dynamic_pointer_cast<Item>(e);
        if (!gem || gem->type != Item::QUEST_GEM) continue;
        const size_t x = size_t(gem->mapX), y = size_t(gem->mapY);
        // A floor cell is one that is not a wall itself but has a wall directly below, in row y +
        // 1, so a gem there rests on something.
        EXPECT_NE(blocks[y][x].id(), MapTileConverter::WALL) << x << "," << y;
        EXPECT_EQ(blocks[y + 1][x].id(), MapTileConverter::WALL) << x << "," << y;
    }
}

} // namespace
