/*
 * Turns a decoded settings or game-state record into a new record that holds only the keys of a
 * fixed table, with each value passed through the check paired with its key. A check returns false
 * to refuse a value, and what it left in out must then be ignored, since some checks fail halfway
 * through filling it. Bad list entries are dropped where position carries no meaning, replaced
 * where the index is a level or a slot, and fatal to the whole value where the parts depend on
 * each other. The game state gets a second pass over groups of related keys, which has to follow
 * the table pass because it compares values already cleaned.
 */
#include "UserDataSchema.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/Character.h"
#include "engine/Item.h"
#include "runtime/SharedXmlRecords.h"

namespace {

using Check = std::function<bool(const Amf3Value&, Amf3Value&)>;

constexpr size_t TEXT_LIMIT = UserDataSchema::TEXT_LIMIT;
constexpr double NUMBER_LIMIT = UserDataSchema::NUMBER_LIMIT;
// Kept as long long so that it fits the bounds of wholeIn and wholeCheck; a 32-bit signed int
// could not hold it.
constexpr long long UINT32_TOP = 4294967295LL;
// Lies above LEVEL_LIMIT, so a stored copy of it fails the range test in cleanBalrog and is
// replaced by the same value: the marker survives loading.
constexpr int BALROG_NOT_PLANNED = 2147483647;

// Compares as double before the cast, because converting a double that does not fit into long long
// is undefined behaviour. On failure out is not written, so callers read it only after true. The
// bounds used here, up to 4294967295, are exact as doubles.
bool wholeIn(const Amf3Value& v, long long lo, long long hi, long long& out) {
    if (!v.isWhole()) return false;
    double d = v.toNumber();
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
    out = static_cast<long long>(d);
    return true;
}

// Both ends are inclusive, and NaN and the infinities are refused whatever the bounds. Fractions
// pass, unlike in wholeIn.
bool numberIn(const Amf3Value& v, double lo, double hi) {
    if (!v.isNumber()) return false;
    double d = v.toNumber();
    return std::isfinite(d) && d >= lo && d <= hi;
}

Amf3Value wholeValue(long long n) {
    return Amf3Value(n);
}

// A list of elements; bad entries are dropped. False when not a list. What passes goes into
// one document for the list, and an element listed twice passes as one element listed twice:
// a copy each would take a document (and a memory page) each, and more than the file did.
bool cleanList(const Amf3Value& in, Amf3Value& out, Amf3Value (*clean)(const Amf3Value&),
               size_t limit = UserDataSchema::LIST_LIMIT) {
    // A list over the limit is refused whole instead of being cut. The caller decides what that
    // means: cleanArea and cleanLevelLists put an empty list in its place, while a table check
    // such as quests reports the key as rejected.
    if (!in.isArray() || in.size() > limit) return false;
    out = Amf3Value::array();
    SharedXmlRecords shared;
    for (size_t i = 0; i < in.size(); ++i) {
        // The identity stands for the source element, so an element met again reuses the cleaned
        // result and is not checked a second time. A null identity skips the move into the shared
        // document.
        const void* key = in[i].identity();
        const Amf3Value* done = shared.find(key);
        Amf3Value c = done ? *done : clean(in[i]);
        if (!done && key) c = shared.move(c, key);
        // Dropping an entry shifts the later ones down, so this function suits only lists whose
        // positions carry no meaning. Lists indexed by level or slot use the checks that
        // substitute a value.
        if (!c.isUndefined()) out.push(c);
    }
    return true;
}

bool cleanBool(const Amf3Value& in, Amf3Value& out) {
    if (!in.isBool()) return false;
    out = in.toBool();
    return true;
}

// The bounds are captured by value because the returned check outlives this call: it is stored in
// tables and field lists.
Check wholeCheck(long long lo, long long hi) {
    return [lo, hi](const Amf3Value& in, Amf3Value& out) {
        long long n;
        if (!wholeIn(in, lo, hi, n)) return false;
        out = wholeValue(n);
        return true;
    };
}

bool cleanSeed(const Amf3Value& in, Amf3Value& out) {
    return wholeCheck(0, UINT32_TOP)(in, out);
}

// With exact at 0 any length up to limit passes; otherwise the length must equal exact. A bad or
// overlong name becomes Item::UNIDENTIFIED instead of being dropped, so the names after it keep
// their index.
bool cleanTextList(const Amf3Value& in, Amf3Value& out, size_t exact, size_t limit) {
    if (!in.isArray() || in.size() > limit || (exact && in.size() != exact)) return false;
    out = Amf3Value::array();
    for (size_t i = 0; i < in.size(); ++i)
        out.push(in[i].isString() && in[i].str().size() <= TEXT_LIMIT
                     ? in[i].str()
                     : std::string(Item::UNIDENTIFIED));
    return true;
}

// A list of whole numbers or booleans where a bad entry takes the fallback.
bool cleanNumberList(const Amf3Value& in, Amf3Value& out, long long lo, long long hi,
                     long long fallback, size_t limit = UserDataSchema::LEVEL_LIMIT + 1) {
    // The default limit is LEVEL_LIMIT + 1 because levels 0 to 1000 take 1001 entries.
    if (!in.isArray() || in.size() > limit) return false;
    out = Amf3Value::array();
    for (size_t i = 0; i < in.size(); ++i) {
        long long n;
        // The fallback holds the place of a bad entry, so index i still means the same level. With
        // bounds 0 to 2 and fallback 0, the list 1, 7, 2 becomes 1, 0, 2.
        out.push(wholeValue(wholeIn(in[i], lo, hi, n) ? n : fallback));
    }
    return true;
}

bool cleanBoolList(const Amf3Value& in, Amf3Value& out, size_t limit) {
    if (!in.isArray()) return false;
    out = Amf3Value::array();
    // Entries past the limit are ignored here, where cleanNumberList refuses the list. An entry
    // that is not a boolean counts as false.
    for (size_t i = 0; i < in.size() && i < limit; ++i)
        out.push(in[i].isBool() && in[i].toBool());
    return true;
}

// Per level, a list of element lists.
bool cleanLevelLists(const Amf3Value& in, Amf3Value& out, Amf3Value (*clean)(const Amf3Value&)) {
    if (!in.isArray() || in.size() > UserDataSchema::LEVEL_LIMIT + 1) return false;
    out = Amf3Value::array();
    for (size_t i = 0; i < in.size(); ++i) {
        Amf3Value level;
        // A bad level becomes an empty list and keeps its slot; dropping it would move the
        // contents of every later level up by one. Within a level, cleanList may still drop single
        // elements.
        if (!cleanList(in[i], level, clean)) level = Amf3Value::array();
        out.push(level);
    }
    return true;
}

// Null and undefined are accepted and stored as null, so "nothing there" differs from "there but
// bad": only the latter returns false.
bool cleanXmlOrNull(const Amf3Value& in, Amf3Value& out, Amf3Value (*clean)(const Amf3Value&)) {
    if (in.isNull() || in.isUndefined()) {
        out = nullptr;
        return true;
    }
    out = clean(in);
    return !out.isUndefined();
}

bool cleanArea(const Amf3Value& in, Amf3Value& out) {
    if (!in.isObject()) return false;
    out = Amf3Value::object();
    // One variable can serve the three lists because cleanList assigns a new array to it before
    // pushing. A refused list becomes an empty one, so the result has all three keys.
    Amf3Value list;
    out["chests"] =
        cleanList(in["chests"], list, UserDataSchema::cleanChest) ? list : Amf3Value::array();
    out["monsters"] =
        cleanList(in["monsters"], list, UserDataSchema::cleanCharacter) ? list : Amf3Value::array();
    out["portals"] =
        cleanList(in["portals"], list, UserDataSchema::cleanPortal) ? list : Amf3Value::array();
    return true;
}

// Fields of a nested record: each bad or missing field takes its default.
struct Field {
    const char* key;
    Check check;
    Amf3Value fallback;
};

Amf3Value cleanFields(const Amf3Value& in, const std::vector<Field>& fields) {
    Amf3Value out = Amf3Value::object();
    for (const auto& f : fields) {
        Amf3Value v;
        // The fallback is used both for a missing key and for a failed check, and neither is
        // reported. Keys of the input that no field names are left behind, so the result has
        // exactly the listed keys.
        out[f.key] = in.has(f.key) && f.check(in[f.key], v) ? v : f.fallback;
    }
    return out;
}

bool cleanCharacterOrNull(const Amf3Value& in, Amf3Value& out) {
    return cleanXmlOrNull(in, out, UserDataSchema::cleanCharacter);
}

Check numberCheck(double lo, double hi) {
    return [lo, hi](const Amf3Value& in, Amf3Value& out) {
        if (!numberIn(in, lo, hi)) return false;
        out = in;
        return true;
    };
}

// The level a record names together with its map type.
bool levelOk(long long level, long long type) {
    // Map type 2 is an area, where the level is an index below AREA_TOTAL: 0 and 1 pass, 2 does
    // not. The other types allow 0 to LEVEL_LIMIT inclusive.
    if (type == 2) return level >= 0 && level < UserDataSchema::AREA_TOTAL;
    return level >= 0 && level <= UserDataSchema::LEVEL_LIMIT;
}

bool cleanPlayer(const Amf3Value& in, Amf3Value& out) {
    if (!in.isObject()) return false;
    out =
        cleanFields(in, {{"previousLevel", wholeCheck(0, UserDataSchema::LEVEL_LIMIT), 0},
                         {"previousPortalType", wholeCheck(0, UserDataSchema::PORTAL_KINDS - 1), 0},
                         {"previousMapType", wholeCheck(0, UserDataSchema::MAP_TYPES - 1), 2},
                         {"currentLevel", wholeCheck(0, UserDataSchema::LEVEL_LIMIT), 1},
                         {"currentMapType", wholeCheck(0, UserDataSchema::MAP_TYPES - 1), 0},
                         {"xml", cleanCharacterOrNull, nullptr},
                         {"health", numberCheck(0, NUMBER_LIMIT), 0},
                         {"xp", numberCheck(0, NUMBER_LIMIT), 0},
                         {"keyItem", cleanBool, false}});
    // A level that its map type cannot have falls back, with its type.
    if (!levelOk(out["previousLevel"].toInt(), out["previousMapType"].toInt())) {
        out["previousLevel"] = 0;
        out["previousMapType"] = 2;
    }
    // Level 0 is refused for the current place in the main dungeon, though levelOk allows it, so
    // currentLevel 0 with type 0 becomes level 1. The previous place has no such extra rule.
    if (!levelOk(out["currentLevel"].toInt(), out["currentMapType"].toInt()) ||
        (out["currentMapType"].toInt() == 0 && out["currentLevel"].toInt() < 1)) {
        out["currentLevel"] = 1;
        out["currentMapType"] = 0;
    }
    return true;
}

bool cleanMinion(const Amf3Value& in, Amf3Value& out) {
    // A stored false is a valid value and is kept as it is. A stored true falls through to the
    // object test and is refused.
    if (in.isBool() && !in.toBool()) {
        out = false;
        return true;
    }
    if (!in.isObject()) return false;
    out = cleanFields(
        in, {{"xml", cleanCharacterOrNull, nullptr}, {"health", numberCheck(0, NUMBER_LIMIT), 0}});
    return true;
}

bool cleanBalrog(const Amf3Value& in, Amf3Value& out) {
    // Runs the minion check first, then adds mapLevel to the record it built. A value of false has
    // no fields to add and is returned at this point.
    if (!cleanMinion(in, out)) return false;
    if (!out.isObject()) return true;
    long long level;
    // Valid levels start at 1, so 0, 1001 or a missing mapLevel all give BALROG_NOT_PLANNED, and
    // the rest of the record is kept.
    out["mapLevel"] = wholeIn(in["mapLevel"], 1, UserDataSchema::LEVEL_LIMIT, level)
                          ? wholeValue(level)
                          : Amf3Value(BALROG_NOT_PLANNED);
    return true;
}

bool cleanInventory(const Amf3Value& in, Amf3Value& out) {
    if (!in.isObject()) return false;
    out = Amf3Value::object();
    // The order matters: the index of each name is the item type that its list may hold.
    static const char* lists[] = {"weapons", "armour", "runes", "hearts"};
    for (int type = 0; type < 4; ++type) {
        Amf3Value list = Amf3Value::array();
        SharedXmlRecords shared;
        const Amf3Value& src = in[lists[type]];
        // Only the first LIST_LIMIT entries are looked at, so a longer list is cut, not refused as
        // in cleanList. A source that is not an array skips the loop and gives an empty list.
        for (size_t i = 0; src.isArray() && i < src.size() && i < UserDataSchema::LIST_LIMIT; ++i) {
            Amf3Value item = UserDataSchema::cleanItem(src[i]);
            // An item filed under the wrong list is dropped, so code that reads a list can rely on
            // its item type. A missing type attribute reads as 0 and therefore fits only the
            // weapons. The test needs the cleaned item, whose type has been parsed and
            // range-checked.
            if (!item.isUndefined() && item.xml().attribute("type").as_int() == type)
                list.push(shared.copy(item.xml()));
        }
        out[lists[type]] = list;
    }
    return true;
}

// One bad key or value refuses the whole set, because a partial set would look complete. False
// values are kept as well as true ones. With raceKeys the key text itself must be a decimal race
// id from 0 to RACE_TOTAL - 1.
bool cleanTrueSet(const Amf3Value& in, Amf3Value& out, size_t limit, bool raceKeys) {
    auto o = in.objectPtr();
    if (!o || o->definedCount() > limit) return false;
    out = Amf3Value::object();
    for (const auto& [key, value] : o->members()) {
        // Undefined members are skipped without failing the set, in line with the limit test
        // above, which counts only defined ones.
        if (value.isUndefined()) continue;
        if (key.size() > TEXT_LIMIT || !value.isBool()) return false;
        long long race;
        if (raceKeys && (!UserDataSchema::parseWhole(key.c_str(), race) || race < 0 ||
                         race >= Character::RACE_TOTAL))
            return false;
        out[key] = value.toBool();
    }
    return true;
}

bool cleanItemDungeon(const Amf3Value& in, Amf3Value& out) {
    if (!in.isObject()) return false;
    Amf3Value list;
    out = Amf3Value::object();
    out["monsters"] =
        cleanList(in["monsters"], list, UserDataSchema::cleanCharacter) ? list : Amf3Value::array();
    out["chests"] =
        cleanList(in["chests"], list, UserDataSchema::cleanChest) ? list : Amf3Value::array();
    out["portals"] =
        cleanList(in["portals"], list, UserDataSchema::cleanPortal) ? list : Amf3Value::array();
    for (const char* key : {"secrets", "traps", "questGems", "altars"}) {
        long long n;
        out[key] = wholeValue(wholeIn(in[key], 0, 10000, n) ? n : 0);
    }
    long long seed;
    // The seed falls back to 1, where the counts above fall back to 0.
    out["seed"] = wholeValue(wholeIn(in["seed"], 0, UINT32_TOP, seed) ? seed : 1);
    out["monsterXp"] = numberIn(in["monsterXp"], 0, NUMBER_LIMIT) ? in["monsterXp"] : Amf3Value(0);
    // Written only when the input holds a boolean, so a dungeon without this flag stays without it
    // instead of gaining a false.
    if (in["cleared"].isBool()) out["cleared"] = in["cleared"].toBool();
    return true;
}

bool cleanLoreUnlocked(const Amf3Value& in, Amf3Value& out) {
    if (!in.isObject()) return false;
    out = Amf3Value::object();
    Amf3Value list;
    out["races"] =
        cleanBoolList(in["races"], list, Character::RACE_TOTAL) ? list : Amf3Value::array();
    out["weapons"] =
        cleanBoolList(in["weapons"], list, Item::WEAPON_TOTAL) ? list : Amf3Value::array();
    out["armour"] =
        cleanBoolList(in["armour"], list, Item::ARMOUR_TOTAL) ? list : Amf3Value::array();
    return true;
}

bool cleanCustomKeys(const Amf3Value& in, Amf3Value& out) {
    // The length must match exactly because the position says which action a key belongs to.
    // Inside the list a bad code takes the default of its own position: 300 at index 0 becomes 87.
    if (!in.isArray() || in.size() != UserDataSchema::KEY_TOTAL) return false;
    out = Amf3Value::array();
    for (int i = 0; i < UserDataSchema::KEY_TOTAL; ++i) {
        long long code;
        out.push(wholeValue(wholeIn(in[i], 1, UserDataSchema::KEY_CODE_MAX, code)
                                ? code
                                : UserDataSchema::DEFAULT_KEYS[i]));
    }
    return true;
}

bool cleanHotKeyMaps(const Amf3Value& in, Amf3Value& out) {
    if (!in.isArray() || in.size() > UserDataSchema::HOT_KEY_TOTAL) return false;
    out = Amf3Value::array();
    SharedXmlRecords shared;
    for (size_t i = 0; i < in.size(); ++i) {
        Amf3Value h = UserDataSchema::cleanHotKey(in[i]);
        // A bad hot key leaves null in its slot, so the ones after it stay on their own numbers.
        out.push(h.isUndefined() ? Amf3Value(nullptr) : shared.copy(h.xml()));
    }
    return true;
}

bool cleanAreaContent(const Amf3Value& in, Amf3Value& out) {
    if (!in.isArray() || in.size() != UserDataSchema::AREA_TOTAL) return false;
    out = Amf3Value::array();
    for (size_t i = 0; i < in.size(); ++i) {
        Amf3Value area;
        // A single bad area refuses the whole value, since the list must have AREA_TOTAL entries
        // and its index is the area number. Bad elements inside an area do not get this far;
        // cleanArea has dropped them.
        if (!cleanArea(in[i], area)) return false;
        out.push(area);
    }
    return true;
}

// Needs the exact length and every entry within 0 to top, with no substitute for a bad one.
// Repeated values pass, which zoneSizes depends on, as two zones may be equally long.
bool cleanDeck(const Amf3Value& in, Amf3Value& out, size_t length, long long top) {
    if (!in.isArray() || in.size() != length) return false;
    out = Amf3Value::array();
    for (size_t i = 0; i < length; ++i) {
        long long id;
        if (!wholeIn(in[i], 0, top, id)) return false;
        out.push(wholeValue(id));
    }
    return true;
}

bool cleanRecord(const Amf3Value& in, Amf3Value& out, std::vector<std::string>& rejected,
                 const std::vector<std::pair<const char*, Check>>& table) {
    auto o = in.objectPtr();
    if (!o) return false;
    Amf3Value result = Amf3Value::object();
    // Walks the table and not the input, so unknown keys are dropped without a report and absent
    // keys are not errors. Only a key that is present and fails its check goes into rejected.
    for (const auto& [key, check] : table) {
        const Amf3Value* v = o->find(key);
        if (!v) continue;
        Amf3Value clean;
        if (check(*v, clean))
            result[key] = clean;
        else
            rejected.push_back(key);
    }
    // Assigned at the end, so a value that is not a record leaves the caller's out as it was.
    out = result;
    return true;
}

} // namespace

bool UserDataSchema::cleanSettings(const Amf3Value& in, Amf3Value& out,
                                   std::vector<std::string>& rejected) {
    // Built on the first call and reused after that. A new setting needs a row here, or it is
    // discarded on loading.
    static const std::vector<std::pair<const char*, Check>> table = {
        {"customKeys", cleanCustomKeys},
        {"sfx", cleanBool},
        {"music", cleanBool},
        {"screenshakeOff", cleanBool},
        {"autoSortInventory", cleanBool},
        {"menuMoveSpeed", wholeCheck(0, 60)},
        {"consoleScrollDir",
         [](const Amf3Value& i, Amf3Value& o) {
             long long d;
             // The range lets 0 through, so it is excluded separately; what remains is -1 or 1.
             if (!wholeIn(i, -1, 1, d) || d == 0) return false;
             o = wholeValue(d);
             return true;
         }},
        {"randomSeed", cleanSeed},
        {"dogmaticMode", cleanBool},
        {"multiplayer", cleanBool},
        {"livesAvailable", wholeCheck(0, 3)},
        {"hotKeyMaps", cleanHotKeyMaps},
        {"loreUnlocked", cleanLoreUnlocked},
        {"playerConsumed", cleanBool},
        {"minionConsumed", cleanBool},
        {"ascended", cleanBool},
        {"areaContent", cleanAreaContent},
        {"savedRuneNames",
         [](const Amf3Value& i, Amf3Value& o) { return cleanTextList(i, o, 0, Item::RUNE_TOTAL); }},
        {"specialItemChest",
         [](const Amf3Value& i, Amf3Value& o) {
             o = cleanChest(i);
             return !o.isUndefined();
         }},
        {"hasDied", cleanBool},
    };
    return cleanRecord(in, out, rejected, table);
}

bool UserDataSchema::cleanGameState(const Amf3Value& in, Amf3Value& out,
                                    std::vector<std::string>& rejected) {
    // Both helpers return closures that hold copies of their arguments. The table below is static
    // and is used by later calls, when the locals of this call are gone.
    auto levelLists = [](Amf3Value (*clean)(const Amf3Value&)) {
        return [clean](const Amf3Value& i, Amf3Value& o) { return cleanLevelLists(i, o, clean); };
    };
    auto counts = [](long long top, long long fallback) {
        return [top, fallback](const Amf3Value& i, Amf3Value& o) {
            return cleanNumberList(i, o, 0, top, fallback);
        };
    };
    static const std::vector<std::pair<const char*, Check>> table = {
        {"player", cleanPlayer},
        {"inventory", cleanInventory},
        {"runeNames",
         [](const Amf3Value& i, Amf3Value& o) {
             return cleanTextList(i, o, Item::RUNE_TOTAL, Item::RUNE_TOTAL);
         }},
        {"storyCharCodes",
         [](const Amf3Value& i, Amf3Value& o) {
             // Reserved and never read: only its emptiness is kept.
             if (!i.isArray()) return false;
             o = Amf3Value::array();
             return true;
         }},
        {"quests",
         [](const Amf3Value& i, Amf3Value& o) { return cleanList(i, o, cleanQuest, 100); }},
        {"randomSeed", cleanSeed},
        {"husband", cleanBool},
        {"minion", cleanMinion},
        {"balrog", cleanBalrog},
        {"visitedHash",
         [](const Amf3Value& i, Amf3Value& o) { return cleanTrueSet(i, o, 100, false); }},
        {"dead", cleanBool},
        {"monstersByLevel", levelLists(cleanCharacter)},
        {"chestsByLevel", levelLists(cleanChest)},
        {"portalsByLevel", levelLists(cleanPortal)},
        {"trapsByLevel", counts(10000, 0)},
        {"secretsByLevel", counts(10000, 0)},
        {"altarsByLevel", counts(10000, 0)},
        {"questGemsByLevel", counts(10000, 0)},
        {"monsterXpByLevel",
         [](const Amf3Value& i, Amf3Value& o) {
             if (!i.isArray() || i.size() > LEVEL_LIMIT + 1) return false;
             o = Amf3Value::array();
             for (size_t n = 0; n < i.size(); ++n)
                 o.push(numberIn(i[n], 0, NUMBER_LIMIT) ? i[n] : Amf3Value(0));
             return true;
         }},
        {"clearedByLevel",
         [](const Amf3Value& i, Amf3Value& o) { return cleanBoolList(i, o, LEVEL_LIMIT + 1); }},
        {"seedsByLevel", counts(UINT32_TOP, 1)},
        {"levelZones", counts(2, 0)},
        {"zoneSizes",
         [](const Amf3Value& i, Amf3Value& o) {
             return i.size() == 4 && cleanDeck(i, o, 4, LEVEL_LIMIT);
         }},
        {"sewersFirstLevel", wholeCheck(1, LEVEL_LIMIT)},
        {"monsterNameDeck",
         [](const Amf3Value& i, Amf3Value& o) {
             return cleanDeck(i, o, 19, Character::RACE_TOTAL - 1);
         }},
        {"weaponNameDeck",
         [](const Amf3Value& i, Amf3Value& o) {
             return cleanDeck(i, o, 19, Item::WEAPON_TOTAL - 1);
         }},
        {"armourNameDeck",
         [](const Amf3Value& i, Amf3Value& o) {
             return cleanDeck(i, o, 19, Item::ARMOUR_TOTAL - 1);
         }},
        {"runeNameDeck", [](const Amf3Value& i,
                            Amf3Value& o) { return cleanDeck(i, o, 20, Item::RUNE_TOTAL - 1); }},
        {"eliteNames",
         [](const Amf3Value& i, Amf3Value& o) {
             return cleanTrueSet(i, o, Character::RACE_TOTAL, true);
         }},
        {"itemDungeonContent", cleanItemDungeon},
    };
    Amf3Value result;
    // The first pass judges keys one at a time. The block pass below reads result without further
    // type tests and relies on this having succeeded.
    if (!cleanRecord(in, result, rejected, table)) return false;

    // The plan is stored in blocks that are planned together: a block that is not whole
    // (or whose parts disagree) is dropped, so the plan makes it afresh.
    static const std::vector<std::vector<const char*>> blocks = {
        {"monsterXpByLevel", "clearedByLevel"},
        {"levelZones", "zoneSizes", "sewersFirstLevel"},
        {"monsterNameDeck", "weaponNameDeck", "armourNameDeck", "runeNameDeck"},
        {"chestsByLevel", "monstersByLevel", "portalsByLevel", "trapsByLevel", "secretsByLevel",
         "altarsByLevel", "questGemsByLevel", "seedsByLevel"},
    };
    // A block is accepted when every key is in result, or when none was stored at all. Input keys
    // count towards any, so a block whose stored keys were all refused is treated as broken, not
    // as absent.
    for (size_t b = 0; b < blocks.size(); ++b) {
        bool any = false, all = true;
        for (const char* key : blocks[b]) {
            any = any || result.has(key) || in.has(key);
            all = all && result.has(key);
        }
        // The number 1 is the position of the zone block in the list above, so reordering the
        // blocks must change it too. The all test comes first because the comparison reads all
        // three keys.
        if (all && b == 1) {
            const Amf3Value& sizes = result["zoneSizes"];
            // The first three sizes must add up to the number of levelZones entries, and
            // sewersFirstLevel must follow the first zone. Sizes 4, 3, 5 need 12 entries and
            // sewersFirstLevel 5. The fourth size takes no part in the sum.
            long long total = sizes[0].toInt() + sizes[1].toInt() + sizes[2].toInt();
            all = static_cast<long long>(result["levelZones"].size()) == total &&
                  result["sewersFirstLevel"].toInt() == sizes[0].toInt() + 1;
        }
        if (any && !all)
            for (const char* key : blocks[b]) {
                // Reports only keys that were stored; a key whose absence broke the block is not
                // listed. A stored monsterNameDeck without the other decks is therefore reported
                // and erased.
                if (result.has(key) || in.has(key)) rejected.push_back(key);
                result.erase(key);
            }
    }
    out = result;
    return true;
}
