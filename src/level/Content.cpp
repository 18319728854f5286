/*
 * Builds the plan of a whole run up front, or fills in what a stored run lacks. The constructor is
 * the main path: zone sizes come first, the unlock decks are cut to those sizes, and then the
 * levels get their monsters, chests, counts and seeds. The order matters, because later steps read
 * earlier results from gameState and share one random generator, so an added or moved draw changes
 * what follows. List values are shared handles: a list stored in gameState and filled afterwards
 * changes the stored run. The level filler serves pocket dungeons too.
 */
#include "level/Content.h"
#include "level/Map.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "UserData.h"
#include "UserDataSchema.h"
#include "engine/Character.h"
#include "engine/Effect.h"
#include "engine/Item.h"
#include "engine/Portal.h"
#include "util/Rng.h"
#include "util/randomiseArray.h"

Game* Content::game = nullptr;
Renderer* Content::renderer = nullptr;
std::vector<double> Content::xpTable;
Amf3Value Content::monsterNameDeck = Amf3Value::array();
Amf3Value Content::weaponNameDeck = Amf3Value::array();
Amf3Value Content::armourNameDeck = Amf3Value::array();
Amf3Value Content::runeNameDeck = Amf3Value::array();
int Content::sewersFirstLevel = 4;

// Row z holds the races of zone z. planDecks shuffles what it takes from a row, but the first
// entry of row 0 is kept out of the shuffle and opens the deck, so KOBOLD must stay in front. The
// same holds for KNIFE, FLIES and LIGHT in the tables below.
const std::array<std::vector<int>, 4> Content::MONSTER_ZONE_DECKS = {{
    {Character::KOBOLD, Character::GOBLIN, Character::ORC, Character::TROLL, Character::GNOLL},
    {Character::DROW, Character::CACTUAR, Character::NYMPH, Character::VAMPIRE,
     Character::WEREWOLF},
    {Character::MIMIC, Character::NAGA, Character::GORGON, Character::UMBER_HULK, Character::GOLEM},
    {Character::BANSHEE, Character::WRAITH, Character::MIND_FLAYER, Character::RAKSHASA},
}};
const std::array<std::vector<int>, 4> Content::WEAPON_ZONE_DECKS = {{
    {Item::KNIFE, Item::GAUNTLET, Item::DAGGER, Item::MACE, Item::SHORT_BOW},
    {Item::WHIP, Item::SWORD, Item::ARBALEST, Item::SPEAR, Item::CHAKRAM},
    {Item::STAFF, Item::BOMB, Item::ARQUEBUS, Item::HAMMER, Item::LONG_BOW},
    {Item::GUN_BLADE, Item::SCYTHE, Item::CHAOS_WAND, Item::LIGHTNING},
}};
const std::array<std::vector<int>, 4> Content::ARMOUR_ZONE_DECKS = {{
    {Item::FLIES, Item::TIARA, Item::FEDORA, Item::TOP_HAT, Item::FIRE_FLIES},
    {Item::HALO, Item::BEES, Item::VIKING_HELM, Item::SKULL, Item::CROWN},
    {Item::BLOOD, Item::GOGGLES, Item::WIZARD_HAT, Item::HELMET, Item::INVISIBILITY},
    {Item::INDIFFERENCE, Item::CHAOS_HELM, Item::KNIVES, Item::FACE},
}};
const std::array<std::vector<int>, 4> Content::RUNE_ZONE_DECKS = {{
    {Item::LIGHT, Item::HEAL, Item::BLEED, Item::IDENTIFY, Item::UNDEAD},
    {Item::TELEPORT, Item::THORNS, Item::NULL_RUNE, Item::PORTAL, Item::SLOW},
    {Item::HASTE, Item::HOLY, Item::PROTECTION, Item::STUN, Item::POLYMORPH},
    {Item::CONFUSION, Item::FEAR, Item::LEECH_RUNE, Item::XP, Item::CHAOS},
}};
const std::vector<int> Content::FEM_DECK = {Character::ROGUE, Character::NYMPH, Character::VAMPIRE,
                                            Character::GORGON, Character::BANSHEE};

namespace {

// The returned value holds the document, and pugixml nodes are bare handles into it, so a node
// must not be used after its document is gone.
Amf3Value element(const char* name) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child(name);
    return Amf3Value(doc);
}

Amf3Value newItem(int name, int type, int level,
                  std::initializer_list<std::pair<int, int>> effects) {
    Amf3Value v = element("item");
    pugi::xml_node it = v.xml();
    it.append_attribute("name") = name;
    it.append_attribute("type") = type;
    it.append_attribute("level") = level;
    it.append_attribute("location") = Item::UNASSIGNED;
    it.append_attribute("holyState") = Item::NO_CURSE;
    for (const auto& [rune, lvl] : effects) {
        pugi::xml_node e = it.append_child("effect");
        e.append_attribute("name") = rune;
        e.append_attribute("level") = lvl;
    }
    return v;
}

} // namespace

// Builds new documents on each call, so a record can be changed or stored without affecting a
// later caller.
std::vector<Amf3Value> Content::specialItems() {
    return {
        newItem(Item::GUN_LEECH, Item::WEAPON, 1, {}),
        newItem(Item::COG, Item::WEAPON, 1, {{Item::CHAOS, 1}}),
        newItem(Item::HARPOON, Item::WEAPON, 1, {}),
        newItem(Item::FEZ, Item::ARMOUR, 1,
                {{Item::SLOW, 2}, {Item::CONFUSION, 2}, {Item::UNDEAD, 2}, {Item::HEAL, 2}}),
        newItem(Item::CORVALE, Item::WEAPON, 1, {{Item::FEMALE_POLYMORPH, 1}}),
    };
}

bool Content::ascended() {
    return UserData::settings["ascended"].toBool();
}

// Limits the top only; callers deal with negative levels themselves. This limit is separate from
// TOTAL_LEVELS, which is why callers grow a list before indexing it with a capped level.
int Content::capLevel(int level) {
    return std::min(level, UserDataSchema::LEVEL_LIMIT);
}

// A missing or non-array entry is replaced by a new stored list, so pushes through the returned
// handle land in the run.
Amf3Value Content::list(const char* key) {
    Amf3Value l = gameState[key];
    if (!l.isArray()) {
        l = Amf3Value::array();
        gameState[key] = l;
    }
    return l;
}

Content::Content() {
    gameState = UserData::gameState;
    // getLevelXp has the same fill, since it is static and can run before a Content exists; the
    // two must stay alike. The table starts 0, 10, 20, 40, 80.
    if (xpTable.empty()) {
        xpTable.push_back(0);
        for (int L = 1; L <= TOTAL_LEVELS; ++L)
            xpTable.push_back(XP_TABLE_SEED * std::pow(XP_RATE, L - 1));
    }
    // Index 0 is a filler, so that a level is its own index. A pool is 1.2 times the level's XP:
    // 12 for levels 1 and 2, 24 for level 3.
    if (!gameState.has("monsterXpByLevel")) {
        Amf3Value xp = Amf3Value::array(), cleared = Amf3Value::array();
        xp.push(0);
        cleared.push(false);
        for (int L = 1; L <= TOTAL_LEVELS; ++L) {
            xp.push(MONSTER_XP_BY_LEVEL_RATE * getLevelXp(L));
            cleared.push(false);
        }
        gameState["monsterXpByLevel"] = xp;
        gameState["clearedByLevel"] = cleared;
    }
    if (!gameState.has("levelZones")) planZones();
    sewersFirstLevel = gameState["sewersFirstLevel"].toInt();
    if (!gameState.has("monsterNameDeck")) planDecks();
    // The static decks must point to this run's lists before planLevels makes records; until then
    // they may still hold those of an earlier plan.
    bindDecks();
    Character::characterNumCount = 1;
    if (!gameState.has("chestsByLevel")) planLevels();
    const Amf3Value& stored = gameState;
    compactRecords(stored["monstersByLevel"]);
    compactRecords(stored["chestsByLevel"]);
    deathsScythe = std::make_shared<Item>(Item::SCYTHE, Item::WEAPON, Item::MAX_LEVEL);
    deathsScythe->uniqueNameStr = "death's scythe";
    deathsScythe->location = Item::UNASSIGNED;
    std::make_shared<Effect>(Effect::UNDEAD, Item::MAX_LEVEL)->enchant(deathsScythe);
}

// Writes one zone number per level, with level 1 at index 0. One of the first three zones, picked
// by the shuffle, loses a level. Sizes of 3, 4 and 4 would give levels 1 to 3 to zone 0, 4 to 7 to
// zone 1 and 8 to 11 to zone 2, and make 4 the first sewers level.
void Content::planZones() {
    Rng& random = rng();
    Amf3Value zones = Amf3Value::array();
    int sizes[4];
    bool asc = ascended();
    // The coin is flipped only in an ascended run; other runs take no draw here.
    for (int z = 0; z < 4; ++z)
        sizes[z] = Map::LEVELS_PER_ZONE + ((asc && random.coinFlip()) ? 1 : 0);
    std::vector<int> order = {0, 1, 2};
    randomiseArray(order, random);
    sizes[order[0]] -= 1;
    Amf3Value zoneSizes = Amf3Value::array();
    for (int z = 0; z < 3; ++z) {
        for (int i = 0; i < sizes[z]; ++i)
            zones.push(z);
        zoneSizes.push(sizes[z]);
    }
    zoneSizes.push(0); // every level after the caves is chaos
    gameState["levelZones"] = zones;
    gameState["zoneSizes"] = zoneSizes;
    gameState["sewersFirstLevel"] = sizes[0] + 1;
}

// Turns the zone rows into one unlock order per kind. A zone adds shuffled entries until the deck
// is as long as the number of levels up to that zone's end; leftovers move into the next row and
// are shuffled with it. With sizes 3, 4 and 4, the 19 monsters go in as 1 fixed, then 2, 4 and 4,
// and 8 from the last row.
void Content::planDecks() {
    Rng& random = rng();
    const Amf3Value zoneSizes = gameState["zoneSizes"];
    const std::array<std::vector<int>, 4>* kinds[] = {&MONSTER_ZONE_DECKS, &WEAPON_ZONE_DECKS,
                                                      &ARMOUR_ZONE_DECKS, &RUNE_ZONE_DECKS};
    const char* keys[] = {"monsterNameDeck", "weaponNameDeck", "armourNameDeck", "runeNameDeck"};
    for (int k = 0; k < 4; ++k) {
        std::array<std::vector<int>, 4> decks = *kinds[k];
        std::vector<int> target = {decks[0].front()};
        decks[0].erase(decks[0].begin());
        size_t s = 0;
        for (int z = 0; z < 4; ++z) {
            s += static_cast<size_t>(std::max(0, zoneSizes[z].toInt()));
            randomiseArray(decks[z], random);
            while (target.size() < s && !decks[z].empty()) {
                target.push_back(decks[z].back());
                decks[z].pop_back();
            }
            // Leftovers of the last row go straight into the deck, so no entry is lost although
            // the fourth stored zone size is 0.
            std::vector<int>& next = z < 3 ? decks[z + 1] : target;
            while (!decks[z].empty()) {
                next.push_back(decks[z].back());
                decks[z].pop_back();
            }
        }
        Amf3Value deck = Amf3Value::array();
        for (int id : target)
            deck.push(id);
        gameState[keys[k]] = deck;
    }
}

void Content::bindDecks() {
    monsterNameDeck = list("monsterNameDeck");
    weaponNameDeck = list("weaponNameDeck");
    armourNameDeck = list("armourNameDeck");
    runeNameDeck = list("runeNameDeck");
}

void Content::planLevels() {
    Rng& random = rng();
    Amf3Value monsters = Amf3Value::array(), chests = Amf3Value::array(),
              portals = Amf3Value::array(), traps = Amf3Value::array(),
              secrets = Amf3Value::array(), altars = Amf3Value::array(), gems = Amf3Value::array(),
              seeds = Amf3Value::array();
    // These eight lists run in step: the loop below pushes one entry to each per level, starting
    // at level 0, so index L is level L in all of them.
    gameState["monstersByLevel"] = monsters;
    gameState["chestsByLevel"] = chests;
    gameState["portalsByLevel"] = portals;
    gameState["trapsByLevel"] = traps;
    gameState["secretsByLevel"] = secrets;
    gameState["altarsByLevel"] = altars;
    gameState["questGemsByLevel"] = gems;
    gameState["seedsByLevel"] = seeds;
    for (int L = 0; L <= TOTAL_LEVELS; ++L) {
        Amf3Value content = getLevelContent(L);
        monsters.push(content["monsters"]);
        chests.push(content["chests"]);
        portals.push(Amf3Value::array());
        traps.push(trapQuantityPerLevel(L));
        secrets.push(2);
        // Levels before the sewers get no altar and take no draw for one.
        altars.push(L >= sewersFirstLevel ? random.rangeInt(3) : 0);
        gems.push(0);
        // The drawn value is not needed; the call moves the generator on before its state is saved
        // as the level's layout seed.
        random.value();
        seeds.push(static_cast<uint32_t>(random.r));
    }
    removeItemDungeonPortals();
    // The main level an area's portal leads to holds the portal back.
    const Amf3Value areas = UserData::settings["areaContent"];
    for (int i = 0; i < TOTAL_AREAS; ++i) {
        const Amf3Value areaPortals = areas[i]["portals"];
        for (size_t p = 0; p < areaPortals.size(); ++p) {
            // A missing or negative target counts as level 0. For example, a portal in area 1 that
            // targets level 3 puts a portal back to area 1 at index 3.
            int n = capLevel(std::max(0, areaPortals[p].xml().attribute("targetLevel").as_int()));
            while (portals.size() <= static_cast<size_t>(n))
                portals.push(Amf3Value::array());
            portals[n].push(portalXML(Portal::PORTAL, i, Map::AREA));
        }
    }
    const Amf3Value sizes = gameState["zoneSizes"];
    // The boss waits on the first level after the three zones, level 12 for sizes 3, 4 and 4. An
    // ascended run may push it deeper, and playerConsumed overrides both with level 1.
    int bossLevel = sizes[0].toInt() + sizes[1].toInt() + sizes[2].toInt() + 1;
    if (ascended()) bossLevel += random.rangeInt(2);
    Amf3Value balrog = gameState["balrog"];
    if (balrog.isObject()) {
        balrog["mapLevel"] = bossLevel;
        balrog["xml"] = createBalrogXML();
        if (UserData::settings["playerConsumed"].toBool()) balrog["mapLevel"] = 1;
    }
    if (!gameState.has("eliteNames")) {
        Amf3Value eliteNames = Amf3Value::object();
        gameState["eliteNames"] = eliteNames;
        int last = 0;
        // The running total is the last level of each zone, so sizes 3, 4 and 4 put elites on
        // levels 3, 7 and 11.
        for (int z = 0; z < 3; ++z) {
            last += sizes[z].toInt();
            monsters[last].push(createEliteXML(last, eliteNames));
        }
    }
}

// Gives the step between two totals, not a total: level 5 is 160 - 80 = 80, while levels 1 and 2
// both give 10. Levels past 20 count as 20.
double Content::getLevelXp(int level) {
    // Nothing comes before the first entry: the overworld is worth nothing.
    if (level <= 0) return 0;
    if (xpTable.empty()) {
        xpTable.push_back(0);
        for (int L = 1; L <= TOTAL_LEVELS; ++L)
            xpTable.push_back(XP_TABLE_SEED * std::pow(XP_RATE, L - 1));
    }
    level = std::min(level, TOTAL_LEVELS);
    return xpTable[static_cast<size_t>(level)] - xpTable[static_cast<size_t>(level - 1)];
}

// Level 4 with a draw of 1.2 gives ceil(5.2 / 2) = 3. Level 0 returns before the draw and leaves
// the generator alone.
int Content::equipmentQuantityPerLevel(int level) {
    if (level <= 0) return 0;
    level = std::min(level, TOTAL_LEVELS);
    double x = rng().range(3);
    return static_cast<int>(std::ceil((level + x) / 2));
}

int Content::runeQuantityPerLevel(int level) {
    if (level <= 0) return 0;
    level = std::min(level, TOTAL_LEVELS);
    double x = rng().range(2);
    return static_cast<int>(std::ceil((level + x) / 2));
}

// Level 5 with a = 1 and b = 3.5 gives 5 + 3.5 + 9 = 17.5, cut to 17. At level 20 the cap of 24 is
// reached even with a = 0, so only b still varies the count.
int Content::monsterQuantityPerLevel(int level) {
    if (level <= 0) return 0;
    level = std::min(level, TOTAL_LEVELS);
    double a = rng().range(2);
    double b = rng().range(6);
    double n = std::min(level * (2 + a) * 0.6, 24.0);
    return static_cast<int>(5 + b + n);
}

// Unlike the other quantities, level 0 still takes a draw and gives 1. Level 10 with d = 1 gives 1
// + ceil(10 / 3) = 5.
int Content::trapQuantityPerLevel(int level) {
    level = std::clamp(level, 0, TOTAL_LEVELS);
    int d = rng().rangeInt(3);
    return 1 + static_cast<int>(std::ceil(static_cast<double>(level) / (2 + d)));
}

// levelZones starts at level 1, hence level - 1. Low levels return first, so the subtraction
// cannot go negative and wrap in size_t.
int Content::getLevelZone(int level) const {
    if (level <= 1) return Map::DUNGEONS;
    const Amf3Value& zones = gameState["levelZones"];
    size_t at = static_cast<size_t>(level - 1);
    return at < zones.size() ? zones[at].toInt() : Map::CHAOS;
}

// Draws equipment, runes and monsters, then hands out k pieces of equipment and packs the rest,
// with the runes, into chests. A sent item leads the equipment list, so it is the first piece
// handed out.
Amf3Value Content::getLevelContent(int level, const Amf3Value& item) {
    Rng& random = rng();
    level = std::min(level, TOTAL_LEVELS);
    Amf3Value result = Amf3Value::object();
    Amf3Value monsters = Amf3Value::array(), chests = Amf3Value::array();
    result["monsters"] = monsters;
    result["chests"] = chests;
    bool sending = item.isXml() && item.xml();
    // An item that the plan would lose waits in a chest of its own instead.
    auto keepInChest = [&] {
        Amf3Value chest = element("chest");
        chest.xml().append_copy(item.xml());
        chests.push(chest);
    };
    if (level <= 0) {
        if (sending) keepInChest();
        return result;
    }
    std::vector<Amf3Value> equipment, runes;
    if (sending) equipment.push_back(item);
    // A pocket dungeon gets far smaller amounts: at level 20 those of level 3, though its items
    // and monsters are still made for level 20.
    int q = sending ? 1 + level / 10 : level;
    for (int n = equipmentQuantityPerLevel(q); n > 0; --n) {
        double v = random.value();
        equipment.push_back(createItemXML(level, v <= 0.5 ? Item::WEAPON : Item::ARMOUR));
    }
    for (int n = runeQuantityPerLevel(q); n > 0; --n)
        runes.push_back(createItemXML(level, Item::RUNE));
    for (int n = monsterQuantityPerLevel(q); n > 0; --n)
        monsters.push(createCharacterXML(level, Character::MONSTER));

    int pieces = static_cast<int>(equipment.size());
    int k = 1 + static_cast<int>(random.range(pieces - 1));
    k = std::min({k, pieces, static_cast<int>(monsters.size())});
    auto typeOf = [](const Amf3Value& v) { return v.xml().attribute("type").as_int(); };
    bool sentLeft = false;
    // k counts pieces, not monsters, because a second piece also moves idx on. With k = 3 and a
    // weapon followed by armour, monster 2 takes both and monster 0 takes the third piece.
    for (int idx = k - 1; idx >= 0 && !equipment.empty(); --idx) {
        Amf3Value piece = equipment.front();
        equipment.erase(equipment.begin());
        if (typeOf(piece) == Item::ARMOUR &&
            piece.xml().attribute("name").as_int() == Item::INDIFFERENCE) {
            // identity tells the sent record from a generated piece that merely has the same name
            // and type.
            if (sending && piece.identity() == item.identity()) sentLeft = true;
            continue;
        }
        pugi::xml_node monster = monsters[idx].xml();
        monster.append_copy(piece.xml());
        if (pugi::xml_attribute rank = monster.attribute("rank"))
            rank = Character::CHAMPION;
        else
            monster.append_attribute("rank") = Character::CHAMPION;
        if (idx > 0 && !equipment.empty() && typeOf(equipment.front()) != typeOf(piece)) {
            monster.append_copy(equipment.front().xml());
            equipment.erase(equipment.begin());
            --idx;
        }
    }
    while (!equipment.empty() || !runes.empty()) {
        size_t left = equipment.size() + runes.size();
        // Capping c at what is left lets the inner loop end, since it flips again whenever the
        // chosen list is empty.
        size_t c = std::min(static_cast<size_t>(1 + static_cast<int>(random.range(3))), left);
        Amf3Value chest = element("chest");
        pugi::xml_node node = chest.xml();
        size_t held = 0;
        while (held < c) {
            bool rune = random.coinFlip();
            std::vector<Amf3Value>& from = rune ? runes : equipment;
            if (from.empty()) continue;
            node.append_copy(from.front().xml());
            from.erase(from.begin());
            ++held;
        }
        chests.push(chest);
    }
    if (sentLeft) keepInChest();
    return result;
}

// Main levels keep their stored seed, so a return visit gets the same one. Missing entries are
// filled and stored on first request; a negative level gets a date seed that is not stored.
uint32_t Content::getSeed(int level, int type) {
    if (type == Map::MAIN_DUNGEON) {
        Amf3Value seeds = list("seedsByLevel");
        if (level < 0) return Rng::seedFromDate();
        level = capLevel(level);
        while (seeds.size() <= static_cast<size_t>(level))
            seeds.push(Rng::seedFromDate());
        return seeds[level].toUint();
    }
    if (type == Map::ITEM_DUNGEON) return gameState["itemDungeonContent"]["seed"].toUint();
    static std::random_device device;
    return static_cast<uint32_t>(device());
}

// The run holds one pocket dungeon at a time: portals to the old one are removed before its record
// is replaced whole.
void Content::setItemDungeonContent(const Amf3Value& item, int level, int type) {
    if (gameState.has("itemDungeonContent")) removeItemDungeonPortals();
    Amf3Value pocket = getLevelContent(level, item);
    Amf3Value portals = Amf3Value::array();
    // The way back keeps the level as given, while getLevelContent plans anything past 20 as level
    // 20.
    portals.push(portalXML(Portal::PORTAL, level, type));
    pocket["portals"] = portals;
    pocket["secrets"] = 2;
    pocket["traps"] = trapQuantityPerLevel(level);
    pocket["seed"] = Rng::seedFromDate();
    pocket["questGems"] = 0;
    pocket["altars"] = generalRng().rangeInt(3);
    pocket["monsterXp"] = getLevelXp(level);
    gameState["itemDungeonContent"] = pocket;
}
